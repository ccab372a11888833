// What the roster printer's pages hold: the printable value of each row
// item, the entries' rows, column tabs and widths, the roster table's
// columns and separators, the list page, and the header and footer.
#include "printing/tests/PrintRosterFixture.h"

#include "core/OrgSetup.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/print/FullLengthMembers.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QPageSize>
#include <QPrinter>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <cmath>

using namespace kb;
using namespace printtest;

namespace {

// The row item's text for the member now current.
QString item(PrintRoster& form, const QString& key)
{
    // GetData reads whichever record of the form's MemberSet is current, so a caller has to
    // position the set first. The key may be a name format's number, a field's name, a letter for
    // a composed line, or "~!" followed by text that prints as it stands.
    return form.GetData(key);
}

} // namespace

// One member carries a value for each formatting rule and the table below holds the expected text
// for each key, so a changed rule shows up as a single failing key.
TEST_F(PrintRosterTest, RowItemsPrintTheirFieldsFormatted)
{
    // The values go in raw, and the expected texts show what formatting adds or drops. The zip
    // 041011234 gains a hyphen after its fifth digit, 19600704 prints as 07/04/1960, 199905 as
    // 05/1999, and of 20040101 only the year's last two digits, 04, remain. An area code of 000 is
    // left off, and a number of nothing but zeros prints empty. The comma already in "Tern," is
    // not doubled.
    addMembers({{{QStringLiteral("Last"), QStringLiteral("Adams")}, {QStringLiteral("First"), QStringLiteral("Ann")},
        {QStringLiteral("Grade"), QStringLiteral("AP")}, {QStringLiteral("SquadRank"), QStringLiteral("Lt")},
        {QStringLiteral("Address"), QStringLiteral("12 Pier Rd ")}, {QStringLiteral("City"), QStringLiteral("Tern,")},
        {QStringLiteral("State"), QStringLiteral("ME")}, {QStringLiteral("Zip"), QStringLiteral("041011234")},
        {QStringLiteral("Phone"), QStringLiteral("000 555-1234")}, {QStringLiteral("Fax"), QStringLiteral("000 000-0000")},
        {QStringLiteral("BusPhone"), QStringLiteral("207 555-1234")}, {QStringLiteral("Birthday"), QStringLiteral("19600704")},
        {QStringLiteral("ED_PRO"), QStringLiteral("20040101")}, {QStringLiteral("GH_AP"), QStringLiteral("199905")},
        {QStringLiteral("GH_Sail"), QStringLiteral("200111")}, {QStringLiteral("Squadron"), QStringLiteral("418")},
        {QStringLiteral("Nickname"), QStringLiteral("Annie")}}});
    kbtest::DialogScript script;
    auto form = open();
    form->MemberSet->MoveFirst();
    const struct {
        const char* key;
        const char* printed;
    } cases[] = {
        {"0", "Adams, Ann"},
        {"1", "Ann Adams"},
        {"2", "Adams, Ann, AP Lt"},
        {"3", "Ann Adams, AP Lt"},
        {"4", "Adams, Ann, AP"},
        {"6", "Lt Adams, Ann"},
        {"9", "Lt Ann Adams, AP"},
        {"10", ""}, // no user field chosen
        {"00", ""}, // not a name format, and no such column
        {"A", "12 Pier Rd "},
        {"S", "Tern, ME 04101-1234"},
        {"~!Tel. ", "Tel. "},
        {"Phone", "555-1234"},
        {"FAX", ""},
        {"BusPhone", "207 555-1234"},
        {"CellPhone", ""},
        {"Birthday", "07/04/1960"},
        {"Wedding", ""},
        {"ED_PRO", "04"},
        {"GH_AP", "05/1999"},
        {"GH_Sail", "11/2001"},
        {"GH_JN", ""},
        {"GH_Merit", "0"},
        {"Squadron", "Tern Harbor"},
        {"Nickname", "Annie"},
    };
    // EXPECT rather than ASSERT lets the remaining keys run after a mismatch, and the streamed key
    // tells which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(item(*form, QString::fromLatin1(c.key)), QString::fromUtf8(c.printed)) << c.key;
}

