/*
 * Drives a real member grid form with mouse, key and wheel events and checks what the shared grid
 * code does with them: filling, finding, selecting, sorting, tagging, scrolling and help. Most
 * tests add members first, then open the form, because the grid is filled at that time. After that
 * the same fact is often held in several places, such as the grid cell, the stored record,
 * state.MemIDs and the globals gMemID, gRS and gMemOrig, and the tests check that these agree.
 * Grid positions and the wheel setting are globals as well and are reset after each test.
 */
#include "core/GridCommon.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/MouseWheel.h"
#include "core/ProgramPaths.h"
#include "core/tests/CoreDbFixture.h"
#include "core/tests/HelpCatcher.h"
#include "core/tests/MemberGridForm.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using namespace kb;
using coretest::MemberGridForm;

namespace {

class GridFormTest : public coretest::CoreDbTest {
protected:
    // The form is destroyed first, while the fixture's database is still there. The globals are
    // cleared after it, so nothing the form leaves in them carries over to the next test.
    void TearDown() override
    {
        form.reset();
        gGridTopRow = 0;
        gGridRow = 0;
        gMouseWheel = false;
        CoreDbTest::TearDown();
    }

    // Adams, Smith and Taylor, added out of name order.
    void addThree()
    {
        // The values are picked to tell kinds of sorting apart. Squadrons 9, 10 and 100 would come
        // out as 10, 100, 9 if sorted as text, one birthday is missing, and one zip is all zeros,
        // which the grid shows as blank.
        taylor = addMember({{"Last", "Taylor"}, {"First", "Tom"}, {"Birthday", "19600101"},
            {"Phone", "5551234"}, {"Zip", "214030000"}, {"Squadron", "10"}});
        adams = addMember({{"Last", "Adams"}, {"First", "Ann"}, {"Birthday", "20190704"},
            {"Phone", "4105550101"}, {"Zip", "000000000"}, {"Squadron", "9"}, {"Cert", "B12345"},
            {"MemTypeStat", "ST10"}, {"Tag", true}});
        smith = addMember({{"Last", "Smith"}, {"First", "Sam"}, {"Phone", "2125559999"}, {"Zip", "100011234"},
            {"Squadron", "100"}});
    }

    void addMany(int count)
    {
        // Padding to three digits makes name order equal to number order, so Member000 is in row 1
        // and Member030 in row 31.
        for (int i = 0; i < count; ++i)
            addMember({{"Last", QStringLiteral("Member%1").arg(i, 3, 10, QLatin1Char('0'))}, {"First", "X"}});
    }

    // A test that opens twice has to reset form in between. The assignment alone would build the
    // new form while the old one still existed.
    void open()
    {
        form = std::make_unique<MemberGridForm>();
        form->show();
        form->Form_Activate();
    }

    // Adds up the columns and rows before the cell, starting from 0, so the point is right only
    // while the grid is not scrolled. Sizes are kept in twips and turned into pixels one by one;
    // half of the cell's own size then leads to its middle.
    QPoint cellPoint(int row, int col) const
    {
        FlexGrid* g = form->Grid;
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += toPixelsX(g->ColWidth(c));
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += toPixelsY(g->RowHeight(r));
        return {x + toPixelsX(g->ColWidth(col)) / 2, y + toPixelsY(g->RowHeight(row)) / 2};
    }

    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->Grid->viewport(), button, {}, cellPoint(row, col));
    }

    // Leaves out the heading in row 0. This hides the fixture's column(), which reads a stored
    // record, so storedTag has to name that one in full.
    QStringList column(int col) const
    {
        QStringList cells;
        for (int r = 1; r < form->Grid->Rows(); ++r)
            cells << form->Grid->TextMatrix(r, col);
        return cells;
    }

    bool storedTag(long id) { return CoreDbTest::column(id, QStringLiteral("Tag")).toBool(); }

    // A delta of 120 is one notch of a usual wheel, and a negative one turns towards the user.
    // sendEvent returns after the event is handled, so the new top row can be read at once.
    void wheel(int delta)
    {
        QWidget* viewport = form->Grid->viewport();
        const QPointF at(20, 40);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    std::unique_ptr<MemberGridForm> form;
    long adams = 0, smith = 0, taylor = 0;
};

} // namespace

