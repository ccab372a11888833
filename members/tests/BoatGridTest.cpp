/*
 * Opens the grid of members' boats and checks editing, tagging, sorting and the command that puts
 * a boat name into capitals and takes it back. Two hidden columns carry the state for that
 * command: colRemembered holds the name to go back to, and colCaps tells whether the capitals are
 * in force. The tests follow these columns through edits, refused writes, refreshes and a second
 * opening, and compare them with what is stored. Rows are mostly looked up by member id, since a
 * new member can shift every row below it.
 */
#include "members/BoatGrid.h"
#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "members/MemberFlags.h"
#include "members/tests/MembersFixture.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QAction>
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

class BoatGridTest : public MembersTest {
protected:
    // The trimming makes the comparison independent of blanks that pad a stored text. A null
    // column comes back as an empty text.
    QString stored(long id, const char* field)
    {
        return column(id, QString::fromLatin1(field)).toString().trimmed();
    }
    // The member is found by id, Enter opens the edit box on the cell, and the text is typed key
    // by key so that the grid's own key handling sees it. The second Enter closes the box and
    // stores the value. The box is cleared first, as it opens with the old value. A failing ASSERT
    // leaves only this helper, not the test.
    void edit(BoatGrid* form, long id, int col, const QString& typed)
    {
        goTo(form->Grid, rowOf(form->Grid, id), col);
        press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(form->EditText->isVisible()) << col;
        form->EditText->clear();
        type(form->EditText, typed);
        press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    }
    // A right click on the current row's boat name; true when the
    // capitals popup came up.
    bool rightClickName(BoatGrid* form, int row)
    {
        FlexGrid* grid = form->Grid;
        // The click point is built up in the grid's own units: the widths of the columns before
        // the name, then the header's height and the rows from the first visible one down. 60
        // units to the right and half a row down put it inside the cell. Only the final point is
        // turned into pixels. The grid must not be scrolled sideways, and the row must not lie
        // above the first visible one.
        int left = 0;
        for (int c = 0; c < BoatGrid::colBoatName; ++c)
            left += grid->ColWidth(c);
        int top = grid->RowHeight(0);
        for (int r = grid->TopRow(); r < row; ++r)
            top += grid->RowHeight(r);
        const QPoint at(toPixelsX(left + 60), toPixelsY(top + grid->RowHeight(row) / 2));
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
        // The answer is taken before the menu is hidden, and hiding it keeps an open popup from
        // catching the next test click. The visibility of the single menu entries can still be
        // asked afterwards.
        const bool shown = form->mnuCapital->isVisible();
        form->mnuCapital->hide();
        return shown;
    }
};