// The State field is not set here, which is why the expected lines have two spaces before the zip:
// the one after the comma and the one after the empty state. A zip of four digits and the zip
// 99999 both print as nothing, and a plus-four of 0000 is dropped. With neither city nor zip the
// whole line is empty, without a lone comma.
TEST_F(PrintRosterTest, ZipsNamesAndTheOwnSquadronFollowTheirRules)
{
    const struct {
        const char* zip;
        const char* city;
        const char* grade;
        const char* rank;
        const char* squadron;
        const char* zipPrinted;
        const char* line;
        const char* format2;
    } cases[] = {
        {"04101", "Tern", "", "Lt", "412", "04101", "Tern,  04101", "Smith, Jo, Lt"},
        {"041010000", "", "AP", "", "999", "04101", ",  04101", "Smith, Jo, AP"},
        {"0410", "", "", "", "412", "", "", "Smith, Jo"},
        {"99999", "Bay", "", "", "", "", "Bay, ", "Smith, Jo"},
    };
    // Each case gets a fresh form over a table that holds its member alone, so no check box state
    // or record is carried over from the case before.
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM UserFields"));
        // Emptying the table makes MoveFirst land on this case's own member; a Smith left from an
        // earlier case could be read in its place.
        exec(QStringLiteral("DELETE FROM Members"));
        addMembers({{{QStringLiteral("Last"), QStringLiteral("Smith")}, {QStringLiteral("First"), QStringLiteral("Jo")},
            {QStringLiteral("Zip"), QString::fromLatin1(c.zip)}, {QStringLiteral("City"), QString::fromLatin1(c.city)},
            {QStringLiteral("Grade"), QString::fromLatin1(c.grade)},
            {QStringLiteral("SquadRank"), QString::fromLatin1(c.rank)},
            {QStringLiteral("Squadron"), QString::fromLatin1(c.squadron)}}});
        kbtest::DialogScript script;
        auto form = open();
        form->MemberSet->MoveFirst();
        EXPECT_EQ(form->GetData(QStringLiteral("Zip")), QString::fromLatin1(c.zipPrinted)) << c.zip;
        EXPECT_EQ(form->GetData(QStringLiteral("S")), QString::fromLatin1(c.line)) << c.zip;
        EXPECT_EQ(form->GetData(QStringLiteral("2")), QString::fromLatin1(c.format2)) << c.zip;
        // The unit's own squadron is left out only with "Other Squadrons Only".
        const QString own = form->GetData(QStringLiteral("Squadron"));
        form->chkSquadonly->setChecked(true);
        // The set is positioned again after the check box changes, so the second reading does not
        // depend on where that change left the current record.
        form->MemberSet->MoveFirst();
        const QString other = form->GetData(QStringLiteral("Squadron"));
        // 412 is the unit's own number and its name is pinned exactly. For 999 and for an empty
        // number only equality is checked: the check box must make no difference to what they
        // print.
        if (QLatin1String(c.squadron) == QLatin1String("412")) {
            EXPECT_EQ(own, QStringLiteral("Gullwing Sound"));
            EXPECT_EQ(other, QString());
        } else {
            EXPECT_EQ(other, own);
        }
    }
}

// A row definition is a run of quoted items, each followed by a comma. RosterInfo turns the
// definitions into texts for the current member, and the cases compare the result with and without
// cleanup.
TEST_F(PrintRosterTest, RowsJoinTheirItemsAndCleanupTidiesThem)
{
    addMembers({{{QStringLiteral("Last"), QStringLiteral("Adams")}, {QStringLiteral("First"), QStringLiteral("Ann")}}});
    kbtest::DialogScript script;
    auto form = open();
    // The member has no nickname, so these four items join to "Adams, Ann ()". Cleanup takes out
    // the empty parentheses but keeps the space that stood before them.
    const QString nick = QStringLiteral("\"0\",\"~! (\",\"Nickname\",\"~!)\",");
    // Cleanup also removes nested empty parentheses and trailing punctuation: "(())x,;" becomes
    // "x". A comma followed by a space stays, as in "x, ". A row that has items but no text yields
    // the marker ^^!^^, while a row without a definition stays an empty string, so the two can be
    // told apart.
    const struct {
        QString row;
        bool cleanup;
        QString printed;
    } cases[] = {
        {nick, false, QStringLiteral("Adams, Ann ()")},
        {nick, true, QStringLiteral("Adams, Ann ")},
        {QStringLiteral("\"~!((\",\"~!))\",\"~!x,;\","), true, QStringLiteral("x")},
        {QStringLiteral("\"~!x, \","), true, QStringLiteral("x, ")},
        {QStringLiteral("\"Nickname\","), false, QStringLiteral("^^!^^")},
        {QString(), false, QString()},
    };
    for (const auto& c : cases) {
        form->chkClean->setChecked(c.cleanup);
        std::array<QString, 7> definitions {};
        // The result comes back at the index of its definition. The other definitions stay empty,
        // so only slot 2 is of interest.
        definitions[2] = c.row;
        std::array<QString, 8> rows {};
        form->MemberSet->MoveFirst();
        form->RosterInfo(rows, definitions);
        EXPECT_EQ(rows[2], c.printed) << c.row.toStdString();
    }
    // At most fifty items of a row are printed.
    QString many;
    // Sixty one-letter items exceed the limit of fifty by ten, and the surplus has to be dropped.
    for (int i = 0; i < 60; ++i)
        many += QStringLiteral("\"~!x\",");
    EXPECT_EQ(PrintRoster::RowItems(many, 50).size(), 50);
}

