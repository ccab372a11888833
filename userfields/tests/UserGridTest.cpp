/*
 * Drives the user-fields grid as a user would, by keys, clicks and menus, and checks what reaches
 * the cells, the database and the global flags. A test adds fields and members, opens the form on
 * them, moves to a cell and then types or runs a command. Row 0 holds the totals, row 1 the
 * captions, and members start at row 2; user fields start at column 7. Message boxes are scripted
 * before the action that raises them, so their order in a script must follow the order of the
 * actions.
 */
#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "userfields/tests/UserFieldsFixture.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using namespace kb;
using ::testing::IsEmpty;
using userfieldstest::UserFieldsTest;

namespace {

// Adds nothing to the fixture; the separate class gives these tests their own suite name.
class UserGridTest : public UserFieldsTest { };

TEST_F(UserGridTest, CellsShowEachTypeAndTheTotalsRowAddsThem)
{
    addEveryType();
    const long avery = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "A123456"}, {"Squad1", "Bay"}});
    const long baker = addMember({{"Last", "Baker"}, {"First", "Bob"}, {"Tag", true}});
    // Avery gets a value in six of the seven field types and Baker mainly edge cases: a negative
    // count, an amount of zero and a telephone number with a real area code.
    setUser(avery, "Paid", true);
    setUser(avery, "Count", 12);
    setUser(avery, "Amount", 12.5);
    setUser(avery, "Joined", "20240131");
    setUser(avery, "Cell", "000 555-1234");
    setUser(avery, "Note", "hello");
    setUser(baker, "Count", -3);
    setUser(baker, "Amount", 0.0);
    setUser(baker, "Cell", "703 555-1234");
    const auto form = open<UserGrid>();
    FlexGrid* grid = form->Grid;
    // The literal row numbers below depend on two fixed rows with Avery right after them, so a
    // mismatch ends the test here.
    ASSERT_EQ(grid->FixedRows(), 2);
    ASSERT_EQ(rowOf(grid, avery), 2);
    const int b = rowOf(grid, baker);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("Name"));
    EXPECT_EQ(grid->TextMatrix(1, 5), QStringLiteral("Squad 1"));
    EXPECT_EQ(grid->TextMatrix(0, 2), QStringLiteral("Numeric Column Totals >>"));
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("Avery, Ann"));
    EXPECT_EQ(grid->TextMatrix(2, 3), QStringLiteral("A123456"));
    EXPECT_EQ(grid->TextMatrix(2, 5), QStringLiteral("Bay"));
    EXPECT_EQ(grid->TextMatrix(b, 4), QStringLiteral("*"));
    // The area code 000 stands for none and is not shown. An amount of zero and a No appear as
    // blank cells, and a positive count has a blank where the minus sign would be.
    const QStringList averyCells = {"Yes", " 12", "12.50", "01/31/2024", "555-1234", "hello", ""};
    const QStringList bakerCells = {"", "-3", "", "", "703 555-1234", "", ""};
    for (int i = 0; i < averyCells.size(); ++i) {
        EXPECT_EQ(grid->TextMatrix(2, 7 + i), averyCells[i]) << i;
        EXPECT_EQ(grid->TextMatrix(b, 7 + i), bakerCells[i]) << i;
    }
    EXPECT_EQ(grid->TextMatrix(0, 7), QStringLiteral("Yes =  1"));
    // 12 and -3 add up to 9. The date column has no total, so its cell in row 0 is empty.
    EXPECT_EQ(grid->TextMatrix(0, 8), QStringLiteral("Tot = 9"));
    EXPECT_EQ(grid->TextMatrix(0, 9), QStringLiteral("Tot = 12.50"));
    EXPECT_EQ(grid->TextMatrix(0, 10), QString());
    // CellBackColor reads the current cell, so the cell is moved before each check. The squadron
    // caption is green and that of a user field yellow.
    goTo(grid, 1, 5);
    EXPECT_EQ(grid->CellBackColor(), gColorCellGreen);
    goTo(grid, 1, 7);
    EXPECT_EQ(grid->CellBackColor(), gColorCellYellow);
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    // At the main window's start width, which the grid windows take.
    form->resize(1024, 730);
    // The resize reaches the child widgets through events, which have to run before the picture is
    // taken and the layout is checked.
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("user-grid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
}