TEST_F(BoatGridTest, FillShowsTheBoatsWithHiddenMemoryColumns)
{
    const long id = addMember({{"Last", "Avery"}, {"BoatName", "Sea Breeze"}, {"BoatType", "Sloop"},
        {"BoatPort", "Camden"}, {"BoatOAL", "32"}, {"BoatBerths", "4"}});
    const auto form = open<BoatGrid>();
    FlexGrid* grid = form->Grid;
    ASSERT_EQ(rowOf(grid, id), 1);
    EXPECT_EQ(grid->TextMatrix(0, BoatGrid::colBoatName), QStringLiteral("Boat Name"));
    EXPECT_EQ(grid->TextMatrix(1, BoatGrid::colBoatName), QStringLiteral("Sea Breeze"));
    EXPECT_EQ(grid->TextMatrix(1, BoatGrid::colBerths), QStringLiteral("4"));
    // On filling, the remembered name is the stored one and no capitals are in force. Both columns
    // have width 0, so they carry data with the row without being seen.
    EXPECT_EQ(grid->TextMatrix(1, BoatGrid::colRemembered), QStringLiteral("Sea Breeze"));
    EXPECT_EQ(grid->TextMatrix(1, BoatGrid::colCaps), QStringLiteral("False"));
    EXPECT_EQ(grid->ColWidth(BoatGrid::colRemembered), 0);
    EXPECT_EQ(grid->ColWidth(BoatGrid::colCaps), 0);
    // At the main window's start width, which the grid windows take.
    form->resize(1024, 730);
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("boat-grid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    // The header colours of these two columns differ: the port, whose edit marks a member for the
    // upload, is green, and column 8, whose edit does not, is yellow.
    goTo(grid, 0, BoatGrid::colBoatPort);
    EXPECT_EQ(grid->CellBackColor(), gColorCellGreen);
    goTo(grid, 0, 8);
    EXPECT_EQ(grid->CellBackColor(), gColorCellYellow);
}

TEST_F(BoatGridTest, UploadFieldsOfMembersAreMarkedMeasuresAndAffiliatesAreNot)
{
    const long member = addMember({{"Last", "Avery"}, {"BoatName", "Sea Breeze"}});
    // The affiliate starts with the mark already set, so the last check asks for more than leaving
    // it alone: the mark has to be gone after the edit.
    const long affiliate = addMember({{"Last", "Baker"}, {"OtherMember", "Family"}, {"BDUchange", true}});
    const auto form = open<BoatGrid>();
    // The measure is edited before the port. In the other order the mark would already be set, and
    // it could not be seen that the measure leaves it alone.
    edit(form.get(), member, 8, QStringLiteral("33"));
    EXPECT_EQ(stored(member, "BoatOAL"), QStringLiteral("33"));
    EXPECT_FALSE(column(member, QStringLiteral("BDUchange")).toBool());
    edit(form.get(), member, BoatGrid::colBoatPort, QStringLiteral("Rockland"));
    EXPECT_EQ(stored(member, "BoatPort"), QStringLiteral("Rockland"));
    EXPECT_TRUE(column(member, QStringLiteral("BDUchange")).toBool());
    edit(form.get(), affiliate, BoatGrid::colBoatName, QStringLiteral("Gull"));
    EXPECT_EQ(stored(affiliate, "BoatName"), QStringLiteral("Gull"));
    EXPECT_FALSE(column(affiliate, QStringLiteral("BDUchange")).toBool());
    // An ordinary edit also replaces the remembered name, so a later undo goes back to Gull and
    // not to the name before it.
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, affiliate), BoatGrid::colRemembered),
        QStringLiteral("Gull"));
}

TEST_F(BoatGridTest, ANameIsCutAtItsLengthAndEnterOnTheTagToggles)
{
    const long id = addMember({{"Last", "Avery"}});
    const auto form = open<BoatGrid>();
    goTo(form->Grid, 1, BoatGrid::colBoatName);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    // The thirty-first letter is refused while typing, so the text never grows past 30. Escape
    // then drops it and the stored name stays empty.
    type(form->EditText, QString(31, u'x'));
    EXPECT_EQ(form->EditText->text().size(), 30);
    press(form->EditText, Qt::Key_Escape);
    EXPECT_EQ(stored(id, "BoatName"), QString());

    // The tag cell has no edit box; Enter on it switches the tag and stores it at once. The button
    // and the label follow, the label showing 1 for the one tagged member.
    goTo(form->Grid, 1, MemberGrid::colTag);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(column(id, QStringLiteral("Tag")).toBool());
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("U"));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
}

TEST_F(BoatGridTest, CapitalsAreOfferedOnlyForASmallLetterNameOfTheCurrentRow)
{
    addMember({{"Last", "Adams"}, {"BoatName", "Sea Breeze"}});
    addMember({{"Last", "Baker"}, {"BoatName", "SEA BREEZE"}});
    addMember({{"Last", "Clark"}, {"BoatName", "Aaa"}});
    addMember({{"Last", "Dover"}});
    const auto form = open<BoatGrid>();
    // The members sort by last name, so Adams is in row 1 and Dover in row 4. Row 2 is clicked
    // while row 1 is current, and row 1 only after that. Since nothing has been capitalised yet,
    // the menu offers entry 1 and hides entry 2, the undo.
    goTo(form->Grid, 1, BoatGrid::colBoatName);
    EXPECT_FALSE(rightClickName(form.get(), 2)) << "not the current row";
    EXPECT_TRUE(rightClickName(form.get(), 1));
    EXPECT_TRUE(form->mnuCaps[1]->isVisible());
    EXPECT_FALSE(form->mnuCaps[2]->isVisible());
    // Each row is made current first, so the refusal comes from the name itself: row 2 is already
    // in capitals, row 3 holds the short name Aaa and row 4 has no name.
    for (int row : {2, 3, 4}) {
        goTo(form->Grid, row, BoatGrid::colBoatName);
        EXPECT_FALSE(rightClickName(form.get(), row)) << row;
    }
}