// Twenty members fill two columns of nine and put two in the third, so the first entry of every
// column can be located.
TEST_F(PrintRosterTest, ColumnsStartAtTheirTabsWithRulesAndBinderOffsets)
{
    addNumbered(20);
    kbtest::DialogScript script;
    auto form = open();
    form->chkColSep->setChecked(true);
    std::vector<PageText> page = previewPage(*form);
    EXPECT_NEAR(xOf(page, QStringLiteral("Member001, Pat")), 1.0, 0.02);
    // Member009 is the last entry of the first column and Member010 opens the second, which pins
    // nine entries to a column.
    EXPECT_NEAR(xOf(page, QStringLiteral("Member009, Pat")), 1.0, 0.02);
    EXPECT_NEAR(xOf(page, QStringLiteral("Member010, Pat")), 3.4, 0.02);
    EXPECT_NEAR(xOf(page, QStringLiteral("Member019, Pat")), 5.8, 0.02);
    EXPECT_NEAR(yOf(page, QStringLiteral("Member002, Pat")) - yOf(page, QStringLiteral("Member001, Pat")), 1.03, 0.02);
    form->SetTruncationVal();
    // The tabs at 1.0 and 3.4 are 2.4 inches apart, and the room for text is 0.2 less. The third
    // column has no neighbour, so its room runs from 5.8 to a quarter inch short of the 8.5-inch
    // sheet's edge, 2.45 inches.
    EXPECT_NEAR(form->TruncWidth[1], 2.2, 1e-9);
    EXPECT_NEAR(form->TruncWidth[2], 2.2, 1e-9);
    EXPECT_NEAR(form->TruncWidth[3], 8.5 - 0.25 - 5.8, 1e-9);

    // Binder offsets with C1 = 28: 1.4 in on odd pages, 0.6 in on even ones
    // for two-sided masters; 1.4 in on both for a punched edge.
    const struct {
        // The index of the binder option's button. The plain first tab is 1.0, as the case with
        // option 1 shows; the binder tab of 1.4 adds 0.4, and an even page of a two-sided master
        // takes the same 0.4 away, giving 0.6.
        int option;
        long page;
        double tab;
    } cases[] = {{0, 1, 1.4}, {0, 2, 0.6}, {2, 1, 1.4}, {2, 2, 1.4}, {1, 2, 1.0}};
    for (const auto& c : cases) {
        form->optextpo[c.option]->setChecked(true);
        form->CurPage = c.page;
        // No real tab is negative, so a value still at -1 shows that SetTab1 did not write to it.
        double tab = -1;
        form->SetTab1(tab, 0);
        EXPECT_NEAR(tab, c.tab, 1e-9) << c.option << " " << c.page;
        double unchanged = -1;
        // With 5 as the second argument SetTab1 has to leave the caller's tab alone.
        form->SetTab1(unchanged, 5);
        EXPECT_EQ(unchanged, -1);
    }
}

