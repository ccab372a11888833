// The roster printer window: opening and its refusals, the report kinds,
// paging, and the print job on a recording printer and to a PDF file.
#include "printing/tests/PrintRosterFixture.h"

#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "platform/Error.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ShowModal.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <utility>

using namespace kb;
using namespace printtest;

namespace {

// Entries come back in display order, so the position of a text in the list is the index to pass
// to cmbReport->setCurrentIndex. That index is not the kind number.
QStringList kinds(const PrintRoster& form)
{
    QStringList entries;
    for (int i = 0; i < form.cmbReport->count(); ++i)
        entries << form.cmbReport->itemText(i);
    return entries;
}

} // namespace

TEST_F(PrintRosterTest, RefusesTabuloQueriesAndEmptySelections)
{
    // The second case splices a condition that no member meets in front of ORDER. The replacement
    // is case-sensitive, so it does nothing unless the roster statement spells ORDER in capitals.
    const struct {
        QString sql;
        QString message;
    } cases[] = {
        {QStringLiteral("SELECT * FROM enhancedmembers"), QStringLiteral("D&D Roster Printer cannot use Tabulo queries")},
        {wholeRoster().replace(QStringLiteral("ORDER"), QStringLiteral("AND Last = 'Nobody' ORDER")),
            QStringLiteral("Specified list or query is empty")},
    };
    // With two members stored, the second case comes up empty because of its condition and not
    // because the table has no rows.
    addNumbered(2);
    for (const auto& c : cases) {
        gQuerySQL = c.sql;
        // Declared before the form, so it is destroyed after it and still stands while the form is
        // torn down.
        kbtest::DialogScript script;
        script.msgBox(c.message);
        // The script finds the window by its class name, and the static_cast is unchecked. The
        // name given here must therefore stay that of PrintRoster.
        script.modal(QStringLiteral("kb::PrintRoster"), [](QWidget* w) {
            EXPECT_TRUE(static_cast<PrintRoster*>(w)->RefuseLoad);
        });
        PrintRoster form;
        showModal(&form);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(PrintRosterTest, OpensOnPageOneOfARosterTableWithTheSettingsFont)
{
    // At 27 entries a page, 30 members make a full first page and a second page of three, hence
    // the page count of 2 below.
    addNumbered(30);
    kbtest::DialogScript script;
    auto form = open();
    ASSERT_FALSE(form->RefuseLoad);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Improved Down & Dirty Roster Printer."));
    EXPECT_EQ(form->HeaderBox->text(), QStringLiteral("Gullwing Sound"));
    EXPECT_TRUE(form->ReportKind[KindRosterTable]);
    EXPECT_EQ(form->PageCount, 2);
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Pg. 1 of 2"));
    EXPECT_EQ(form->Label19->text(), QStringLiteral("Arial"));
    EXPECT_EQ(form->Label20->text(), QStringLiteral("9"));
    EXPECT_NEAR(form->PreviewScale(), 0.54, 0.01);
    // A squadron database without offices: no organization kinds.
    EXPECT_EQ(kinds(*form),
        (QStringList {QStringLiteral("Roster Table"), QStringLiteral("No Org. Available"),
            QStringLiteral("Label (Avery 8160)"), QStringLiteral("Roster List")}));
    // A full page yields exactly 27 texts, one per member, and the first text is already a member.
    // Any header, footer or page number drawn by default would break both checks.
    const QStringList shown = texts(previewPage(*form));
    EXPECT_EQ(shown.first(), QStringLiteral("Member001, Pat"));
    EXPECT_EQ(shown.size(), 27);
    form->show();
    form->Form_Activate();
    kbtest::grabShot(*form, QStringLiteral("printroster-table"));
    kbtest::keepShot(form->Picture1->PicPage->image(), QStringLiteral("printroster-preview"));
}

TEST_F(PrintRosterTest, EveryChangeOfPageKindOrOptionShowsThePageAskedFor)
{
    // Three pages of 27, 27 and 6 entries, so the steps below have a next page to turn to.
    addNumbered(60);
    kbtest::DialogScript script;
    auto form = open();
    form->CKFooter->setChecked(true);
    form->FooterBox->setText(QStringLiteral("Printed for the watch"));
    form->show();
    form->Form_Activate();
    DrawingBox& page = *form->Picture1->PicPage;
    // Asks for page.image() anew on each call, so it compares the screen with the picture current
    // at that moment and not with one kept from an earlier step.
    const auto shown = [&] { return kbtest::showsOnScreen(page, page.image()); };
    // The reduced roster table shows its footer, drawn after its last entry.
    form->ShowPage1();
    EXPECT_TRUE(shown());
    EXPECT_TRUE(texts(previewPage(*form)).contains(QStringLiteral("Printed for the watch")));
    kbtest::keepShot(kbtest::screenShot(page), QStringLiteral("printroster-screen-table-footer"));
    QImage before = kbtest::screenShot(page);
    // The order matters: each step starts from the state the one before it left. "previous page"
    // can only change the picture because "next page again" has just left page 1.
    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        {"next page", [&] { form->cmdNext_Click(); }},
        {"page numbers", [&] { form->CKPageNo->setChecked(true); }},
        {"column rules", [&] { form->chkColSep->setChecked(true); }},
        {"roster list", [&] { choose(*form, KindRosterList); }},
        {"labels", [&] { choose(*form, KindLabel); }},
        {"roster table", [&] { choose(*form, KindRosterTable); }},
        {"next page again", [&] { form->cmdNext_Click(); }},
        {"previous page", [&] { form->cmdPrev_Click(); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        const QImage after = kbtest::screenShot(page);
        EXPECT_TRUE(shown()) << what;
        EXPECT_NE(after, before) << what;
        // Each picture is compared with the one just before it, not with the first. Returning to a
        // page seen earlier is fine, but a step that leaves the screen unchanged fails.
        before = after;
    }
    kbtest::grabShot(*form, QStringLiteral("printroster-after-changes"));
}

TEST_F(PrintRosterTest, KindsCarryTheirNumbersAndOrganizationKindsFallBack)
{
    addNumbered(3);
    becomeDistrict(0);
    kbtest::DialogScript script;
    auto form = open();
    // No district offices: the K-622 entry stands fourth but is kind 5.
    EXPECT_EQ(kinds(*form),
        (QStringList {QStringLiteral("Roster Table"), QStringLiteral("No Org. Available"),
            QStringLiteral("Label (Avery 8160)"), QStringLiteral("Roster List"), QStringLiteral("Squadron K-622")}));
    // Without offices the officer-listing page has nothing to print.
    script.msgBox(QStringLiteral("No qualifying records in data set"));
    // Setting the index runs the change handler at once, so the message box has to be queued in
    // the script beforehand.
    form->cmbReport->setCurrentIndex(4);
    EXPECT_TRUE(form->ReportKind[KindK622]);
    EXPECT_TRUE(form->SourceEmpty);
    // Ticked only so that the last check can show that falling back to the roster table clears it.
    form->CKHeader->setChecked(true);
    // Index 1 is the "No Org. Available" entry. Choosing it selects the roster table instead and
    // moves the combo back to index 0.
    form->cmbReport->setCurrentIndex(1);
    EXPECT_TRUE(form->ReportKind[KindRosterTable]);
    EXPECT_EQ(form->cmbReport->currentIndex(), 0);
    EXPECT_FALSE(form->CKHeader->isChecked());
}

TEST_F(PrintRosterTest, OrganizationKindsAreListedWhenTheMembersHoldOffices)
{
    const std::vector<long> ids = addNumbered(3);
    // One office held by the second of three members is enough to make the organization kinds
    // available. The combo then has five entries, against four for a squadron without offices.
    exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, SDN, NewOD) VALUES (%1, 412, 'S', 0)").arg(ids[1]));
    {
        kbtest::DialogScript script;
        auto form = open();
        EXPECT_FALSE(form->NoOrg);
        EXPECT_EQ(form->cmbReport->count(), 5);
    }
    // Only untagged members hold offices: nothing to print for the tags.
    exec(QStringLiteral("UPDATE Members SET Tag = True WHERE Mem_ID <> %1").arg(ids[1]));
    // The office holder is the one member left untagged, so the statement selects the two others.
    // NoOrg must follow the selected members, since the office row itself is still in the table.
    gFormResult = QStringLiteral("tags");
    gQuerySQL = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID AND Tag = True");
    kbtest::DialogScript script;
    auto form = open();
    EXPECT_TRUE(form->NoOrg);
}

TEST_F(PrintRosterTest, RankFieldFollowsTheFirstRankOfTheStatement)
{
    addNumbered(1);
    // The first rank name in the statement wins, even when it stands in a condition and SquadRank
    // follows in the ORDER BY. A statement without a rank gives SquadRank. Spelling counts:
    // SQUADRANK in capitals gives Rank.
    const struct {
        const char* order;
        const char* expected;
    } cases[] = {
        {"ORDER BY SquadRank", "SquadRank"},
        {"AND Rank IS NULL ORDER BY SquadRank", "Rank"},
        {"ORDER BY Last", "SquadRank"},
        {"ORDER BY SQUADRANK", "Rank"},
    };
    for (const auto& c : cases) {
        gQuerySQL = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID ")
            + QString::fromLatin1(c.order);
        kbtest::DialogScript script;
        auto form = open();
        EXPECT_EQ(form->RankField, QString::fromLatin1(c.expected)) << c.order;
    }
}

TEST_F(PrintRosterTest, PageCountsFollowPaperColumnsSpacingAndSeparators)
{
    // Adams x8, then Baker x1: with separators the B separator would take the
    // ninth slot of column 1 and moves to column 2.
    std::vector<QVariantMap> members;
    for (int i = 0; i < 8; ++i)
        members.push_back({{QStringLiteral("Last"), QStringLiteral("Adams")}, {QStringLiteral("First"), QString::number(i)}});
    members.push_back({{QStringLiteral("Last"), QStringLiteral("Baker")}, {QStringLiteral("First"), QStringLiteral("B")}});
    addMembers(members);
    // Brings the roster to 8 + 1 + 19 = 28 entries, one more than the 27 that fit on a
    // three-column page.
    addNumbered(19, QStringLiteral("Zed"));
    kbtest::DialogScript script;
    auto form = open();
    // A full-size table column holds 9 entries. Two columns give 18 a page and 28 entries need 2
    // pages; one column gives 9 a page and needs 4. At half size, two columns hold 12 and need 3.
    const struct {
        int kind;
        int columns;
        bool half;
        bool single;
        bool alpha;
        long pages;
    } cases[] = {
        {KindRosterTable, 3, false, false, false, 2}, // 28 entries, 27 a page
        {KindRosterTable, 2, false, false, false, 2},
        {KindRosterTable, 1, false, false, false, 4},
        {KindRosterTable, 2, true, false, false, 3}, // 12 a page
        {KindRosterTable, 3, false, false, true, 2},
        {KindRosterList, 1, false, true, false, 1}, // fits one page
        {KindRosterList, 1, false, false, false, 1},
        {KindRosterList, 1, true, false, false, 2}, // 22 a page
    };
    // One form serves all cases, so each pass sets every option again and nothing carries over
    // from the case before. Columns count from 1 but OPcols from 0, so three columns means
    // OPcols[2].
    for (const auto& c : cases) {
        choose(*form, c.kind);
        form->optSize[c.half ? 1 : 0]->setChecked(true);
        form->OPcols[c.columns - 1]->setChecked(true);
        form->chkSS->setChecked(c.single);
        form->CKalpha->setChecked(c.alpha);
        form->CountPages();
        EXPECT_EQ(form->PageCount, c.pages) << c.kind << " " << c.columns << " " << c.half << " " << c.alpha;
    }
    // Checks the state left by the last case, where 28 entries exceed the 22 of a half-size list
    // page. Reordering the cases could change this result.
    EXPECT_TRUE(form->ListFitsPage == false);
}

TEST_F(PrintRosterTest, NavigationStepsThroughThePagesAndWrapsToPageOne)
{
    addNumbered(100); // 4 pages of 27
    kbtest::DialogScript script;
    auto form = open();
    form->cmdNext_Click();
    form->cmdNext_Click();
    EXPECT_EQ(form->CurPage, 3);
    // Page 3 starts after two full pages, at entry 2 * 27 + 1 = 55. In the same way page 2 starts
    // at entry 28.
    EXPECT_EQ(texts(previewPage(*form)).first(), QStringLiteral("Member055, Pat"));
    form->cmdPrev_Click();
    EXPECT_EQ(form->CurPage, 2);
    EXPECT_EQ(texts(previewPage(*form)).first(), QStringLiteral("Member028, Pat"));
    // Three steps from page 2 go to 3, 4 and then round to 1. Going back does not wrap: on page 1
    // cmdPrev_Click stays there.
    form->cmdNext_Click();
    form->cmdNext_Click();
    form->cmdNext_Click();
    EXPECT_EQ(form->CurPage, 1);
    form->cmdPrev_Click();
    EXPECT_EQ(form->CurPage, 1);
    form->CKPageNo->setChecked(true);
    // Sets the number printed on the first page, not the page shown. Four pages numbered from 5
    // end at 5 + 4 - 1 = 8, which gives "Pg. 5 of 8".
    form->UpDown1->setValue(5);
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Pg. 5 of 8"));
    EXPECT_EQ(form->cmdP1->text(), QStringLiteral("Pg. 5"));
}

TEST_F(PrintRosterTest, PrintToEndPrintsEachPageAsPreviewedForEveryCopy)
{
    addNumbered(60); // 3 pages
    PrinterRecorder printer;
    kbtest::DialogScript script;
    auto form = open();
    form->CKPageNo->setChecked(true);
    form->CKalpha->setChecked(true);
    form->chkColSep->setChecked(true);
    std::vector<std::vector<PageText>> shown;
    // Three steps forward from page 1 go to 2, 3 and back to 1, so the extra click below lands on
    // page 2. The list counts from 0: shown[1] is page 2.
    for (int i = 0; i < 3; ++i) {
        shown.push_back(previewPage(*form));
        form->cmdNext_Click();
    }
    form->cmdNext_Click(); // page 2
    script.printer(QStringLiteral("Print"), 2);
    // Argument 1 prints from the current page to the end, while 0 prints the current page alone.
    form->PrintBut_Click(1);
    // A reference, so the checks after the second job see that job too without fetching the
    // recording again.
    const SurfaceRecording& rec = printer.recording();
    EXPECT_EQ(rec.documentsEnded(), 1);
    ASSERT_EQ(rec.pagesPrinted(), 4); // pages 2, 3, 2, 3
    EXPECT_EQ(printedPage(rec, 1), shown[1]);
    EXPECT_EQ(printedPage(rec, 2), shown[2]);
    EXPECT_EQ(printedPage(rec, 3), shown[1]);
    EXPECT_EQ(printedPage(rec, 4), shown[2]);
    // The job began on page 2 but leaves the form on page 1. The second job below relies on this
    // when it expects shown[0].
    EXPECT_EQ(form->CurPage, 1);
    EXPECT_EQ(form->PrintTarget, QStringLiteral("S"));
    // The copies come from sending the run of pages twice. The printer's own count has to stay at
    // 1, or the copies would be multiplied.
    EXPECT_EQ(programPrinter().copyCount(), 1);
    // Rules beside columns 2 and 3 of page 2; page 3 has one column.
    EXPECT_EQ(rec.of(Drawn::Rect).size(), 4u);

    // The current page only, three times.
    script.printer(QStringLiteral("Print"), 3);
    form->PrintBut_Click(0);
    EXPECT_EQ(rec.documentsEnded(), 2);
    // Page and document totals add up over both jobs, but printedPage counts within the latest
    // one: its page 3 is now the third copy of page 1.
    EXPECT_EQ(rec.pagesPrinted(), 4 + 3);
    EXPECT_EQ(printedPage(rec, 3), shown[0]);
    EXPECT_EQ(gPrintCopies, 3);
}

TEST_F(PrintRosterTest, CancelPrintsNothingAndAFailingPrinterIsToldOnce)
{
    addNumbered(40);
    PrinterRecorder printer;
    kbtest::DialogScript script;
    auto form = open();
    script.cancel(QStringLiteral("Print"));
    form->PrintBut_Click(1);
    // Not a single call may reach the printer after a cancel, not even one that opens a document.
    EXPECT_EQ(printer.recording().calls(), 0);
    EXPECT_EQ(form->CurPage, 1);

    // Breaks the job partway, at the fifth call. The document must then be killed and not ended,
    // and PrintTarget must return to "S" so that later drawing goes to the preview.
    printer.recording().failOnCall(5, Error(75, QStringLiteral("Disk full"), QStringLiteral("Printer")));
    script.printer(QStringLiteral("Print"));
    script.msgBox(QStringLiteral("PrintRoster PrintRost, printing problem."));
    form->PrintBut_Click(1);
    EXPECT_EQ(printer.recording().documentsKilled(), 1);
    EXPECT_EQ(printer.recording().documentsEnded(), 0);
    EXPECT_FALSE(printer.recording().inDocument());
    EXPECT_EQ(form->PrintTarget, QStringLiteral("S"));
    // The preview shows a drawn page again.
    EXPECT_FALSE(texts(previewPage(*form)).isEmpty());
}

TEST_F(PrintRosterTest, WithoutAPrinterTheJobTellsTheMissingPrinter)
{
    addNumbered(5);
    // A PdfPrinter with a null path stands for a machine without a printer. The print dialog is
    // still answered, and the message comes only when the job starts.
    PdfPrinter none {QString()};
    kbtest::DialogScript script;
    auto form = open();
    script.printer(QStringLiteral("Print"));
    script.msgBox(QStringLiteral("Cannot find Windows default printer."));
    form->PrintBut_Click(0);
    EXPECT_FALSE(Printer().InDocument());
}

TEST_F(PrintRosterTest, PrintsARosterTableToAPdfFile)
{
    addNumbered(30);
    const QString pdf = path(QStringLiteral("roster.pdf"));
    PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    auto form = open();
    form->CKHeader->setChecked(true);
    form->chkHeadLine->setChecked(true);
    form->CKFooter->setChecked(true);
    form->FooterBox->setText(QStringLiteral("Printed for the watch"));
    form->chkColSep->setChecked(true);
    // Redraws from page 1 with the options just set, so the print to the end below covers the
    // whole roster.
    form->ShowPage1();
    script.printer(QStringLiteral("Print"));
    form->PrintBut_Click(1);
    // Fatal on failure, because all the checks after it read this file.
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(kbtest::pdfPages(pdf), 2);
    const QString text = kbtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Gullwing Sound")));
    EXPECT_TRUE(text.contains(QStringLiteral("Member001, Pat")));
    // Entry 28 lies beyond the 27 a table page can hold, so finding it shows that the text of the
    // second page was written as well.
    EXPECT_TRUE(text.contains(QStringLiteral("Member028, Pat")));
    EXPECT_TRUE(text.contains(QStringLiteral("Printed for the watch")));
    const QString png = path(QStringLiteral("page"));
    const QImage page = pdfPage(pdf, 1, 60, png);
    ASSERT_FALSE(page.isNull());
    kbtest::keepShot(page, QStringLiteral("printroster-pdf-page1"));
}

TEST_F(PrintRosterTest, CloseHidesAndUnloadKeepsTheTextsForTheNextOpening)
{
    addNumbered(3);
    // Given a value beforehand so that the check after the block proves it was cleared.
    gFormResult = QStringLiteral("tags");
    {
        kbtest::DialogScript script;
        auto form = open();
        form->show();
        form->FooterBox->setText(QStringLiteral("Next meeting"));
        // Called by hand because setText does not move the focus, so no focus event would pass the
        // new text on.
        form->FooterBox_LostFocus();
        form->ExitBut_Click();
        EXPECT_FALSE(form->isVisible());
    }
    // The block has ended and the first form is gone, so the footer text found by the second form
    // must have been kept outside it.
    EXPECT_TRUE(gFormResult.isEmpty());
    kbtest::DialogScript script;
    auto form = open();
    EXPECT_EQ(form->FooterBox->text(), QStringLiteral("Next meeting"));
}