TEST_F(BoatGridTest, AllCapsMarksTheMemberAndUndoCapsRestoresWithoutUnmarking)
{
    const long id = addMember({{"Last", "Avery"}, {"BoatName", "Sea Breeze"}, {"BoatType", "Sloop"},
        {"Squad1", "Old Squad"}, {"Tag", true}});
    const auto form = open<BoatGrid>();
    goTo(form->Grid, 1, BoatGrid::colBoatName);
    form->mnuCaps_Click(1);
    EXPECT_EQ(form->Grid->Text(), QStringLiteral("SEA BREEZE"));
    EXPECT_EQ(stored(id, "BoatName"), QStringLiteral("SEA BREEZE"));
    EXPECT_TRUE(column(id, QStringLiteral("BDUchange")).toBool());
    // The other boat and squad columns and the tag must come through unchanged, which shows that
    // the command writes the name and the mark only.
    EXPECT_EQ(stored(id, "BoatType"), QStringLiteral("Sloop"));
    EXPECT_EQ(stored(id, "Squad1"), QStringLiteral("Old Squad"));
    EXPECT_TRUE(column(id, QStringLiteral("Tag")).toBool());
    // The name has no small letters any more, yet the popup still comes up, because the row's
    // capitals can now be undone.
    EXPECT_TRUE(rightClickName(form.get(), 1));
    EXPECT_TRUE(form->mnuCaps[2]->isVisible());

    // Another change marks the member between the two; the mark must stay.
    edit(form.get(), id, BoatGrid::colBoatPort, QStringLiteral("Camden"));
    goTo(form->Grid, 1, BoatGrid::colBoatName);
    form->mnuCaps_Click(2);
    EXPECT_EQ(stored(id, "BoatName"), QStringLiteral("Sea Breeze"));
    EXPECT_EQ(form->Grid->TextMatrix(1, BoatGrid::colCaps), QStringLiteral("False"));
    EXPECT_TRUE(column(id, QStringLiteral("BDUchange")).toBool());
}

TEST_F(BoatGridTest, ARefusedWriteLeavesTheStoredNameAndItsMemory)
{
    const long id = addMember({{"Last", "Avery"}, {"BoatName", "Sea Breeze"}});
    const auto form = open<BoatGrid>();
    refuseWrites();
    kbtest::DialogScript script;
    // One message is expected for each refused write: the first for the edited name, the second
    // for the capitals.
    script.msgBox(QStringLiteral("DB Control, UpdateDB")).msgBox(QStringLiteral("DB Control, UpdateDB"));
    edit(form.get(), id, BoatGrid::colBoatName, QStringLiteral("Gull"));
    // After a refusal the cell goes back to the stored name, and the hidden columns stay as they
    // were. Otherwise a later undo would write a name that was never stored.
    EXPECT_EQ(form->Grid->TextMatrix(1, BoatGrid::colBoatName), QStringLiteral("Sea Breeze"));
    EXPECT_EQ(form->Grid->TextMatrix(1, BoatGrid::colRemembered), QStringLiteral("Sea Breeze"));
    goTo(form->Grid, 1, BoatGrid::colBoatName);
    form->mnuCaps_Click(1);
    EXPECT_EQ(form->Grid->Text(), QStringLiteral("Sea Breeze"));
    EXPECT_EQ(form->Grid->TextMatrix(1, BoatGrid::colCaps), QStringLiteral("False"));
    EXPECT_EQ(stored(id, "BoatName"), QStringLiteral("Sea Breeze"));
}