TEST_F(GridFormTest, FillShowsMembersInNameOrderAndSelectsTheFirstRow)
{
    addThree();
    open();
    FlexGrid* g = form->Grid;
    EXPECT_EQ(column(MemberGridForm::colName),
        QStringList(
            {QStringLiteral("Adams, Ann"), QStringLiteral("Smith, Sam"), QStringLiteral("Taylor, Tom")}));
    EXPECT_EQ(g->ColWidth(MemberGridForm::colId), 0);
    EXPECT_EQ(g->TextMatrix(1, MemberGridForm::colCert), QStringLiteral("b12345"));
    EXPECT_EQ(column(MemberGridForm::colTag), QStringList({QStringLiteral("*"), QString(), QString()}));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), MemberGridForm::colTag);
    EXPECT_EQ(g->ColSel(), MemberGridForm::colCount - 1);
    // Entry 0 belongs to the heading row, which makes MemIDs[r] the member shown in grid row r.
    EXPECT_EQ(form->state.MemIDs, std::vector<long>({0, adams, smith, taylor}));
    EXPECT_EQ(form->cmdClose->text(), QStringLiteral("<Main"));
    EXPECT_EQ(g->Left(), 60);
    EXPECT_EQ(g->Top(), toTwipsY(form->Picture1->height()));
    EXPECT_EQ(g->ColWidth(MemberGridForm::colName),
        toTwipsX(form->fontMetrics().horizontalAdvance(form->state.Titles.at(MemberGridForm::colName))));
}

TEST_F(GridFormTest, EmptySelectionIsToldAndTheFormCloses)
{
    // The answer to the box is prepared before open(), because the box comes up while the form is
    // opening.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No records in this selection."));
    open();
    EXPECT_TRUE(form->closedEmpty);
}

// A typed beginning leads to its name whatever the case. Text that begins no name leads to the row
// before the place where it would belong: "sz" falls between Smith and Taylor and gives 2, "b"
// gives Adams in row 1, and "zz" gives the last row. Empty text gives the first row.
TEST_F(GridFormTest, FindBoxLeadsToTheRowOfTheTypedName)
{
    addThree();
    open();
    const struct {
        const char* typed;
        int row;
    } cases[] = {{"", 1}, {"sm", 2}, {"SMI", 2}, {"sz", 2}, {"b", 1}, {"zz", 3}};
    for (const auto& c : cases) {
        form->txtFind->clear();
        QTest::keyClicks(form->txtFind, QString::fromLatin1(c.typed));
        EXPECT_EQ(FindInGrid(form.get(), MemberGridForm::colName), c.row) << c.typed;
    }
}

// The first match is Member030 in row 31, which is scrolled to the top. Searching only scrolls;
// the current row stays at 1.
TEST_F(GridFormTest, FindBoxScrollsALongGrid)
{
    addMany(60);
    open();
    QTest::keyClicks(form->txtFind, QStringLiteral("member03"));
    EXPECT_EQ(form->Grid->TopRow(), 31);
    EXPECT_EQ(form->Grid->Row(), 1);
}

