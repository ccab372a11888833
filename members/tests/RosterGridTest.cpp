/*
 * Runs the roster grid form on a test database: each test stores members, opens the form, then
 * reads back cell text, colours, the current row or the caption. Members and the globals that
 * steer the form, such as gUnitName, gSquadFilterNo or gMouseWheel, have to be in place before the
 * form opens, because the fill reads them while it loads. Grid row 0 is the header, so members
 * start at row 1, and rowOf finds a member's row by id. Where a message box is expected, a
 * DialogScript is queued before the call that raises it.
 */
#include "members/RosterGrid.h"
#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "members/MemberFlags.h"
#include "members/tests/MembersFixture.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using namespace kb;
using ::testing::IsEmpty;
using memberstest::MembersTest;

namespace {

class RosterGridTest : public MembersTest {
protected:
    // The grid gives the back colour of its current cell alone, so the cell is made current first
    // and stays so afterwards. Read colours after any check that depends on the current row or
    // column.
    long cellColor(FlexGrid* grid, int row, int col)
    {
        grid->setRow(row);
        grid->setCol(col);
        return grid->CellBackColor();
    }
};

TEST_F(RosterGridTest, FillShowsEachColumnByItsRule)
{
    // Avery carries values that are shown shortened or changed, and a Sposex without a Spouse.
    // Baker carries the counterparts: values that show as blank, a letter in SB_Where without
    // SB_Status, and a spouse with a name.
    const long away = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "B123456"},
        {"MemTypeStat", "ST10"}, {"Grade", "FC"}, {"SB_Status", true}, {"SB_Where", "A"},
        {"Address", "1 Away Rd"}, {"Zip", "12345-0000"}, {"Phone", "000 555-1234"}, {"Birthday", "19650412"},
        {"Tag", true}, {"NickOK", true}, {"Sposex", "M"}});
    const long plain = addMember({{"Last", "Baker"}, {"First", "Bob"}, {"Squadron", "9999"},
        {"SB_Where", "H"}, {"Zip", "99999"}, {"Phone", "0"}, {"Spouse", "Beth"}, {"Sposex", "F"},
        {"Nickname", "Bobby"}, {"NickOK", true}, {"Seascout", true}, {"Wedding", "20010203"}});
    const auto form = open<RosterGrid>();
    FlexGrid* grid = form->Grid;
    const int a = rowOf(grid, away);
    const int b = rowOf(grid, plain);
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" 2 Records "));
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colSquadron), QStringLiteral("Gullwing Sound"));
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colSquadron), QString()) << "no such squadron";
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colName), QStringLiteral("Avery, Ann"));
    // The stored B123456 is expected with a small letter, so the cell's text is not the stored
    // certificate character for character.
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colCert), QStringLiteral("b123456"));
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colTag), QStringLiteral("*"));
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colGrade), QStringLiteral("SN"));
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colDual), QStringLiteral("Y"));
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colSwap), QStringLiteral("A"));
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colDual), QString());
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colSwap), QString())
        << "a letter without the status shows nothing";
    // The stored 12345-0000 loses its tail of zeros, while 99999 shows as an empty cell.
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colZip), QStringLiteral("12345"));
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colZip), QString());
    // An area code of 000 is dropped, so 000 555-1234 shows as 555-1234; a lone 0 shows as
    // nothing.
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colPhone), QStringLiteral("555-1234"));
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colPhone), QString());
    // Dates are stored as year, month, day without separators and shown month first: 19650412
    // becomes 04/12/1965.
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colBirthday), QStringLiteral("04/12/1965"));
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colSpoSex), QString()) << "no spouse, no spouse's sex";
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colSpoSex), QStringLiteral("F"));
    // NickOK is set on both members, so the stored Nickname alone makes the difference between
    // these two cells.
    EXPECT_EQ(grid->TextMatrix(a, RosterGrid::colUseNN), QString()) << "no nickname to use";
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colUseNN), QStringLiteral("Y"));
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colSeascout), QStringLiteral("Y"));
    EXPECT_EQ(grid->TextMatrix(b, RosterGrid::colWedding), QStringLiteral("02/03/2001"));
    EXPECT_EQ(grid->TextMatrix(0, RosterGrid::colSwap), QStringLiteral("Swap"));
    EXPECT_EQ(grid->TextMatrix(0, RosterGrid::colUseNN), QStringLiteral("Use NN"));
    EXPECT_EQ(grid->TextMatrix(0, RosterGrid::colAddress), QStringLiteral("Address"));
    EXPECT_EQ(grid->ColWidth(0), 0);
    // At the main window's start width, which the grid windows take.
    form->resize(1024, 730);
    // The resize has to be worked through by the event loop before the picture is taken and the
    // layout is measured.
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("roster-grid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    // Each column from colDual to colPhone is tested, so a mark that covers just part of the run
    // fails; the column number in the message tells where.
    for (int c = RosterGrid::colDual; c <= RosterGrid::colPhone; ++c) {
        EXPECT_EQ(cellColor(grid, a, c), gColorCellMark) << c;
        EXPECT_EQ(cellColor(grid, b, c), 0) << c;
    }
    EXPECT_EQ(cellColor(grid, 0, RosterGrid::colRank), gColorCellPink);
    EXPECT_EQ(cellColor(grid, 0, RosterGrid::colWedding), gColorCellYellow);
    EXPECT_EQ(cellColor(grid, 0, RosterGrid::colCity), gColorCellGreen);
}

