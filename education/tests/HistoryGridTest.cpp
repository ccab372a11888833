/*
 * Drives the membership history window, whose columns after the standard ones come from the field
 * dictionary, and checks how dates, squadron numbers and member type codes are shown, sorted and
 * looked up. SetUp adds rows to the reference database as well as three members, because squadron
 * names and status words are read from there. Tests open the window, move to a cell and send keys
 * or clicks, then compare the grid with the stored row. Several depend on state shared with the
 * program: gMemID, gGridTopRow and the district filter, which has to be set before the window
 * opens.
 */
#include "education/tests/EducationFixture.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MemberRecord.h"
#include "education/HistoryGrid.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/Wheel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <gmock/gmock.h>

using namespace kb;
using ::testing::IsEmpty;

namespace educationtest {

namespace {

class HistoryGridTest : public EducationTest {
protected:
    void SetUp() override
    {
        EducationTest::SetUp();
        // Squadron 499 gives the lookup a known answer, and its name ends in an ampersand, which
        // must come through in the box as it is.
        execReference(QStringLiteral("INSERT INTO AllSquadrons (Squad_No, Squad_Code, Squad_Name, Squad_District, "
                                     "Squad_Disbanded) VALUES (499, 'SLS', 'Sails &', 5, False)"));
        // The doubled quote is SQL's way of writing one, so the stored code is O'10, the same text
        // Bob's row holds.
        execReference(QStringLiteral("INSERT INTO MemberType (Status, Description) VALUES ('O''10', 'Odd code')"));
        // Ann's values cover the display rules: a previous squadron that exists (499), an original
        // one that does not (9999), a real date in LastBDU and the word "pending" where a date is
        // expected.
        ann = addMember({{QStringLiteral("Last"), QStringLiteral("Abbot")}, {QStringLiteral("First"), QStringLiteral("Ann")},
            {QStringLiteral("CertDate"), QStringLiteral("20030515")}, {QStringLiteral("PS"), QStringLiteral("499")},
            {QStringLiteral("PD"), QStringLiteral("5")}, {QStringLiteral("OS"), QStringLiteral("9999")},
            {QStringLiteral("TotYrs"), 12}, {QStringLiteral("LastBDU"), QStringLiteral("20191231")},
            {QStringLiteral("LastHQ"), QStringLiteral("pending")}, {QStringLiteral("MemTypeStat"), QStringLiteral("AC10")},
            {QStringLiteral("Tag"), true}});
        // The three LastBDU dates are chosen so that sorting by date and sorting by the text shown
        // give different orders.
        bob = addMember({{QStringLiteral("Last"), QStringLiteral("Baker")}, {QStringLiteral("First"), QStringLiteral("Bob")},
            {QStringLiteral("LastBDU"), QStringLiteral("20200101")}, {QStringLiteral("MemTypeStat"), QStringLiteral("O'10")},
            {QStringLiteral("Squadron"), QStringLiteral("418")}});
        cy = addMember({{QStringLiteral("Last"), QStringLiteral("Carver")}, {QStringLiteral("First"), QStringLiteral("Cy")},
            {QStringLiteral("LastBDU"), QStringLiteral("20180704")}, {QStringLiteral("MemTypeStat"), QStringLiteral("ZZ99")}});
    }
    long ann = 0;
    long bob = 0;
    long cy = 0;
};

TEST_F(HistoryGridTest, ShowsTheTwelveDictionaryColumnsWithDatesAndMemberTypeWords)
{
    auto form = open<HistoryGrid>();
    FlexGrid* grid = form->Grid;
    // At the main window's start width, which the grid windows take.
    form->resize(1024, 730);
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("history_grid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    // Five standard columns, 0 to 4, and twelve from the dictionary, 5 to 16.
    ASSERT_EQ(grid->Cols(), 17);
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_EQ(grid->TextMatrix(0, 5), QStringLiteral("Cert Date"));
    EXPECT_EQ(grid->TextMatrix(0, 14), QStringLiteral("Status"));
    EXPECT_EQ(grid->TextMatrix(0, 16), QStringLiteral("Transfer"));
    const int row = rowOf(grid, ann);
    const struct {
        int col;
        const char* shown;
    } cells[] = {
        {5, "05/15/2003"}, // a stored date as month, day and year
        {7, "499"},
        {8, "5"},
        {11, "12"},
        {12, "12/31/2019"},
        {13, "pending"}, // not a date: shown as stored
        {14, "Active"},
        {16, ""}, // no date stays empty
    };
    for (const auto& c : cells)
        EXPECT_EQ(grid->TextMatrix(row, c.col), QString::fromLatin1(c.shown)) << c.col;
    // A code with an apostrophe finds its own row; an unknown code shows as itself.
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, bob), HistoryGrid::colStatus), QStringLiteral("Odd code"));
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, cy), HistoryGrid::colStatus), QStringLiteral("ZZ99"));
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, bob), HistoryGrid::colSquadron), QStringLiteral("Tern Harbor"));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    EXPECT_TRUE(HistoryGrid::IsDateColumn(12));
    EXPECT_TRUE(HistoryGrid::IsNumberColumn(9));
}