// TruncationTest takes the text and the size by reference and may change both; its return value
// says whether the text was cut. The rooms are set as fractions of the text's measured width, so
// the cases hold whatever the font's metrics are.
TEST_F(PrintRosterTest, TextTooWideForItsColumnPrintsSmallerThenIsCutWithTheMark)
{
    addNumbered(1);
    kbtest::DialogScript script;
    auto form = open();
    // The cases rely on three columns: the third has no neighbour to keep clear of, while the
    // first loses ColumnGap from its room.
    ASSERT_EQ(form->ColumnCount, 3);
    const QString ten = QStringLiteral("MMMMMMMMMM");
    PrintSurface& printer = Printer();
    const double width = printer.TextWidth(ten);
    // Where width goes with size, 8 tenths of the room asks for 7.2 points and prints at 7, and 7
    // tenths asks for 6.3 and prints at 6.25. Half the room would need 4.5 points, which is under
    // the smallest size, so the text is cut.
    const struct {
        int column;
        double room; // TruncWidth, in tenths of the text's width
        double x; // likewise
        bool cut;
    } cases[] = {
        {3, 10, 0, false}, // exactly as wide as its room: whole
        {3, 8, 0, false}, // smaller
        {3, 7, 0, false},
        {3, 5, 0, true}, // too wide even at 6 points
        {3, 10, 5, true}, // an allowance takes from the room
        {1, 10, 0, false}, // a text stops short of the next column: smaller
        {1, 5, 0, true},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.column) + " " + std::to_string(c.room) + " " + std::to_string(c.x);
        form->TruncWidth[size_t(c.column)] = width * c.room / 10;
        // The colour is put back before each case, since a cut turns it to 255, red, and would
        // otherwise make the next whole text look cut.
        form->PicPage().ForeColor = 0;
        QString text = ten;
        double size = 0;
        EXPECT_EQ(form->TruncationTest(text, c.column, width * c.x / 10, size), c.cut) << what;
        EXPECT_EQ(form->PicPage().ForeColor, c.cut ? 255 : 0) << what;
        // The room recomputed independently of the form: the column's width less the allowance,
        // and less the gap where another column follows. With 10 tenths of room and an allowance
        // of 5, half the text's width is left.
        const double room = width * (c.room - c.x) / 10 - (c.column < 3 ? ColumnGap : 0);
        // Fitting may try several sizes on the printer, but it has to hand the page's 9 points
        // back; the measurements below and the next case depend on that.
        EXPECT_EQ(printer.FontSize, 9) << what;
        if (c.cut) {
            // At the smallest size, as much as fits before the mark.
            EXPECT_EQ(size, SmallestPrintSize) << what;
            EXPECT_TRUE(text.endsWith(CutMark)) << what;
            // The mark counts as one character, so what stands before it must be an unaltered
            // beginning of the text.
            EXPECT_EQ(text.chopped(1), ten.left(text.size() - 1)) << what;
            printer.FontSize = size;
            EXPECT_LE(printer.TextWidth(text), room) << what;
            // The cut text's length includes the mark, so taking that many letters means one more
            // than was kept. With three letters kept, four letters and the mark must be too wide,
            // which proves that no letter was dropped needlessly.
            EXPECT_GT(printer.TextWidth(ten.left(text.size()) + CutMark), room) << what;
            printer.FontSize = 9;
        } else {
            // Whole, at the largest quarter point that fits.
            EXPECT_EQ(text, ten) << what;
            // Four times a quarter-point size is a whole number: 6.25 gives 25.
            EXPECT_EQ(std::fmod(size * 4, 1), 0) << what;
            printer.FontSize = size;
            EXPECT_LE(printer.TextWidth(text), room) << what;
            // A quarter point more must no longer fit, unless the text already stands at the
            // page's 9 points, beyond which it is not enlarged.
            printer.FontSize = size + 0.25;
            EXPECT_TRUE(size == 9 || printer.TextWidth(text) > room) << what;
            printer.FontSize = 9;
        }
    }
    // Outside the three columns nothing is fitted.
    QString text = ten;
    double size = 0;
    // Even a room of zero changes nothing for column 4: the text stays whole and the size returned
    // is the page's.
    EXPECT_FALSE(form->TruncationTest(text, 4, 0, size));
    EXPECT_EQ(text, ten);
    EXPECT_EQ(size, 9);
}