// The fill shows its count in the caption a few times a second, not at every
// row; the last count it shows is the exact one, before the database's name.
TEST_F(RosterGridTest, TheLoadingCaptionEndsAtTheExactCount)
{
    // Three members end at a count of 4, which is the number of grid rows with the header
    // included.
    for (int i = 0; i < 3; ++i)
        addMember({{"Last", QStringLiteral("Member%1").arg(i)}, {"First", "Ann"}});
    // The form is built by hand here because the listener must be connected before Form_Activate
    // runs the fill; with open the captions would already have gone by.
    RosterGrid form;
    form.resize(1200, 600);
    form.show();
    QStringList captions;
    QObject::connect(&form, &QWidget::windowTitleChanged, [&](const QString& title) { captions << title; });
    form.Form_Activate();
    // Guards the indexing below: the test needs the opening caption, the last count and the final
    // caption, and size() - 2 must be a valid index.
    ASSERT_GE(captions.size(), 3);
    EXPECT_EQ(captions.first(), QStringLiteral("Loading Grid "));
    EXPECT_EQ(captions[captions.size() - 2], QStringLiteral("Loading Grid  4"));
    EXPECT_FALSE(captions.last().startsWith(QLatin1String("Loading"))) << qPrintable(captions.last());
}

TEST_F(RosterGridTest, ADistrictWithASquadronChosenListsOnlyThatSquadron)
{
    addMember({{"Last", "Avery"}, {"Squadron", "412"}});
    const long tern = addMember({{"Last", "Baker"}, {"Squadron", "418"}});
    gUnitName = QStringLiteral("District");
    // Both members are stored, in squadrons 412 and 418, so a fill that ignored the filter would
    // give 3 rows instead of the header and one member.
    gSquadFilterNo = 418;
    const auto form = open<RosterGrid>();
    ASSERT_EQ(form->Grid->Rows(), 2);
    EXPECT_EQ(rowOf(form->Grid, tern), 1);
    EXPECT_EQ(form->Grid->TextMatrix(1, RosterGrid::colSquadron), QStringLiteral("Tern Harbor"));
}