TEST_F(UserGridTest, AnEmptySelectionSaysSoAndShowsNoGrid)
{
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No records in this selection."));
    // No member was added, so the form reports this while it opens and marks itself Unloaded. A
    // caller has to look at that flag before it uses the form.
    const auto form = open<UserGrid>();
    EXPECT_TRUE(form->Unloaded);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(UserGridTest, TypedValuesAreStoredInTheirColumnsForm)
{
    addEveryType();
    const long id = addMember({{"Last", "Avery"}});
    setUser(id, "Joined", "19990101");
    setUser(id, "Cell", "000 111-2222");
    setUser(id, "Note", "old");
    const auto form = open<UserGrid>();
    FlexGrid* grid = form->Grid;
    // The cases run in order on one member, and some depend on the one before. The short number
    // "55512" blanks the cell but leaves "703 555-1234" stored from the previous case, so a new
    // case belongs where its starting value fits.
    const struct {
        const char* field;
        const char* typed;
        QVariant stored;
        const char* cell;
    } cases[] = {
        {"Joined", "01022003", "20030102", "01/02/2003"},
        {"Joined", "010203", "20030102", "01/02/2003"},
        {"Joined", "01025", "20500102", "01/02/2050"},
        {"Joined", "", QVariant(), ""},
        {"Joined", "0102", QVariant(), ""},
        {"Cell", "5551234", "000 555-1234", "555-1234"},
        {"Cell", "7035551234", "703 555-1234", "703 555-1234"},
        {"Cell", "55512", "703 555-1234", ""},
        {"Count", "12-3", 12, "12-3"},
        {"Count", "", 0, ""},
        {"Amount", "-2.5", -2.5, "-2.50"},
        {"Amount", "", 0.0, ""},
        {"Note", "a,b \"c\"", "a,b 'c'", "a,b 'c'"},
        {"Note", "", QVariant(), ""},
    };
    // Dates are typed as month, day, year. "010203" is read with the year 03 as 2003, while
    // "01025" has the single year digit 5 and becomes 2050. "0102" has no year and stores null.
    // For the count "12-3" the number stored is 12, although the cell goes on showing what was
    // typed.
    for (const auto& c : cases) {
        const int col = colOf(grid, QString::fromLatin1(c.field));
        edit(form.get(), id, col, QString::fromLatin1(c.typed));
        EXPECT_FALSE(form->EditText->isVisible()) << c.field << c.typed;
        EXPECT_EQ(grid->TextMatrix(2, col), QString::fromLatin1(c.cell)) << c.field << c.typed;
        const QVariant stored = user(id, QString::fromLatin1(c.field));
        // A null value would also compare equal to an empty text, so null is checked by itself. An
        // emptied date or note becomes null, whereas an emptied count or amount becomes 0.
        // Trimming allows for text stored with padding.
        if (c.stored.isNull())
            EXPECT_TRUE(stored.isNull()) << c.field << c.typed;
        else
            EXPECT_EQ(stored.toString().trimmed(), c.stored.toString()) << c.field << c.typed;
    }
    EXPECT_TRUE(gDBchanged);
}

TEST_F(UserGridTest, AValueItsColumnCannotTakeIsRefusedWithTheBoxOpen)
{
    addEveryType();
    const long id = addMember({{"Last", "Avery"}});
    setUser(id, "Count", 7);
    setUser(id, "Amount", 1.0);
    const auto form = open<UserGrid>();
    kbtest::DialogScript script;
    // 99999999999 is beyond the 2147483647 that a Long column can hold, and a lone minus sign is
    // no amount.
    script.msgBox(QStringLiteral("too large")).msgBox(QStringLiteral("Enter an amount"));
    edit(form.get(), id, 8, QStringLiteral("99999999999"));
    EXPECT_TRUE(form->EditText->isVisible());
    // A refused value leaves the box open for correction. Escape then closes it and brings back
    // the old cell, with the stored 7 untouched.
    press(form->EditText, Qt::Key_Escape);
    EXPECT_FALSE(form->EditText->isVisible());
    EXPECT_EQ(form->Grid->TextMatrix(2, 8), QStringLiteral(" 7"));
    edit(form.get(), id, 9, QStringLiteral("-"));
    EXPECT_TRUE(form->EditText->isVisible());
    press(form->EditText, Qt::Key_Escape);
    EXPECT_EQ(user(id, "Count").toInt(), 7);
    EXPECT_EQ(user(id, "Amount").toDouble(), 1.0);
    EXPECT_EQ(form->Grid->TextMatrix(2, 9), QStringLiteral("1.00"));
}

TEST_F(UserGridTest, EnterFlipsAYesNoCellAndItsTotalWithoutTheBox)
{
    addEveryType();
    const long id = addMember({{"Last", "Avery"}});
    addMember({{"Last", "Baker"}});
    const auto form = open<UserGrid>();
    // Column 7 is the yes/no field Paid. The current cell stays where it is after Enter, so the
    // second Enter flips the same cell back and the total goes from 1 to 0 again.
    goTo(form->Grid, 2, 7);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(form->EditText->isVisible());
    EXPECT_EQ(form->Grid->TextMatrix(2, 7), QStringLiteral("Yes"));
    EXPECT_TRUE(user(id, "Paid").toBool());
    EXPECT_EQ(form->Grid->TextMatrix(0, 7), QStringLiteral("Yes =  1"));
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(user(id, "Paid").toBool());
    EXPECT_EQ(form->Grid->TextMatrix(0, 7), QStringLiteral("Yes =  0"));
}

TEST_F(UserGridTest, MemoTakesEnterAndEndsWithCloseEscapeWritesNothing)
{
    addEveryType();
    const long id = addMember({{"Last", "Avery"}});
    const auto form = open<UserGrid>();
    const int memo = colOf(form->Grid, QStringLiteral("Remarks"));
    goTo(form->Grid, 2, memo);
    // In a memo Enter belongs to the text, so another way to finish is needed: cmdEndMemo, which
    // is enabled while the memo is being edited. cmdOptions is disabled for that time.
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    type(form->EditText, QStringLiteral("long note"));
    press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(form->EditText->isVisible());
    // A double click is Enter: it selects in a memo and ends nothing.
    QTest::mouseDClick(form->EditText, Qt::LeftButton);
    EXPECT_TRUE(form->EditText->isVisible());
    EXPECT_TRUE(user(id, "Remarks").isNull());
    EXPECT_TRUE(form->cmdEndMemo->isEnabled());
    EXPECT_FALSE(form->cmdOptions->isEnabled());
    form->cmdEndMemo->click();
    EXPECT_FALSE(form->EditText->isVisible());
    EXPECT_EQ(user(id, "Remarks").toString(), QStringLiteral("long note"));
    EXPECT_FALSE(form->cmdEndMemo->isEnabled());

    // In the text field Note, Escape drops "xyz". The current cell is still the same, so the next
    // Enter opens the box there again, and this time a double click ends the entry and stores
    // "abc".
    goTo(form->Grid, 2, 12);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    type(form->EditText, QStringLiteral("xyz"));
    press(form->EditText, Qt::Key_Escape);
    EXPECT_TRUE(user(id, "Note").isNull());
    EXPECT_EQ(form->Grid->TextMatrix(2, 12), QString());

    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    type(form->EditText, QStringLiteral("abc"));
    QTest::mouseDClick(form->EditText, Qt::LeftButton);
    EXPECT_FALSE(form->EditText->isVisible());
    EXPECT_EQ(user(id, "Note").toString(), QStringLiteral("abc"));
}

TEST_F(UserGridTest, TheFillOptionsListReachesNearTheFormsBottom)
{
    addMember({{"Last", "Avery"}});
    const auto form = open<UserGrid>();
    form->resize(form->width(), 900);
    form->cmbOpt->showPopup();
    // The number of visible rows is read after the list has been opened, since it depends on the
    // height the form has then. It must exceed 10, Qt's default, while rows times row height still
    // fits between the top of the list box and the form's bottom.
    const int rows = form->cmbOpt->maxVisibleItems();
    form->cmbOpt->hidePopup();
    const int top = form->cmbOpt->mapTo(form.get(), QPoint(0, 0)).y();
    const int row = form->cmbOpt->view()->sizeHintForRow(0);
    EXPECT_GT(rows, 10);
    EXPECT_LE(rows * row, form->height() - top);
}

TEST_F(UserGridTest, ATextFieldRefusesCharactersBeyondItsSize)
{
    addEveryType();
    addMember({{"Last", "Avery"}});
    const auto form = open<UserGrid>();
    goTo(form->Grid, 2, 12);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    // One character more than Note's 20 is typed, and the last is refused at once instead of being
    // cut on saving. The Escape afterwards closes the box before the form goes away.
    type(form->EditText, QString(21, u'x'));
    EXPECT_EQ(form->EditText->text().size(), 20);
    press(form->EditText, Qt::Key_Escape);
}

TEST_F(UserGridTest, ASquadronChangeMarksAMemberForUploadButNotAnAffiliate)
{
    const long member = addMember({{"Last", "Avery"}});
    // The entry in OtherMember makes Baker an affiliate. His squadron is stored like Avery's, but
    // BDUchange stays false.
    const long affiliate = addMember({{"Last", "Baker"}, {"OtherMember", "Family"}});
    const auto form = open<UserGrid>();
    edit(form.get(), member, UserGrid::colSquad2, QStringLiteral("Harbor"));
    EXPECT_EQ(column(member, "Squad2").toString().trimmed(), QStringLiteral("Harbor"));
    EXPECT_TRUE(column(member, "BDUchange").toBool());
    edit(form.get(), affiliate, UserGrid::colSquad2, QStringLiteral("Harbor"));
    EXPECT_EQ(column(affiliate, "Squad2").toString().trimmed(), QStringLiteral("Harbor"));
    EXPECT_FALSE(column(affiliate, "BDUchange").toBool());
}

TEST_F(UserGridTest, TagCommandsMarkMemberRowsOnlyAndCountThem)
{
    addMember({{"Last", "Avery"}});
    addMember({{"Last", "Baker"}});
    const auto form = open<UserGrid>();
    // The command tags both member rows. The caption in row 1 is checked because it shares the
    // column and must not turn into a star.
    form->cmdTag[1]->click();
    EXPECT_EQ(form->Grid->TextMatrix(1, 4), QStringLiteral("Tag"));
    EXPECT_EQ(form->Grid->TextMatrix(2, 4), QStringLiteral("*"));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("2"));
    goTo(form->Grid, 2, 4);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    // Column 0 holds the member id, which ties the row back to its database record.
    EXPECT_FALSE(column(static_cast<long>(form->Grid->TextMatrix(2, 0).toLong()), "Tag").toBool());
}