TEST_F(GridFormTest, ClickingARowMakesItsMemberCurrentOnlyWhenTheRowChanges)
{
    addThree();
    open();
    click(3, MemberGridForm::colName);
    EXPECT_EQ(gMemID, taylor);
    EXPECT_TRUE(form->state.Found);
    EXPECT_EQ(form->state.Criteria, QStringLiteral("Members.Mem_ID = %1").arg(taylor));
    EXPECT_EQ(gMemOrig.Last.trimmed(), QStringLiteral("Taylor"));
    EXPECT_EQ(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(), taylor);

    // A key typed in the grid opens the edit box over the current cell with the cell's whole text,
    // and the grid gives up its tab stop meanwhile.
    QTest::keyClick(form->Grid, Qt::Key_A);
    EXPECT_TRUE(form->EditText->isVisibleTo(form.get()));
    EXPECT_EQ(form->EditText->text(), QStringLiteral("Taylor, Tom"));
    EXPECT_FALSE(form->Grid->TabStop());
    EXPECT_EQ(form->EditText->x(), toPixelsX(form->Grid->Left() + form->Grid->CellLeft()));

    // A mark in the loaded record. Moving to another column of the same row must not read the
    // member again, since that would overwrite the mark; moving up a row does load another member
    // and hides the box.
    gMemOrig.Last = QStringLiteral("Changed");
    QTest::keyClick(form->Grid, Qt::Key_Right);
    EXPECT_EQ(gMemOrig.Last.trimmed(), QStringLiteral("Changed"));
    EXPECT_TRUE(form->EditText->isVisibleTo(form.get()));

    QTest::keyClick(form->Grid, Qt::Key_Up);
    EXPECT_EQ(gMemID, smith);
    EXPECT_FALSE(form->EditText->isVisibleTo(form.get()));
}

// A member number that is not in the grid falls back to row 1. For the second opening gGridRow is
// set to 0, so that row 2 can only have been found through gMemID.
TEST_F(GridFormTest, ReopeningReturnsToTheCurrentMember)
{
    addThree();
    gMemID = 999;
    open();
    EXPECT_EQ(form->Grid->Row(), 1);
    form.reset();

    gMemID = smith;
    gGridRow = 0;
    open();
    EXPECT_EQ(form->Grid->Row(), 2);
    EXPECT_EQ(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(), smith);
}

TEST_F(GridFormTest, SelectionStaysOnOneRow)
{
    addThree();
    open();
    FlexGrid* g = form->Grid;
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g->RowSel(), g->Row());

    // With a heading and a single member row the selection is left as it is, even when it reaches
    // into row 0.
    FlexGrid single;
    single.setRows(2);
    single.setCols(3);
    single.setFixedRows(1);
    single.setRow(1);
    single.setRowSel(0);
    CollapseRowSel(&single);
    EXPECT_EQ(single.RowSel(), 0);
}