// The squadron column finds its name by the stored text's number as Val
// reads it: blanks and leading zeros apart, up to the first other character.
TEST_F(RosterGridTest, TheSquadronIsNamedByTheNumberItsTextBeginsWith)
{
    // Each pair is the stored text and the name expected for it. "4 18" still reads as 418 because
    // a blank inside the number is skipped, "418x" stops at the x, and "41" is a number that no
    // squadron has. "x418" and the empty text hold no leading number, so the cell stays blank.
    const std::pair<const char*, const char*> cases[] = {{"418", "Tern Harbor"}, {" 418", "Tern Harbor"},
        {"0418", "Tern Harbor"}, {"4 18", "Tern Harbor"}, {"418x", "Tern Harbor"}, {"41", ""}, {"x418", ""},
        {"", ""}};
    std::vector<std::pair<long, QString>> members;
    // The added bar keeps the last name from being empty when the stored text is. The id is kept
    // with the expected name, so the order in which the rows sort does not matter.
    for (const auto& [stored, name] : cases)
        members.emplace_back(addMember({{"Last", QLatin1String(stored) + QStringLiteral("|")},
                                 {"Squadron", QLatin1String(stored)}}),
            QLatin1String(name));
    const auto form = open<RosterGrid>();
    for (const auto& [id, name] : members)
        EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, id), RosterGrid::colSquadron), name) << id;
}

TEST_F(RosterGridTest, AnEmptySelectionIsToldAndTheRosterCloses)
{
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No records in this selection."));
    const auto form = open<RosterGrid>();
    // The form object outlives its unloading, which is why its flags can still be read here.
    EXPECT_TRUE(form->Unloaded);
    EXPECT_FALSE(form->isVisible());
    EXPECT_THROW(gDB->OpenRecordset(QStringLiteral("Members")), Error) << "the databases close with the form";
}