TEST_F(BoatGridTest, TheNameMemoryFollowsTheMemberIntoTheNextOpening)
{
    const long breeze = addMember({{"Last", "Baker"}, {"BoatName", "Sea Breeze"}});
    const long gull = addMember({{"Last", "Clark"}, {"BoatName", "Gull"}});
    auto form = open<BoatGrid>();
    goTo(form->Grid, rowOf(form->Grid, breeze), BoatGrid::colBoatName);
    form->mnuCaps_Click(1);
    form->cmdClose_Click();
    // The window is destroyed, so whatever the next one knows about the old name must have been
    // kept outside it. The table itself holds only SEA BREEZE by now.
    form.reset();
    EXPECT_TRUE(gBoatGridKept);

    // A new member sorts first: every row of the selection moves down.
    const long adams = addMember({{"Last", "Adams"}, {"BoatName", "Tern"}});
    form = open<BoatGrid>();
    // Baker was in row 1 and is now in row 2. A memory kept by row number would hand the name Sea
    // Breeze to Adams, and an undo there would overwrite Tern. Adams, who was not there before,
    // starts with the stored name and no capitals.
    const int row = rowOf(form->Grid, breeze);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(form->Grid->TextMatrix(row, BoatGrid::colCaps), QStringLiteral("True"));
    EXPECT_EQ(form->Grid->TextMatrix(row, BoatGrid::colRemembered), QStringLiteral("Sea Breeze"));
    EXPECT_EQ(
        form->Grid->TextMatrix(rowOf(form->Grid, adams), BoatGrid::colRemembered), QStringLiteral("Tern"));
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, gull), BoatGrid::colCaps), QStringLiteral("False"));
    goTo(form->Grid, row, BoatGrid::colBoatName);
    form->mnuCaps_Click(2);
    EXPECT_EQ(stored(breeze, "BoatName"), QStringLiteral("Sea Breeze"));
    EXPECT_EQ(stored(adams, "BoatName"), QStringLiteral("Tern"));
    EXPECT_EQ(stored(gull, "BoatName"), QStringLiteral("Gull"));

    // A refresh keeps this opening's capitals too.
    form->mnuCaps_Click(1);
    // The refresh fills the grid from the table again, where nothing tells that the name was
    // capitalised; the flag has to be carried over for the same member.
    form->cmdRefresh_Click();
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, breeze), BoatGrid::colCaps), QStringLiteral("True"));
}

TEST_F(BoatGridTest, SortsAreByTextAndAShortDictionaryStopsTheGrid)
{
    addMember({{"Last", "Adams"}, {"BoatOAL", "10"}});
    addMember({{"Last", "Baker"}, {"BoatOAL", "9"}});
    auto form = open<BoatGrid>();
    // As text, 9 comes after 10 because the first characters decide. The first right click sorts
    // downwards and puts 9 on top, where a sort by number would put 10; the second click turns the
    // order round.
    rightClickHeader(form->Grid, 8);
    EXPECT_EQ(form->Grid->TextMatrix(1, 8), QStringLiteral("9")) << "descending first";
    rightClickHeader(form->Grid, 8);
    EXPECT_EQ(form->Grid->TextMatrix(1, 8), QStringLiteral("10")) << "a length sorts as text";
    form.reset();

    // The grid takes its columns from the FieldNames table and needs all 12 for the boats. With
    // one row missing it reports the shortage and marks itself as unloaded, while the object still
    // exists and can be asked.
    exec(QStringLiteral("DELETE FROM FieldNames WHERE GridLocation = 'Boats' AND GridOrder = 12"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("fewer than 12 columns for the boats grid"));
    form = open<BoatGrid>();
    EXPECT_TRUE(form->Unloaded);
}

} // namespace