// The cases build on one another on the same form. The first click on the name column sorts
// upwards and the second turns the order round. Blank dates and zips come first, and squadrons
// sort as numbers. Resorted becomes true for birthday, phone and zip but stays false for name and
// squadron.
TEST_F(GridFormTest, RightClickOnAColumnSortsItByItsKind)
{
    addThree();
    open();
    using C = MemberGridForm;
    const QString a = QStringLiteral("Adams, Ann"), s = QStringLiteral("Smith, Sam"),
                  t = QStringLiteral("Taylor, Tom");
    const struct {
        int col;
        QStringList names;
        QStringList shown;
        bool resorted;
    } cases[] = {
        {C::colName, {a, s, t}, {a, s, t}, false},
        {C::colName, {t, s, a}, {t, s, a}, false},
        {C::colBirthday, {s, t, a}, {QString(), QStringLiteral("01/01/1960"), QStringLiteral("07/04/2019")},
            true},
        {C::colSquadron, {a, t, s}, {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")},
            false},
        {C::colPhone, {s, a, t},
            {QStringLiteral("212 555-9999"), QStringLiteral("410 555-0101"), QStringLiteral("555-1234")},
            true},
        {C::colZip, {a, s, t}, {QString(), QStringLiteral("10001-1234"), QStringLiteral("21403")}, true},
    };
    for (const auto& c : cases) {
        click(0, c.col, Qt::RightButton);
        EXPECT_EQ(column(C::colName), c.names) << c.col;
        EXPECT_EQ(column(c.col), c.shown) << c.col;
        EXPECT_EQ(form->state.Resorted, c.resorted) << c.col;
        EXPECT_FALSE(form->state.RightClick);
        EXPECT_TRUE(form->state.Ready);
        // The list of ids has to move along with the rows, or a click after sorting would make the
        // wrong member current.
        for (int r = 1; r < form->Grid->Rows(); ++r)
            EXPECT_EQ(form->state.MemIDs[r], form->Grid->TextMatrix(r, C::colId).toLong()) << c.col;
    }
    form->cmdClose_Click();
    EXPECT_EQ(gGridTopRow, 0);
}

TEST_F(GridFormTest, DatesConvertBetweenGridAndSortForm)
{
    EXPECT_EQ(DateFromGrid(QStringLiteral("07/04/2019")), QStringLiteral("20190704"));
    EXPECT_EQ(DateToGrid(QStringLiteral("20190704")), QStringLiteral("07/04/2019"));
    EXPECT_EQ(DateFromGrid(QStringLiteral("  ")), QString());
    EXPECT_EQ(DateToGrid(QString()), QString());
}

// Button 1 tags all rows, 2 clears them, 3 tags by the current column and 4 turns each tag round.
// The grid and the stored records are checked after each step because the buttons write both.
TEST_F(GridFormTest, TagButtonsWriteGridAndDatabaseTogether)
{
    addThree();
    open();
    FlexGrid* g = form->Grid;
    const auto tags = [&] { return QList<bool>({storedTag(adams), storedTag(smith), storedTag(taylor)}); };

    form->cmdTag[1]->click();
    EXPECT_EQ(column(MemberGridForm::colTag), QStringList(3, QStringLiteral("*")));
    EXPECT_EQ(tags(), QList<bool>({true, true, true}));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("3"));
    EXPECT_EQ(g->Row(), 0);
    EXPECT_EQ(g->Col(), 0);
    EXPECT_TRUE(gDBchanged);

    form->cmdTag[2]->click();
    EXPECT_EQ(column(MemberGridForm::colTag), QStringList(3, QString()));
    EXPECT_EQ(tags(), QList<bool>({false, false, false}));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("0"));

    // Only rows with an entry in the current column are tagged.
    click(1, MemberGridForm::colBirthday);
    EXPECT_TRUE(form->cmdTag[3]->isEnabled());
    form->cmdTag[3]->click();
    // Smith has no birthday and so stays untagged.
    EXPECT_EQ(tags(), QList<bool>({true, false, true}));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("2"));

    // A foreign mark set in the grid only. The count stays at 2 because it looks for the asterisk
    // alone.
    g->setTextMatrix(2, MemberGridForm::colTag, QStringLiteral("x"));
    CountTags(form.get(), g, MemberGridForm::colTag);
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("2"));
    // Grid and database are each turned round from their own content. The foreign mark in Smith's
    // row counts as an entry and is cleared, while his stored tag goes from false to true.
    form->cmdTag[4]->click();
    EXPECT_EQ(column(MemberGridForm::colTag), QStringList({QString(), QString(), QString()}));
    EXPECT_EQ(tags(), QList<bool>({false, true, false}));
    form->cmdTag[4]->click();
    EXPECT_EQ(tags(), QList<bool>({true, false, true}));
}

// The caption tells what the next press will do: T while the current row is untagged, U once it is
// tagged. The space bar takes the same way as the button, and the caption follows it too.
TEST_F(GridFormTest, ToggleButtonAndKeyTagTheCurrentRow)
{
    addThree();
    open();
    // Straight after the fill no member row is current yet: nothing turns.
    form->cmdTag[6]->click();
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    EXPECT_FALSE(gDBchanged);
    click(2, MemberGridForm::colName);
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("T"));
    form->cmdTag[6]->click();
    EXPECT_EQ(form->Grid->TextMatrix(2, MemberGridForm::colTag), QStringLiteral("*"));
    EXPECT_TRUE(storedTag(smith));
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("U"));
    EXPECT_EQ(form->Grid->Row(), 2);
    form->cmdTag[6]->click();
    EXPECT_FALSE(storedTag(smith));
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("T"));

    click(3, MemberGridForm::colTag);
    // In the tag column itself, tagging by the column's entries is switched off.
    EXPECT_FALSE(form->cmdTag[3]->isEnabled());
    QTest::keyClick(form->Grid, Qt::Key_Space);
    EXPECT_EQ(form->Grid->TextMatrix(3, MemberGridForm::colTag), QStringLiteral("*"));
    EXPECT_TRUE(storedTag(taylor));
    // Adams, tagged from the start, and Taylor; Smith was untagged again above.
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("2"));
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("U"));
}