TEST_F(RosterGridTest, AShortFieldDictionaryEndsTheLoadWithTheErrorBox)
{
    addMember({{"Last", "Avery"}});
    // Removing the dictionary rows of one grid location leaves too few columns for the grid. The
    // member added above makes sure that an empty selection is not what closes the form.
    exec(QStringLiteral("DELETE FROM FieldNames WHERE GridLocation = 'Roster2'"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Roster grid, form load"));
    const auto form = open<RosterGrid>();
    EXPECT_TRUE(script.seen().at(0).text.contains(QStringLiteral("fewer than 21 columns")));
    EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Keelbook General error"));
    EXPECT_TRUE(form->Unloaded);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RosterGridTest, HeaderRightClicksSortDownThenUpAndRowOneIsItsOwnMember)
{
    const long adams = addMember({{"Last", "Adams"}, {"City", "Old"}});
    const long baker = addMember({{"Last", "Baker"}, {"City", "Old"}});
    const long clark = addMember({{"Last", "Clark"}, {"City", "Old"}});
    const auto form = open<RosterGrid>();
    FlexGrid* grid = form->Grid;
    ASSERT_EQ(grid->Row(), 1);
    ASSERT_EQ(gMemID, adams);
    // The current column is City while the Name header is clicked, so the sort has to follow the
    // clicked header and not the current column.
    grid->setCol(RosterGrid::colCity);

    rightClickHeader(grid, RosterGrid::colName);
    EXPECT_EQ(rowOf(grid, clark), 1) << "the first sort runs Z to A";
    // MemIDs maps grid rows to members and must be reordered with the rows. Row 1 was Adams and is
    // now Clark; with a stale map the edit below would go to Adams.
    EXPECT_EQ(form->State.MemIDs[1], clark);
    // Row 1 was current before the sort too: its new member is the one edited.
    EXPECT_EQ(gMemID, clark);
    grid->setCol(RosterGrid::colCity);
    // The first Return opens the edit box on the current cell, and the second one, sent to the box
    // itself, stores the text.
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    form->EditText->setText(QStringLiteral("Newtown"));
    press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(column(clark, QStringLiteral("City")).toString().trimmed(), QStringLiteral("Newtown"));
    EXPECT_EQ(column(adams, QStringLiteral("City")).toString().trimmed(), QStringLiteral("Old"));

    rightClickHeader(grid, RosterGrid::colName);
    EXPECT_EQ(rowOf(grid, adams), 1) << "the same header again sorts A to Z";
    EXPECT_EQ(rowOf(grid, baker), 2);
    grid->setCol(RosterGrid::colCity);
    // Column 0 has no width, so half of column 1's width falls inside column 1, and 3 pixels down
    // is within the header row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(toPixelsX(grid->ColWidth(1) / 2), 3));
    EXPECT_EQ(rowOf(grid, adams), 1) << "left clicks never sort";
}

TEST_F(RosterGridTest, TheFindBoxScrollsToTheNameAndAClickEmptiesIt)
{
    for (const char* last : {"Adams", "Baker", "Clark", "Smith", "Smythe"})
        addMember({{"Last", last}});
    // The extra rows make the grid long enough to scroll row 4 to the top. By name the order is
    // Adams, Baker, Clark, Smith, so "sm" stops at 4, the first match, whatever its case.
    addSailors(60, QStringLiteral("Young"));
    const auto form = open<RosterGrid>();
    form->txtFind->setText(QStringLiteral("sm"));
    EXPECT_EQ(form->Grid->TopRow(), 4);
    EXPECT_EQ(form->Grid->Row(), 1) << "the current row stays";
    form->txtFind_Click();
    EXPECT_EQ(form->txtFind->text(), QString());
    EXPECT_EQ(form->Grid->TopRow(), 1);
}

TEST_F(RosterGridTest, ClosingKeepsTheTopRowAndUnloads)
{
    addSailors(40, QStringLiteral("Sailor"));
    auto form = open<RosterGrid>();
    form->Grid->setTopRow(12);
    form->cmdClose_Click();
    EXPECT_EQ(gGridTopRow, 12);
    EXPECT_TRUE(form->Unloaded);
    // The first form is destroyed before the second opens, so the row is carried over by
    // gGridTopRow and not by the widget.
    form.reset();
    form = open<RosterGrid>();
    EXPECT_EQ(form->Grid->TopRow(), 12);
}

TEST_F(RosterGridTest, TheWheelSettingLeavesScrollingToTheHook)
{
    addSailors(60, QStringLiteral("Sailor"));
    gMouseWheel = true;
    const auto form = open<RosterGrid>();
    EXPECT_FALSE(form->Grid->WheelScrolling());
    // A delta of -120 is one notch towards the user. From top row 1 it must end at 4; if the grid
    // also scrolled by itself, it would go further.
    QWheelEvent turn(QPointF(50, 50), form->Grid->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Grid->viewport(), &turn);
    EXPECT_EQ(form->Grid->TopRow(), 4) << "three rows a notch, through the form's MouseWheel";
}

TEST_F(RosterGridTest, ToolsPopupHidesItemsByTheDatabaseAndView)
{
    addMember({{"Last", "Avery"}});
    gOmitAffiliates = true;
    auto form = open<RosterGrid>();
    EXPECT_FALSE(form->mnuOptionsRNA->isVisible());
    EXPECT_FALSE(form->mnuSQrank2HQrank->isVisible());
    EXPECT_FALSE(form->cmdAffil->isEnabled());
    // The old form goes first, and the globals change before the next one is opened, since the
    // menus and buttons are checked as each opening leaves them.
    form.reset();
    gOmitAffiliates = false;
    gDistrictDirectory = true;
    gUnitName = QStringLiteral("MM Only");
    form = open<RosterGrid>();
    EXPECT_TRUE(form->mnuOptionsRNA->isVisible());
    EXPECT_TRUE(form->mnuSQrank2HQrank->isVisible());
    // Asks for the button's own state relative to the form, which does not depend on the form
    // being on the screen.
    EXPECT_FALSE(form->cmdBDU->isVisibleTo(form.get()));
    EXPECT_EQ(form->cmdAffil->text(), QStringLiteral("Members"));
}

} // namespace