// A separator in a column's last slot would stand apart from the entries it announces, so it moves
// on to the next column together with the first of them.
TEST_F(PrintRosterTest, AlphaSeparatorsNeverTakeTheLastSlotOfAColumn)
{
    std::vector<QVariantMap> members;
    // Seven is the number that matters: with the separator A they take eight of the nine slots,
    // leaving exactly one for the separator B to be tempted by.
    for (int i = 0; i < 7; ++i)
        members.push_back({{QStringLiteral("Last"), QStringLiteral("Adams")}, {QStringLiteral("First"), QString::number(i)}});
    members.push_back({{QStringLiteral("Last"), QStringLiteral("Baker")}, {QStringLiteral("First"), QStringLiteral("B")}});
    addMembers(members);
    kbtest::DialogScript script;
    auto form = open();
    form->CKalpha->setChecked(true);
    const std::vector<PageText> page = previewPage(*form);
    // A, then seven Adams fill slots 1-8; slot 9 stays empty; B opens column 2.
    EXPECT_EQ(texts(page).first(), QStringLiteral("A"));
    EXPECT_NEAR(xOf(page, QStringLiteral("B")), 3.4, 0.02);
    EXPECT_NEAR(xOf(page, QStringLiteral("Baker, B")), 3.4, 0.02);
    // Eight members, two separators and the slot left empty make 11 of the page's 27 slots.
    EXPECT_EQ(form->PageCount, 1);
}

// The half sheet holds two columns of six, so the thirteenth member starts a second page and the
// first shows twelve names.
TEST_F(PrintRosterTest, HalfLetterDrawsTwoColumnsOnTheHalfSheet)
{
    addNumbered(13);
    kbtest::DialogScript script;
    auto form = open();
    form->optSize[1]->setChecked(true);
    // Choosing the half sheet moves the column choice to two and disables three.
    EXPECT_TRUE(form->OPcols[1]->isChecked());
    EXPECT_FALSE(form->OPcols[2]->isEnabled());
    EXPECT_EQ(form->PageCount, 2);
    const std::vector<PageText> page = previewPage(*form);
    EXPECT_EQ(texts(page).size(), 12);
    EXPECT_NEAR(xOf(page, QStringLiteral("Member001, Pat")), 0.8, 0.02);
    // Member007 opens the second column, after six entries in the first.
    EXPECT_NEAR(xOf(page, QStringLiteral("Member007, Pat")), 3.0, 0.02);
    EXPECT_NEAR(yOf(page, QStringLiteral("Member001, Pat")), 1.0, 0.02);
    form->optSize[0]->setChecked(true);
    // Going back to Letter makes three columns available again but does not select them; the
    // choice of two stays.
    EXPECT_TRUE(form->OPcols[1]->isChecked());
    EXPECT_TRUE(form->OPcols[2]->isEnabled());
}

TEST_F(PrintRosterTest, HeaderAndFooterLandAtTheirPlacesAndFlip)
{
    // Sixty entries at 27 to a page give three pages, so there is an even page to flip.
    addNumbered(60);
    kbtest::DialogScript script;
    auto form = open();
    form->CKHeader->setChecked(true);
    form->ckHeadBold->setChecked(true);
    form->chkHLF->setChecked(true);
    form->CKPageNo->setChecked(true);
    form->CKdate->setChecked(true);
    form->DateBox->setText(QStringLiteral("March 2004"));
    form->CKFooter->setChecked(true);
    form->FooterBox->setText(QStringLiteral("2015-16 Watch Year"));
    form->chkFlip->setChecked(true);
    // The page number is drawn with a leading space, and the lookup goes by that text.
    const QString number1 = QStringLiteral(" 1");
    std::vector<PageText> page = previewPage(*form);
    ASSERT_EQ(texts(page).first(), QStringLiteral("Gullwing Sound"));
    EXPECT_NEAR(yOf(page, QStringLiteral("Gullwing Sound")), 0.45, 0.02);
    EXPECT_GT(xOf(page, QStringLiteral("Gullwing Sound")), 3.0);
    // On page 1 the date stands at the left edge and the number at the right; on page 2 the flip
    // exchanges them.
    EXPECT_NEAR(xOf(page, QStringLiteral("March 2004")), 0.5, 0.02);
    EXPECT_GT(xOf(page, number1), 7.0);
    form->cmdNext_Click();
    page = previewPage(*form);
    EXPECT_NEAR(xOf(page, QStringLiteral(" 2")), 0.5, 0.02);
    EXPECT_GT(xOf(page, QStringLiteral("March 2004")), 6.0);
    // The text after the header is back in the page font.
    EXPECT_FALSE(form->PicPage().FontBold);
    // The preview draws its fonts at its own scale, so 9 points have to be multiplied by it before
    // comparing.
    EXPECT_NEAR(form->PicPage().FontSize, 9 * form->PreviewScale(), 1e-9);

    // On the printer the header and footer land on the same inches of paper
    // (the footer's text centred on the sheet, the half sheet's header on
    // the half sheet), where the footer's text stood a margin left of the
    // preview's and the half sheet's header a margin right.
    for (const bool half : {false, true}) {
        form->optSize[half ? 1 : 0]->setChecked(true);
        form->ShowPage1();
        page = previewPage(*form);
        PrinterRecorder printer;
        // The answer is lined up before the click, because the printer dialog opens inside
        // PrintBut_Click.
        script.printer(QStringLiteral("Print"));
        form->PrintBut_Click(0);
        // The printed page is compared with the preview's own texts and places rather than with
        // fixed numbers, so a shift in only one of the two fails for either sheet size.
        EXPECT_EQ(printedPage(printer.recording(), 1), page) << (half ? "half-letter" : "letter");
    }
}

