/*
 * Drives the editor for one member's fields through its buttons, keys and grid, and checks both
 * what it shows and what reaches the Members table. A test usually adds members, points the global
 * gMemID at one of them and opens the roster before the editor, because the editor works over the
 * roster's selection. Button1[5] then opens a field, the closing keys carry its text into the grid
 * and move to a neighbouring row, and Button1[6] stores the edits. The tests that follow the
 * keyboard focus activate the window first, as Qt reports a focus widget only for an active
 * window.
 */
#include "members/BDUfields.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MemberRecord.h"
#include "members/RosterGrid.h"
#include "members/tests/MembersFixture.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using memberstest::MembersTest;

namespace {

// Holds the roster for the length of a test. The editor is a local of the test body, so it is
// destroyed before the fixture and never outlives the roster it was opened over.
class BDUfieldsTest : public MembersTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that the unit number set after it is the one in force.
        // The last test relies on it: its only member belongs to unit 77, so unit 412 has none.
        MembersTest::SetUp();
        gSquadNo = 412;
    }
    // The editor as the roster's Members button opens it: over the roster's
    // selection, on the roster's current member.
    std::unique_ptr<BDUfields> openEditor()
    {
        roster = open<RosterGrid>();
        auto form = std::make_unique<BDUfields>();
        form->show();
        return form;
    }
    // Column 0 of the grid holds the captions and column 1 the values. Row 0 is the heading with
    // the member's name and certificate, and the fields run from kFirstRow (2) to kLastRow (29).
    static QString value(BDUfields* form, int row) { return form->Grid->TextMatrix(row, 1); }
    // Types into the open edit box and presses a key that closes it.
    static void enter(BDUfields* form, const QString& text, int key = Qt::Key_Return,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The text is set in one go, without key presses, so a row's filter for single keys does
        // not see it. Tests of that filter use press, type or QTest::keyClicks instead.
        form->EditText->setText(text);
        // As the keyboard gives it: Enter comes with its "\r" text.
        QTest::keyClick(form->EditText, Qt::Key(key), modifiers);
    }
    std::unique_ptr<RosterGrid> roster;
};