TEST_F(HistoryGridTest, TheStatusCodeIsLookedUpAsABoundValue)
{
    auto form = open<HistoryGrid>();
    // StatusDescription changes its argument in place. Pasted into the SQL text, the quote in this
    // string would end the literal and the rest would become a condition matching other codes. As
    // a bound value it is one long code that no row has, so the string comes back unchanged.
    QString status = QStringLiteral("x' OR Status LIKE '*");
    form->StatusDescription(status);
    EXPECT_EQ(status, QStringLiteral("x' OR Status LIKE '*"));
    status = QStringLiteral("O'10");
    form->StatusDescription(status);
    EXPECT_EQ(status, QStringLiteral("Odd code"));
}

TEST_F(HistoryGridTest, ADictionaryWithFewerHistoryRowsShowsTheColumnsItHas)
{
    // Nine dictionary rows remain, so the grid has 5 + 9 = 14 columns and ends at column 13. The
    // status column, normally 14, no longer exists, and the fill has to manage without it.
    exec(QStringLiteral("DELETE FROM FieldNames WHERE GridLocation = 'History' AND GridOrder > 9"));
    auto form = open<HistoryGrid>();
    FlexGrid* grid = form->Grid;
    ASSERT_EQ(grid->Cols(), 14);
    EXPECT_EQ(grid->TextMatrix(0, 13), QStringLiteral("HQ Date"));
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, ann), 12), QStringLiteral("12/31/2019"));
}

TEST_F(HistoryGridTest, EnterOnASquadronNumberShowsItsNameAndDistrictUntilEnterAgain)
{
    auto form = open<HistoryGrid>();
    FlexGrid* grid = form->Grid;
    const int row = rowOf(grid, ann);
    goTo(grid, row, HistoryGrid::colPrevSquad);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(form->EditText->isVisible());
    // The text is put together from the name and the district in the squadron's row, with " KV"
    // after the name.
    EXPECT_EQ(form->EditText->text(), QStringLiteral("Sails & KV, district 5"));
    // The box must be wide enough for the whole text, which is much longer than the number in the
    // cell beneath it.
    EXPECT_GE(form->EditText->width(), form->EditText->fontMetrics().horizontalAdvance(form->EditText->text()));
    kbtest::grabShot(*form, QStringLiteral("history_grid_squadron"));
    // The box lies over its grid cell.
    EXPECT_THAT(kbtest::layoutFaults(*form, {form->EditText}), IsEmpty());
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(form->EditText->isVisible());

    // Enter or Escape in the box hides it; nothing typed is kept.
    form->Grid_DblClick();
    ASSERT_TRUE(form->EditText->isVisible());
    press(form->EditText, Qt::Key_Escape);
    EXPECT_FALSE(form->EditText->isVisible());
    // The box is for reading: the stored number is the same after it closes.
    EXPECT_EQ(column(ann, QStringLiteral("PS")), QStringLiteral("499"));

    // A number that names no squadron shows nothing.
    goTo(grid, row, HistoryGrid::colOrigSquad);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(form->EditText->isVisible());
}