TEST_F(GridFormTest, EmailButtonWithoutAddressesTellsSo)
{
    addThree();
    open();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No valid email addresses found"));
    form->cmdTag[5]->click();
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
}

// Only the direction of the turn counts, not its size: -120 and -240 both go from row 1 to 4, and
// 360 goes from 10 to 7. Going up from row 2 stops at 1, the first row below the heading.
TEST_F(GridFormTest, WheelScrollsAHookedGridThreeRowsATurn)
{
    addMany(60);
    gMouseWheel = true;
    open();
    FlexGrid* g = form->Grid;
    // A hooked grid has its own wheel scrolling off, otherwise one turn would move it twice.
    ASSERT_FALSE(g->WheelScrolling());
    const struct {
        int top;
        int delta;
        int expected;
    } cases[] = {{1, -120, 4}, {1, -240, 4}, {2, 120, 1}, {10, 360, 7}};
    for (const auto& c : cases) {
        g->setTopRow(c.top);
        wheel(c.delta);
        EXPECT_EQ(g->TopRow(), c.expected) << c.top << " " << c.delta;
    }
    // Once the form is gone there is no grid left to scroll, and ScrollGrid answers 0.
    form.reset();
    EXPECT_EQ(ScrollGrid(-120), 0);
}

// Hooking takes both a grid too long for its window and the setting switched on. Each half of the
// test lacks one of them, and the grid then keeps its own wheel scrolling.
TEST_F(GridFormTest, GridThatFitsOrWheelSettingOffIsNotHooked)
{
    addThree();
    gMouseWheel = true;
    open();
    EXPECT_FALSE(GridNeedsScroll(form->Grid));
    EXPECT_TRUE(form->Grid->WheelScrolling());
    EXPECT_EQ(ScrollGrid(-120), 0);
    form.reset();

    addMany(60);
    gMouseWheel = false;
    open();
    EXPECT_TRUE(GridNeedsScroll(form->Grid));
    EXPECT_TRUE(form->Grid->WheelScrolling());
    EXPECT_EQ(ScrollGrid(-120), 0);
}

// In a district the squadron's code follows the name. Only squadron 9 is in the table, so Adams
// gets "(ANN)" and Smith of squadron 100 is listed by name alone. Entry 0 of ids is unused, so
// combo item i belongs to ids[i + 1].
TEST_F(GridFormTest, NameComboListsMembersWithTheirSquadronInADistrict)
{
    addThree();
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gDB->Execute(QStringLiteral("CREATE TABLE AllSquadrons (Squad_No LONG, Squad_Code TEXT(10))"));
    gDB->Execute(QStringLiteral("INSERT INTO AllSquadrons VALUES (9, 'ANN')"));
    gSquadRS = gDB->OpenRecordset(QStringLiteral("AllSquadrons"));
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last"));
    gUnitName = QStringLiteral("District");
    std::vector<long> ids;
    QComboBox combo;
    FillNameCombo(ids, &combo);
    // Released before the ASSERT, which leaves the test when it fails and would otherwise keep
    // this global recordset open for later tests.
    gSquadRS.reset();
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Adams, Ann  (ANN)"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Smith, Sam"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(ids, std::vector<long>({0, adams, smith, taylor}));
}

// The key goes to the grid, yet the help must belong to the form around it and show that form's
// topic.
TEST_F(GridFormTest, F1ShowsTheFormsTopicOwnedByTheForm)
{
    addThree();
    open();
    kbtest::HelpCatcher help;
    QTest::keyClick(form->Grid, Qt::Key_F1);
    EXPECT_EQ(help.owner, form.get());
    EXPECT_EQ(help.context, MemberGridForm::kHelpContext);
}