// Stored values and shown values differ by row. The date 19650412 shows as 04/12/1965, a phone of
// zeros (row 9) and a cell phone with too few digits (row 14) show as empty, and a number already
// in the grid's form, 212 555-9876, is shown unchanged.
TEST_F(BDUfieldsTest, ShowsEachFieldByItsRule)
{
    const long ann = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "A123456"}, {"Memsex", "F"},
        {"Phone", "000 000-0000"}, {"CellPhone", "(212)555-12"}, {"BusPhone", "212 555-9876"},
        {"Birthday", "19650412"}, {"NickOK", true}, {"mmsinum", 0}, {"SB_Status", true}, {"SB_Where", "A"},
        {"BDUchange", true}});
    addMember({{"Last", "Baker"}, {"OtherMember", "Family"}});
    gMemID = ann;
    const auto form = openEditor();
    kbtest::grabShot(*form, QStringLiteral("bdu-fields"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    EXPECT_EQ(form->Grid->TextMatrix(0, 0), QStringLiteral("Avery, Ann"));
    EXPECT_EQ(form->Grid->TextMatrix(0, 1), QStringLiteral("A123456"));
    EXPECT_EQ(form->Grid->TextMatrix(1, 1), QStringLiteral("RECORD CONTENT"));
    EXPECT_EQ(form->Grid->TextMatrix(14, 0), QStringLiteral("Cell Phone"));
    const struct {
        int row;
        const char* shown;
    } cases[] = {{2, "F"}, {8, "04/12/1965"}, {9, ""}, {10, "212 555-9876"}, {14, ""}, {24, "Y"}, {25, ""},
        {26, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(value(form.get(), c.row), QString::fromLatin1(c.shown)) << c.row;
    // The label joins two columns: SB_Status is set, and SB_Where holds A, which gives the Away
    // part.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Dual Address Away"));
    EXPECT_FALSE(form->Button1[9]->isEnabled()) << "already marked";
    EXPECT_EQ(form->Button1[8]->text(), QStringLiteral("Find A"));
    EXPECT_GT(form->Combo4->count(), 0);
}

TEST_F(BDUfieldsTest, NavigationStopsAtTheEndsAndFindStaysWhenNothingFollows)
{
    const long ann = addMember({{"Last", "Avery"}});
    const long mia = addMember({{"Last", "Moss"}});
    const long nat = addMember({{"Last", "Nash"}});
    // Zed is an affiliate, not a member, and must stay out of the editor's reach. If it were
    // counted, Next on Nash would move to it, and the search from Y below would find it.
    addMember({{"Last", "Zed"}, {"OtherMember", "Family"}});
    gMemID = mia;
    const auto form = openEditor();
    EXPECT_EQ(form->Grid->TextMatrix(0, 0), QStringLiteral("Moss, "));
    // From Moss, button 4 jumps to the last member, Nash, where Next (2) has nowhere to go. Button
    // 1 then jumps to the first, Avery, where Prior (3) has nowhere to go. Neither end wraps
    // round, unlike the walk through the fields.
    form->Button1_Click(4);
    form->Button1_Click(2);
    EXPECT_EQ(gMemID, nat) << "Next on the last stays";
    form->Button1_Click(1);
    form->Button1_Click(3);
    EXPECT_EQ(gMemID, ann) << "Prior on the first stays";
    // The scroll bar's value is the character code of the letter to look for, and the caption of
    // the Find button follows it. Find M stops at Moss, the first member whose name is not before
    // M.
    form->HScroll1->setValue('M');
    EXPECT_EQ(form->Button1[8]->text(), QStringLiteral("Find M"));
    form->Button1_Click(8);
    EXPECT_EQ(gMemID, mia);
    form->HScroll1->setValue('Y');
    form->Button1_Click(8);
    EXPECT_EQ(gMemID, mia) << "nothing after Y: the member stays";
}

TEST_F(BDUfieldsTest, TheWalkCyclesAndChecksOnlyWhatIsTyped)
{
    const long ann = addMember({{"Last", "Avery"}, {"Memsex", "F"}, {"Squad2", "Old"}});
    gMemID = ann;
    const auto form = openEditor();
    // The walk starts on the grid's current row, so the row is chosen before button 5 opens the
    // editor. Until the edit is ended, button 0, which leaves the editor, is disabled.
    form->Grid->setRow(BDUfields::kFirstRow);
    form->Button1_Click(5);
    ASSERT_TRUE(form->EditText->isVisible());
    EXPECT_FALSE(form->Button1[0]->isEnabled());
    enter(form.get(), QStringLiteral("M"), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(form->Grid->Row(), BDUfields::kLastRow) << "Shift+Enter on the first field opens the last";
    EXPECT_EQ(value(form.get(), 2), QStringLiteral("M"));
    // Escape drops the typed text but still moves on, and from row 29 the next row is row 2 again.
    // The walk is a ring in both directions.
    enter(form.get(), QStringLiteral("New"), Qt::Key_Escape);
    EXPECT_EQ(value(form.get(), 29), QStringLiteral("Old")) << "Escape keeps the cell";
    EXPECT_EQ(form->Grid->Row(), BDUfields::kFirstRow);
    // Typed keys pass the row's filter and check.
    press(form->EditText, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(form->EditText->text(), QString()) << "only F or M";
    // A small f arrives as a capital F: the filter converts a letter it accepts and drops one it
    // does not.
    press(form->EditText, Qt::Key_F, QStringLiteral("f"));
    EXPECT_EQ(form->EditText->text(), QStringLiteral("F"));
    form->Grid->setRow(9);
    form->Grid->setCol(1);
    // 13 is the code of the Enter key. Enter on a value cell opens its editor just as button 5
    // does. The ten digits 2125550199 are typed bare and become 212 555-0199 when the box closes,
    // and the walk moves on to row 10.
    int key = 13;
    form->Grid_KeyPress(key);
    type(form->EditText, QStringLiteral("2125550199"));
    enter(form.get(), form->EditText->text());
    EXPECT_EQ(value(form.get(), 9), QStringLiteral("212 555-0199"));
    EXPECT_EQ(form->Grid->Row(), 10);
}

// The rank row walked with the keyboard alone: a rank found by its first
// letter and closed with Enter or Tab stays in the rank row; the nickname row
// after it opens on its own value.
TEST_F(BDUfieldsTest, TheRankListTakesWhatIsTypedAndOnlyItsRowDoes)
{
    const long ann = addMember({{"Last", "Avery"}, {"Nickname", "Annie"}});
    // The roster is opened once and each pass makes a new editor over it, so openEditor, which
    // would open the roster again, is not used here.
    roster = open<RosterGrid>();
    for (const Qt::Key closing : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(closing == Qt::Key_Return ? "Enter" : "Tab");
        // The first pass leaves Cdr stored. Without this reset the second pass would open on Cdr,
        // and finding Cdr at its end would prove nothing about the Tab key.
        exec(QStringLiteral("UPDATE Members SET SquadRank = 'Lt' WHERE Mem_ID = %1").arg(ann));
        gMemID = ann;
        const auto form = std::make_unique<BDUfields>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Grid->setRow(BDUfields::kRankRow);
        QTest::mouseClick(form->Button1[5], Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), form->Combo4);
        EXPECT_EQ(form->Combo4->currentText(), QStringLiteral("Lt"));
        // The focus widget is asked for again before each key, so a key goes where a person's key
        // would go. If typing the letter moved the focus off the list, the closing key would miss
        // the list and the checks below would fail.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("C"));
        QTest::keyClick(QApplication::focusWidget(), closing);
        EXPECT_EQ(value(form.get(), BDUfields::kRankRow), QStringLiteral("Cdr"));
        EXPECT_EQ(QApplication::focusWidget(), form->EditText);
        EXPECT_EQ(form->EditText->text(), QStringLiteral("Annie"));
        // The nickname box is still open when the edits are stored. Both columns are checked, so a
        // rank that slipped into the nickname, or a nickname that slipped into the rank, would be
        // noticed.
        QTest::mouseClick(form->Button1[6], Qt::LeftButton);
        EXPECT_EQ(column(ann, "SquadRank").toString().trimmed(), QStringLiteral("Cdr"));
        EXPECT_EQ(column(ann, "Nickname").toString().trimmed(), QStringLiteral("Annie"));
    }
}

// A member with every field filled as a roster import stores them, and one
// with values the rows would rebuild differently: a four-digit zip, a birth
// date of blanks, phones of zeros, a call sign in lower case, a rank the
// list lacks (it opens on its first rank).
const QVariantMap kFullMember {{"Last", "Dunmore"}, {"First", "Dale"}, {"Cert", "D100010"}, {"Memsex", "M"},
    {"Address", "12 Quay St"}, {"Address2", "Apt 4"}, {"City", "Harbor Town"}, {"State", "MS"},
    {"Zip", "25255-0000"}, {"Birthday", "19670126"}, {"Phone", "228 555-0122"}, {"BusPhone", "228 555-0199"},
    {"BusExt", "12"}, {"Phonetag", "Y"}, {"Fax", "000 000-0000"}, {"CellPhone", "228 555-0177"},
    {"Email", "dale@example.org"}, {"BoatType", "Sloop"}, {"BoatName", "Wren"}, {"BoatPort", "Biloxi"},
    {"Spouse", "Dana"}, {"Sposex", "F"}, {"SpoCert", "D100011"}, {"SquadRank", "Lt"}, {"Nickname", "Skip"},
    {"NickOK", true}, {"Seascout", false}, {"mmsinum", 366123456}, {"CallSign", "W1AW"}, {"Squad1", "Gullwing"},
    {"Squad2", "Other"}};
const QVariantMap kOddMember {{"Last", "Oddie"}, {"Zip", "2525"}, {"Birthday", "        "},
    {"Phone", "000 000-0000"}, {"CellPhone", "000 000-0000"}, {"CallSign", "k2ab"}, {"SquadRank", "Xyz"}};

// Rows 2 to 29 walked with the keyboard alone, each key sent to the widget
// that has the focus, as a person presses them. A zip, date or phone row
// opens as its bare digits, however the focus moved.
void walk(BDUfields* form, Qt::Key closing, Qt::KeyboardModifiers modifiers, int presses)
{
    // The pattern also matches an empty text, which is what a row without a usable number may open
    // with.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    for (int i = 0; i < presses; ++i) {
        // The walk passes between the edit box and the rank list, so the target of the key is
        // looked up on each press. A failing ASSERT in this helper ends only the walk; the calling
        // test goes on with its own checks.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, closing, modifiers);
        // EditRow is read after the key press, so it names the row that has just opened. Row 7 is
        // the zip, row 8 the birth date and the other four are phone numbers. The rank row is not
        // in the list, as it does not use the edit box.
        const int row = form->EditRow;
        if (row == 7 || row == 8 || row == 9 || row == 10 || row == 13 || row == 14) {
            ASSERT_TRUE(digits.match(form->EditText->text()).hasMatch())
                << "row " << row << ": " << form->EditText->text().toStdString();
        }
    }
}

// Opening and closing a field rebuilds its text by the row's rule, and a rebuilt value may differ
// from the stored one. The test makes sure that such a difference alone never counts as an edit,
// in either direction of the walk and with either key.
TEST_F(BDUfieldsTest, AWalkWithNothingTypedStoresTheRecordAsItWas)
{
    const long dale = addMember(kFullMember);
    const long odd = addMember(kOddMember);
    roster = open<RosterGrid>();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    } walks[] = {{Qt::Key_Tab, Qt::NoModifier, "Tab"}, {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        {Qt::Key_Return, Qt::NoModifier, "Enter"}, {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter"}};
    for (const long member : {dale, odd}) {
        // One snapshot serves all four walks of a member. A walk that wrote something would
        // therefore fail its own check and also be seen in the ones after it.
        const QStringList before = storedRow(member);
        for (const auto& w : walks) {
            SCOPED_TRACE(std::string(w.name) + (member == dale ? " full" : " odd"));
            gMemID = member;
            // The flag is global and would keep a value set earlier, so it is cleared before each
            // walk to show what this walk alone does.
            gDBchanged = false;
            const auto form = std::make_unique<BDUfields>();
            form->show();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QStringList shown;
            for (int row = BDUfields::kFirstRow; row <= BDUfields::kLastRow; ++row)
                shown << value(form.get(), row);
            QTest::mouseClick(form->Button1[5], Qt::LeftButton);
            // Twice round, and a few rows more.
            walk(form.get(), w.key, w.modifiers, 2 * 28 + 5);
            for (int row = BDUfields::kFirstRow; row <= BDUfields::kLastRow; ++row)
                EXPECT_EQ(value(form.get(), row), shown[row - BDUfields::kFirstRow]) << "row " << row;
            QTest::mouseClick(form->Button1[6], Qt::LeftButton);
            EXPECT_FALSE(form->Wrote);
            EXPECT_FALSE(gDBchanged);
            EXPECT_EQ(storedRow(member), before);
        }
    }
}

// A value retyped on the walk is stored, completed by its row's rule, and
// only that value changes.
TEST_F(BDUfieldsTest, AValueRetypedOnTheWalkIsStored)
{
    const long dale = addMember(kFullMember);
    roster = open<RosterGrid>();
    gMemID = dale;
    const auto form = std::make_unique<BDUfields>();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QStringList before = storedRow(dale);
    QTest::mouseClick(form->Button1[5], Qt::LeftButton);
    // Each entry shows a completion rule. 981011234 gains its hyphen, 07041976 is typed month
    // first and stored year first as 19760704, and 5550188 has no area code and is stored with 000
    // in its place. The entries must stay in rising row order, because the walk between them only
    // goes forward and a negative number of presses would do nothing.
    const struct {
        int row;
        const char* typed;
        const char* column;
        const char* stored;
    } retyped[] = {{7, "981011234", "Zip", "98101-1234"}, {8, "07041976", "Birthday", "19760704"},
        {9, "2125550100", "Phone", "212 555-0100"}, {14, "5550188", "CellPhone", "000 555-0188"},
        {23, "Dee", "Nickname", "Dee"}};
    int at = BDUfields::kFirstRow;
    for (const auto& r : retyped) {
        // The number of Tabs is the distance to the next row: five from row 2 to row 7, one each
        // to rows 8 and 9, five to row 14 and nine to row 23.
        walk(form.get(), Qt::Key_Tab, Qt::NoModifier, r.row - at);
        at = r.row;
        ASSERT_EQ(QApplication::focusWidget(), form->EditText) << r.row;
        // Selecting the old text first makes the typed text replace it rather than add to it.
        form->EditText->selectAll();
        QTest::keyClicks(form->EditText, QString::fromLatin1(r.typed));
    }
    // From row 23 this is 28 + 29 - 23 = 34 Tabs: six to the last row and then one full round.
    // Every retyped row is thus opened and closed once more before storing, and its new value must
    // survive that.
    walk(form.get(), Qt::Key_Tab, Qt::NoModifier, 28 + BDUfields::kLastRow - at);
    QTest::mouseClick(form->Button1[6], Qt::LeftButton);
    QStringList changed {QStringLiteral("BDUchange")};
    for (const auto& r : retyped) {
        EXPECT_EQ(column(dale, r.column).toString().trimmed(), QString::fromLatin1(r.stored)) << r.column;
        changed << QString::fromLatin1(r.column);
    }
    EXPECT_TRUE(column(dale, "BDUchange").toBool()) << "marked for the upload";
    // A stored row is a list of texts of the form name=value. The part before the first equals
    // sign is the column name, and the columns that were meant to change are taken out before the
    // two lists are compared.
    const auto others = [&](QStringList row) {
        row.removeIf([&](const QString& f) { return changed.contains(f.section(u'=', 0, 0)); });
        return row;
    };
    EXPECT_EQ(others(storedRow(dale)), others(before)) << "nothing else changes";
}

// Escape walks on through rows below the dialog's first view: each editor
// opens over its own cell, in view, the grid scrolled along.
TEST_F(BDUfieldsTest, TheWalkBringsEachRowIntoView)
{
    gMemID = addMember(kFullMember);
    roster = open<RosterGrid>();
    const auto form = std::make_unique<BDUfields>();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // If every row fitted into the window, nothing would have to scroll and the checks below would
    // pass without testing anything.
    ASSERT_FALSE(form->Grid->RowIsVisible(BDUfields::kLastRow)) << "the rows reach below the dialog";
    QTest::mouseClick(form->Button1[5], Qt::LeftButton);
    // The viewport's rectangle is moved into the form's coordinates, so that it can be compared
    // with the positions of the editors laid over the grid.
    const QRect view(form->Grid->viewport()->mapTo(form.get(), QPoint(0, 0)), form->Grid->viewport()->size());
    for (int row = BDUfields::kFirstRow; row <= BDUfields::kLastRow; ++row) {
        ASSERT_EQ(form->Grid->Row(), row);
        // The rank row alone is edited in a list; every other row shares the one edit box.
        QWidget* editor = row == BDUfields::kRankRow ? static_cast<QWidget*>(form->Combo4) : form->EditText;
        ASSERT_TRUE(editor->isVisible()) << row;
        ASSERT_EQ(QApplication::focusWidget(), editor) << row;
        // The cell the editor lies over, as tall as the cell.
        const QRect cell(editor->pos(), QSize(editor->width(), form->EditText->height()));
        EXPECT_TRUE(view.contains(cell)) << "row " << row << " at " << cell.y() << ", view to " << view.bottom();
        EXPECT_TRUE(form->rect().contains(editor->geometry())) << "row " << row;
        if (row == BDUfields::kRankRow || row == BDUfields::kLastRow)
            kbtest::grabShot(*form, QStringLiteral("bdu-fields-walk-row%1").arg(row));
        // Escape moves on from an edit box; the rank list moves on with Tab.
        QTest::keyClick(editor, row == BDUfields::kRankRow ? Qt::Key_Tab : Qt::Key_Escape);
    }
    EXPECT_EQ(form->Grid->Row(), BDUfields::kFirstRow);
}

// Tracking decides only whether the member is marked for the upload, not whether the edits are
// stored. With gUpdater off, the zip and the address must still reach the table while BDUchange
// stays false.
TEST_F(BDUfieldsTest, OkWritesTheEditsWhetherOrNotChangesAreTracked)
{
    const long ann = addMember({{"Last", "Avery"}, {"Zip", "12345-0000"}});
    gMemID = ann;
    gUpdater = false;
    const auto form = openEditor();
    // Accepting without a change writes nothing.
    form->Button1_Click(5);
    form->Button1_Click(6);
    EXPECT_FALSE(form->Wrote);
    EXPECT_FALSE(gDBchanged);

    // The zip is closed with Enter and is already in the grid when the edits are stored. Five
    // digits are enough: 98765 is completed to 98765-0000.
    form->Grid->setRow(7);
    form->Button1_Click(5);
    enter(form.get(), QStringLiteral("98765"));
    form->Grid->setRow(3);
    form->Grid->setCol(1);
    int key = 13;
    form->Grid_KeyPress(key);
    form->EditText->setText(QStringLiteral("1 Harbour Rd"));
    // A click on another cell does not move the open value.
    form->Grid->setRow(5);
    // The address box is still open at this point, so storing has to take its text first. The text
    // belongs to row 3, where the box was opened, and not to row 5, where the grid now stands;
    // City staying null shows this.
    form->Button1_Click(6);
    EXPECT_TRUE(form->Wrote);
    EXPECT_EQ(column(ann, "Zip").toString(), QStringLiteral("98765-0000"));
    EXPECT_EQ(column(ann, "Address").toString().trimmed(), QStringLiteral("1 Harbour Rd"));
    EXPECT_TRUE(column(ann, "City").isNull());
    EXPECT_FALSE(column(ann, "BDUchange").toBool()) << "not marked while tracking is off";
    EXPECT_EQ(value(form.get(), 3), QStringLiteral("1 Harbour Rd"));
}

TEST_F(BDUfieldsTest, AMemberTheRosterDoesNotShowIsReadAndWrittenInItsOwnRow)
{
    const long ann = addMember({{"Last", "Avery"}, {"City", "Annapolis"}, {"Tag", true}});
    const long bob = addMember({{"Last", "Baker"}, {"City", "Boston"}});
    // With only tagged members in view the roster holds Avery alone, yet Next in the editor still
    // reaches Baker. A write that went by the roster's current row would land in Avery's record,
    // which is why her City is checked after each write.
    gViewTagged = true;
    gMemID = ann;
    const auto form = openEditor();
    form->Button1_Click(2);
    ASSERT_EQ(gMemID, bob);
    EXPECT_EQ(value(form.get(), 5), QStringLiteral("Boston"));
    form->Grid->setRow(5);
    form->Button1_Click(5);
    enter(form.get(), QStringLiteral("Bath"));
    form->Button1_Click(6);
    EXPECT_EQ(column(bob, "City").toString().trimmed(), QStringLiteral("Bath"));
    EXPECT_EQ(column(ann, "City").toString().trimmed(), QStringLiteral("Annapolis"));

    // A member deleted meanwhile is not written anywhere.
    form->Button1_Click(5);
    enter(form.get(), QStringLiteral("Bristol"));
    // The record is removed behind the editor's back while an edit is waiting. The script is
    // prepared before the button is pressed, because the message comes up during that call.
    exec(QStringLiteral("DELETE FROM Members WHERE Mem_ID = %1").arg(bob));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("no longer in the database"));
    form->Button1_Click(6);
    EXPECT_EQ(column(ann, "City").toString().trimmed(), QStringLiteral("Annapolis"));
}

TEST_F(BDUfieldsTest, MarkIncludesAnUnchangedMemberAndTheRosterRefillsAfterAWrite)
{
    const long ann = addMember({{"Last", "Avery"}});
    gMemID = ann;
    roster = open<RosterGrid>();
    kbtest::DialogScript script;
    // The roster opens the editor as a modal dialog, so the steps inside it are handed over
    // beforehand and run while cmdBDU_Click is still waiting. Button 9 marks the member without
    // any edit and disables itself, and button 0 closes the dialog.
    script.modal(QStringLiteral("BDUfields"), [&](QWidget* w) {
        auto* form = static_cast<BDUfields*>(w);
        EXPECT_TRUE(form->Button1[9]->isEnabled());
        form->Button1_Click(9);
        EXPECT_FALSE(form->Button1[9]->isEnabled());
        form->Button1_Click(0);
    });
    // The city is changed directly in the table after the roster was filled. The roster can show
    // Outside only if it reads the table again once the dialog has closed.
    exec(QStringLiteral("UPDATE Members SET City = 'Outside' WHERE Mem_ID = %1").arg(ann));
    roster->cmdBDU_Click();
    EXPECT_TRUE(column(ann, "BDUchange").toBool());
    EXPECT_EQ(roster->Grid->TextMatrix(1, RosterGrid::colCity), QStringLiteral("Outside")) << "refilled";
}

TEST_F(BDUfieldsTest, AUnitWithoutMembersLeavesOnlyRoster)
{
    addMember({{"Last", "Avery"}, {"Squadron", "77"}});
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No records to edit"));
    // The form is never shown here; the message comes up while it is being constructed, so the
    // script has to exist before this line.
    BDUfields form;
    EXPECT_TRUE(form.Button1[0]->isEnabled());
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(form.Button1[i]->isEnabled()) << i;
}

} // namespace