TEST_F(PrintRosterTest, ListPagesPlaceColumnsAfterTheWidestTextOfTheColumnBefore)
{
    addNumbered(20);
    kbtest::DialogScript script;
    auto form = open();
    choose(*form, KindRosterList);
    // The literal 412 prints the same on every line, which makes it a marker for finding the
    // lines' tops below.
    form->ListRow = QStringLiteral("\"0\",\"~!412\",");
    form->chkSS->setChecked(true);
    form->chkColHead->setChecked(true);
    form->ColumnHeads[0] = QStringLiteral("Name");
    form->ColumnHeads[1] = QStringLiteral("Sqd");
    form->ShowPage1();
    EXPECT_TRUE(form->ListFitsPage);
    const std::vector<PageText> page = previewPage(*form);
    // The second column starts 0.2 inch after the widest name, which is measured here on the
    // printer.
    const double widest = Printer().TextWidth(QStringLiteral("Member020, Pat"));
    EXPECT_NEAR(xOf(page, QStringLiteral("Name")), 1.0, 0.02);
    // The preview measures in its smaller font.
    EXPECT_NEAR(xOf(page, QStringLiteral("Sqd")), 1.0 + widest + 0.2, 0.1);
    std::vector<double> tops;
    for (const PageText& t : page)
        if (t.Text == QLatin1String("412"))
            tops.push_back(t.Y);
    // The checks that follow index the first two tops, so a wrong count has to stop the test here.
    ASSERT_EQ(tops.size(), 20u);
    // Twenty lines share 8.1 inches, 0.405 inch for each. The first stands one and a half such
    // steps below 1.2, at about 1.81 inches.
    EXPECT_NEAR(tops[1] - tops[0], 8.1 / 20, 0.02);
    EXPECT_NEAR(tops[0], 1.2 + 8.1 / 40 + 8.1 / 20, 0.02);

    // An empty list line draws no headings nor lines and keeps the records.
    form->ListRow.clear();
    form->ShowPage1();
    EXPECT_EQ(texts(previewPage(*form)), QStringList());
    EXPECT_EQ(form->MemberSet->AbsolutePosition(), 0);
}