TEST_F(UserGridTest, HeaderSortsKeepCaptionsAndTotalsAndRefuseMemo)
{
    addEveryType();
    const long a = addMember({{"Last", "Avery"}});
    const long b = addMember({{"Last", "Baker"}});
    const long c = addMember({{"Last", "Clark"}});
    setUser(a, "Joined", "20200101");
    setUser(b, "Joined", "20100101");
    setUser(c, "Joined", "20300101");
    setUser(a, "Count", 5);
    setUser(c, "Count", 7);
    const auto form = open<UserGrid>();
    FlexGrid* grid = form->Grid;
    // The first right click sorts the latest date to the top and the second reverses the order.
    // Both fixed rows stay in place, so the count total remains 5 + 7 = 12.
    rightClickHeader(grid, 10);
    EXPECT_EQ(grid->TextMatrix(2, 10), QStringLiteral("01/01/2030"));
    EXPECT_EQ(grid->TextMatrix(4, 10), QStringLiteral("01/01/2010"));
    EXPECT_EQ(grid->TextMatrix(1, 10), QStringLiteral("Joined"));
    EXPECT_EQ(grid->TextMatrix(0, 8), QStringLiteral("Tot = 12"));
    // After a sort the first member row becomes current and gMemID follows it, here to Clark with
    // the date in 2030.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(gMemID, c);
    rightClickHeader(grid, 10);
    EXPECT_EQ(grid->TextMatrix(2, 10), QStringLiteral("01/01/2010"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot sort a 'Memo' field"));
    rightClickHeader(grid, 13);
}

TEST_F(UserGridTest, ClearingAColumnEmptiesItByTypeAndDropsTheBinding)
{
    addField(QStringLiteral("Paid"), QStringLiteral("YESNO"), QStringLiteral("B"), 20);
    addField(QStringLiteral("Note"), QStringLiteral("TEXT(20)"), QStringLiteral("T20"), 2);
    const long a = addMember({{"Last", "Avery"}, {"Squad1", "Bay"}});
    const long b = addMember({{"Last", "Baker"}, {"OtherMember", "Family"}, {"Squad1", "Cove"}});
    const long c = addMember({{"Last", "Clark"}});
    setUser(a, "Paid", true);
    setUser(a, "Note", "x");
    const auto form = open<UserGrid>();
    kbtest::DialogScript script;
    // The first question is answered No, which must leave the data, the binding and the visible
    // grid as they were. The same column is then cleared through the menu, which works on the
    // current column.
    script.msgBox(QStringLiteral("Confirm delete Paid column data"), vbNo)
        .msgBox(QStringLiteral("Confirm delete Paid column data"), vbYes)
        .msgBox(QStringLiteral("Confirm delete Note column data"), vbYes)
        .msgBox(QStringLiteral("Confirm delete Squad 1 column data"), vbYes);
    long col = 7;
    form->DeleteCurrentCol(col);
    EXPECT_TRUE(user(a, "Paid").toBool());
    EXPECT_TRUE(form->Grid->isVisible());
    goTo(form->Grid, 2, 7);
    form->mnuDelete->trigger();
    EXPECT_FALSE(user(a, "Paid").toBool());
    // A yes/no column is emptied to False and not to null; the text column Note below becomes
    // null. In the dictionary the binding goes but the field type stays.
    EXPECT_FALSE(user(c, "Paid").isNull());
    EXPECT_TRUE(dictionary("Paid", "StufferIndex").isNull());
    EXPECT_EQ(form->Grid->TextMatrix(0, 7), QStringLiteral("Yes =  0"));
    col = 8;
    form->DeleteCurrentCol(col);
    EXPECT_TRUE(user(a, "Note").isNull());
    EXPECT_EQ(dictionary("Note", "BDUType").toString(), QStringLiteral("T20"));
    col = UserGrid::colSquad1;
    form->DeleteCurrentCol(col);
    for (long id : {a, b})
        EXPECT_TRUE(column(id, "Squad1").isNull());
    // Members who had a squadron are marked as changed, and here that includes the affiliate
    // Baker. Clark had none, so nothing changed for him.
    EXPECT_TRUE(column(a, "BDUchange").toBool());
    EXPECT_TRUE(column(b, "BDUchange").toBool());
    EXPECT_FALSE(column(c, "BDUchange").toBool());
    EXPECT_TRUE(gFieldChanged);
}

TEST_F(UserGridTest, ANewFieldComesLastAndAWidenedFieldKeepsItsValues)
{
    addField(QStringLiteral("Short"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"));
    addField(QStringLiteral("Other"), QStringLiteral("LONG"), QStringLiteral("L"));
    const long id = addMember({{"Last", "Avery"}});
    setUser(id, "Short", "kept");
    const auto form = open<UserGrid>();
    ASSERT_TRUE(form->MakeNewField(QStringLiteral("Fresh"), jet::dbText, 40, QStringLiteral("T40"), QString()));
    // The new field is placed behind Short and Other. Its StufferIndex is 0, where a column
    // cleared by the user has null.
    EXPECT_EQ(dictionary("Fresh", "GridOrder").toInt(), 5);
    EXPECT_EQ(dictionary("Fresh", "StufferIndex").toInt(), 0);
    // AutoResize writes the new width back into its argument, so the caller sees 50 in place of
    // 30.
    long size = 30;
    form->AutoResize(QStringLiteral("Short"), size);
    EXPECT_EQ(size, 50);
    EXPECT_EQ(dictionary("Short", "BDUType").toString(), QStringLiteral("T50"));
    EXPECT_EQ(user(id, "Short").toString(), QStringLiteral("kept"));
    // The form rereads its columns here. Fresh then stands at column 9, behind the two older
    // fields at 7 and 8.
    form->cmdRefresh->click();
    EXPECT_EQ(colOf(form->Grid, QStringLiteral("Fresh")), 9);
    EXPECT_EQ(form->Grid->TextMatrix(2, 7), QStringLiteral("kept"));
}

} // namespace