// The grid scrolled away from a squadron cell (the wheel, the scroll bar):
// Enter brings the cell into view before the box is laid over it.
TEST_F(HistoryGridTest, TheSquadronBoxOpensOnItsCellInView)
{
    // Forty sailors between Abbot and Zeal make the grid taller than the window. Zeal sorts last
    // and has squadron 499 too, so the box can be opened from the bottom row as well.
    addSailors(40);
    const long zed
        = addMember({{QStringLiteral("Last"), QStringLiteral("Zeal")}, {QStringLiteral("PS"), QStringLiteral("499")}});
    auto form = open<HistoryGrid>();
    // The smaller window leaves both rows and columns out of view. The events must run before
    // visibility is asked, since it depends on the new size.
    form->resize(640, 400);
    QApplication::processEvents();
    FlexGrid* grid = form->Grid;
    const int first = rowOf(grid, ann);
    const int last = rowOf(grid, zed);
    ASSERT_FALSE(grid->RowIsVisible(last)) << "the rows reach below the window";
    const auto wheel = [grid](int notches) { kbtest::turnWheel(grid, notches); };
    // Each walk leaves the current cell out of view in its own way: above the view, below it, or
    // off to the left. Negative notches scroll down, positive ones up.
    const struct {
        const char* away;
        std::function<void()> walk;
    } cases[] = {
        {"first row, wheeled down", [&] { wheel(-10); }},
        {"last row walked to with Down, wheeled up",
            [&] {
                while (grid->Row() < last)
                    press(grid, Qt::Key_Down);
                ASSERT_TRUE(grid->RowIsVisible(last)) << "the walk scrolls the grid along";
                wheel(20);
            }},
        {"first row, scroll bar dragged right", [&] {
             grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        // Back to the top left first, because the case before has left the grid scrolled.
        grid->setTopRow(grid->FixedRows());
        grid->setLeftCol(grid->FixedCols());
        goTo(grid, first, HistoryGrid::colPrevSquad);
        c.walk();
        // Read after the walk, since the second case moves the current row from the first to the
        // last.
        const int row = grid->Row();
        ASSERT_FALSE(grid->RowIsVisible(row) && grid->ColIsVisible(HistoryGrid::colPrevSquad));
        press(grid, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(form->EditText->isVisible());
        EXPECT_EQ(form->EditText->text(), QStringLiteral("Sails & KV, district 5"));
        // The three rectangles have different parents, so each is mapped to the form before they
        // are compared. The grid gives its cell's place and size in twips, which have to be turned
        // into pixels.
        const QRect view(grid->viewport()->mapTo(form.get(), QPoint(0, 0)), grid->viewport()->size());
        const QRect box(form->EditText->parentWidget()->mapTo(form.get(), form->EditText->pos()),
            form->EditText->size());
        const QRect cell(grid->mapTo(form.get(), QPoint(toPixelsX(grid->CellLeft()), toPixelsY(grid->CellTop()))),
            QSize(toPixelsX(grid->CellWidth()), toPixelsY(grid->CellHeight())));
        EXPECT_TRUE(view.contains(box)) << "box at " << box.x() << "," << box.y() << " to " << box.right()
                                        << ", view " << view.x() << "," << view.y() << " to " << view.right() << ","
                                        << view.bottom();
        EXPECT_TRUE(box.contains(cell)) << "the box covers its cell";
        if (row == last)
            kbtest::grabShot(*form, QStringLiteral("history_grid_squadron_in_view"));
        // Closes the box for the next case, where Enter would otherwise hide it and not open it.
        press(form->EditText, Qt::Key_Escape);
        ASSERT_FALSE(form->EditText->isVisible());
    }
}

TEST_F(HistoryGridTest, EnterOnTheTagCellTogglesTheStoredTagButARightDoubleClickDoesNot)
{
    auto form = open<HistoryGrid>();
    FlexGrid* grid = form->Grid;
    const int row = rowOf(grid, ann);
    goTo(grid, row, HistoryGrid::colTag);
    // The window remembers the button of the last press, and the double click handler does nothing
    // after a right one. Enter still toggles afterwards, whatever button came last.
    form->Grid_MouseDown(vbRightButton, 0);
    form->Grid_DblClick();
    EXPECT_TRUE(column(ann, QStringLiteral("Tag")).toBool());

    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(grid->TextMatrix(row, HistoryGrid::colTag), QString());
    EXPECT_FALSE(column(ann, QStringLiteral("Tag")).toBool());
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("0"));
    doubleClickCell(grid, row, HistoryGrid::colTag);
    EXPECT_TRUE(column(ann, QStringLiteral("Tag")).toBool());
    // The button's caption follows the current member's tag and reads "U" now that the tag is set.
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("U"));
}

TEST_F(HistoryGridTest, ADateSortRunsDescendingThenAscendingAndClosingForgetsTheTopRow)
{
    auto form = open<HistoryGrid>();
    FlexGrid* grid = form->Grid;
    // The order follows the dates, not the text shown: as text, "12/31/2019" would come before
    // "01/01/2020" in a descending sort.
    clickCell(grid, 0, 12, Qt::RightButton);
    EXPECT_EQ(columnTexts(grid, 12),
        (QStringList {QStringLiteral("01/01/2020"), QStringLiteral("12/31/2019"), QStringLiteral("07/04/2018")}));
    clickCell(grid, 0, 12, Qt::RightButton);
    EXPECT_EQ(columnTexts(grid, 12),
        (QStringList {QStringLiteral("07/04/2018"), QStringLiteral("12/31/2019"), QStringLiteral("01/01/2020")}));
    // The sort makes row 1 current, and after the ascending one that is Cy with 07/04/2018.
    EXPECT_EQ(gMemID, cy);
    // Stands for a scrolled grid. Closing must set it back to 0, or the next grid window would
    // start at row 5.
    gGridTopRow = 5;
    form->cmdClose_Click();
    EXPECT_EQ(gGridTopRow, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dbClosed());
}

TEST_F(HistoryGridTest, ADistrictDatabaseWithASquadronChosenShowsThatSquadronOnly)
{
    // Both values must be in place before the window opens, since they decide which members the
    // fill reads. Bob is the one member in squadron 418.
    gUnitName = QStringLiteral("District");
    gSquadFilterNo = 418;
    auto form = open<HistoryGrid>();
    EXPECT_EQ(columnTexts(form->Grid, HistoryGrid::colName), QStringList {QStringLiteral("Baker, Bob")});
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("KORV DISTRICT 4 Primary database")));
}

TEST_F(HistoryGridTest, TheWindowOpensAgainAfterItClosed)
{
    // One object is opened twice, unlike in the other tests. Closing also closes the database, so
    // the second activation has to open it again, and 4 rows show that it refills the grid and
    // does not append to it.
    HistoryGrid form;
    form.resize(1100, 500);
    for (int opening = 0; opening < 2; ++opening) {
        form.show();
        form.Form_Activate();
        EXPECT_EQ(form.Grid->Rows(), 4) << opening;
        form.cmdClose_Click();
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace

} // namespace educationtest