TEST_F(PrintRosterTest, ALongAddressTakesTwoLinesAndTheColumnsAfterItStayOnThePaper)
{
    addNumbered(5);
    // Thirty of the widest capitals in each address field make the address too long for one line.
    // The certificate numbers differ between this member and the others, so counting them in the
    // PDF tells whether either kind of line lost its last column.
    exec(QStringLiteral("UPDATE Members SET Address = '%1', Address2 = '%2', Phone = '410-555-0101', Cert = 'A123456' "
                        "WHERE Last = 'Member003'")
             .arg(QString(30, u'W'), QString(30, u'M')));
    exec(QStringLiteral("UPDATE Members SET Address = '12 Dock St', Phone = '410-555-0199', Cert = 'B654321' "
                        "WHERE Last <> 'Member003'"));
    const QString pdf = path(QStringLiteral("list.pdf"));
    PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    auto form = open();
    choose(*form, KindRosterList);
    form->ListRow = QStringLiteral("\"0\",\"A\",\"Phone\",\"Cert\",");
    form->chkSS->setChecked(true);
    form->ShowPage1();
    kbtest::keepShot(form->Picture1->PicPage->image(), QStringLiteral("printroster-list-long-address-preview"));
    script.printer(QStringLiteral("Print"));
    form->PrintBut_Click(0);
    // At 100 dots to the inch the printable edge at 8.25 inches falls on pixel 825, which the ink
    // check below relies on.
    const QImage page = pdfPage(pdf, 1, 100, path(QStringLiteral("list")));
    ASSERT_FALSE(page.isNull());
    kbtest::keepShot(page, QStringLiteral("printroster-list-long-address"));
    // Every line keeps its phone and certificate, and the long line its
    // whole address, on two lines of its entry (the five lines of the page
    // are far apart), within the printable edge at 8.25 inches.
    const QString text = kbtest::pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("B654321")), 4);
    EXPECT_EQ(text.count(QStringLiteral("A123456")), 1);
    EXPECT_EQ(text.count(QStringLiteral("410-555-0199")), 4);
    // The words are joined in reading order, so finding both halves of the address directly before
    // the phone shows that the second line was read as part of its own cell.
    const QString drawn = kbtest::readWords(pdf).texts().join(u' ');
    EXPECT_TRUE(drawn.contains(QString(30, u'W') + u' ' + QString(30, u'M') + QStringLiteral(" 410-555-0101 A123456")))
        << drawn.toStdString();
    // One pixel beyond the edge is tolerated, and greys of 200 or lighter count as blank paper.
    // ASSERT stops at the first dark pixel instead of reporting thousands.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 825 + 1; x < page.width(); ++x)
            ASSERT_GE(qGray(page.pixel(x, y)), 200) << "ink at " << x << "," << y;
}

// A list page with one member whose values do not fit even at 6 points:
// that member's texts are printed smaller or cut with the mark, while
// every other line of the page keeps the page's size, as the lines of the
// next page do; for the roster list and the organization list, on A4 and on
// Letter.
TEST_F(PrintRosterTest, ListLinesKeepThePageSizeBesideATextThatDoesNotFit)
{
    // The sixty ordinary members take indexes 0 to 59 and the long one index 60; the committees
    // and the expected texts below are assigned by those indexes.
    std::vector<QVariantMap> members;
    for (int i = 1; i <= 60; ++i)
        members.push_back({{QStringLiteral("Last"), QStringLiteral("Member%1").arg(i, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("First"), QStringLiteral("Pat")}, {QStringLiteral("Address"), QStringLiteral("12 Dock St")},
            {QStringLiteral("City"), QStringLiteral("Bath")}, {QStringLiteral("State"), QStringLiteral("ME")},
            {QStringLiteral("Zip"), QStringLiteral("04530%1").arg(i, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("Phone"), QStringLiteral("207 555-%1").arg(i, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("Email"), QStringLiteral("pat%1@example.org").arg(i, 3, 10, QLatin1Char('0'))}});
    // In capitals, between Member030 and Member031: on page 1.
    members.push_back(kbtest::fullLengthMembers(3, QStringLiteral("Member030-Worthington-Fa"))[2]);
    const std::vector<long> ids = addMembers(members);
    // For the organization list: the ordinary members in two committees,
    // the long one in a committee of a full-length title between them.
    for (size_t i = 0; i < ids.size(); ++i)
        exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
                            "VALUES (%1, 412, '2', '%2', '3', 'S', True, False)")
                 .arg(ids[i])
                 .arg(i == 60 ? QStringLiteral("203") : i < 30 ? QStringLiteral("201") : QStringLiteral("204")));
    const QString bylaws = QStringLiteral("BYLAWS AND RULES COMMITTEE OF THE SQUADRON BOARD X");
    exec(QStringLiteral("UPDATE CommDesc SET Com_Title = '%1' WHERE Com_Code = '203'").arg(bylaws));
    // Builds the texts a member's line should show, in the order of the items in the list's row. A
    // zip such as 045300007 is expected as 04530-0007. For the organization list an empty first
    // cell is put in, which the caller fills with the committee's title.
    const auto texts = [](const QVariantMap& m, bool organization) {
        const auto v = [&](const char* field) { return m[QLatin1String(field)].toString(); };
        const QString zip = v("Zip");
        QStringList row = {v("Last") + QStringLiteral(", ") + v("First"), v("Address") + u' ' + v("Address2"),
            v("City") + QStringLiteral(", ") + v("State") + u' ' + zip.left(5) + u'-' + zip.mid(5), v("Email"),
            v("Phone")};
        if (organization)
            row.prepend(QString());
        return row;
    };
    const struct {
        int kind;
        const char* row;
        const char* name;
    } lists[] = {{KindRosterList, "\"0\",\"A\",\"S\",\"Email\",\"Phone\",", "roster"},
        {KindOrgList, "\"Com_Title\",\"0\",\"A\",\"S\",\"Email\",\"Phone\",", "org"}};
    for (const auto& list : lists) {
        const bool organization = list.kind == KindOrgList;
        QStringList ordinary;
        for (size_t i = 0; i < 60; ++i) {
            QStringList row = texts(members[i], organization);
            if (organization)
                row[0] = i < 30 ? QStringLiteral("Auditing Committee") : QStringLiteral("Finance Committee");
            ordinary << row;
        }
        QStringList wide = texts(members[60], organization);
        if (organization)
            wide[0] = bylaws;
        // The paper is set on the shared program printer before the form opens, and goes back to
        // Letter once the PDF is read, so that later tests do not inherit A4.
        for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
            const QString name = QStringLiteral("list-wide-%1-%2")
                                     .arg(QLatin1String(list.name), QLatin1String(paper == QPageSize::A4 ? "a4" : "letter"));
            const std::string what = name.toStdString();
            programPrinter().setPageSize(QPageSize(paper));
            const QString pdf = path(name + QStringLiteral(".pdf"));
            {
                // The inner block ends the form and the script before the PDF is read back.
                kbtest::DialogScript script;
                auto form = open();
                if (organization)
                    gOrgSQL = form->Set_Org_SQL(QStringLiteral("S"), 0);
                choose(*form, list.kind);
                form->ListRow = QLatin1String(list.row);
                form->chkSS->setChecked(true);
                // Sixty-one lines need two pages, which gives ordinary lines both beside the long
                // one and on a page without it.
                EXPECT_EQ(form->PageCount, 2) << what;
                printEveryPage(*form, pdf);
            }
            const kbtest::PdfWords printed = kbtest::readWords(pdf);
            const QRectF printable = kbtest::printableArea(printed.Sheet);
            programPrinter().setPageSize(QPageSize(QPageSize::Letter));
            kbtest::keepShot(pdfPage(pdf, 1, 100, path(name)), QStringLiteral("printroster-") + name);
            using kbtest::Standing;
            const kbtest::PaperFaults lines
                = kbtest::checkPaper(printed, ordinary, printable, Standing::Apart);
            QStringList notWhole;
            QStringList smaller;
            // An ordinary text must be whole and within 0.2 points of 9. The two lists keep a cut
            // text apart from one merely shrunk, so a failure tells which happened.
            for (const kbtest::FoundText& text : lines.Texts) {
                if (text.Kind != kbtest::Found::Whole)
                    notWhole << text.Text;
                else if (std::abs(text.Size - 9) > 0.2)
                    smaller << QStringLiteral("%1 (%2 pt)").arg(text.Text).arg(text.Size, 0, 'f', 2);
            }
            EXPECT_EQ(notWhole, QStringList()) << what << ": " << kbtest::summary(lines).toStdString();
            EXPECT_EQ(smaller, QStringList()) << what << ": " << smaller.size() << " lines not at the page size";
            // The long member's texts may be shrunk or marked, so they are sought separately and
            // under looser terms than the ordinary ones.
            const kbtest::PaperFaults long_ = kbtest::checkPaper(printed, wide, printable, Standing::Apart);
            EXPECT_EQ(long_.notWholeNorMarked(), QStringList())
                << what << ": " << kbtest::summary(long_).toStdString();
            // At least one cut is required; without it the long values would have fitted and the
            // check on the neighbouring lines would prove nothing.
            EXPECT_GT(long_.Cut, 0) << what;
            EXPECT_EQ(long_.PastEdge, QStringList()) << what;
            EXPECT_EQ(long_.Small, QStringList()) << what;
        }
    }
}
