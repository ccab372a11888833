// SpreadGrid on its own: typed cells, blocks, sorting, formulas, layout and
// the events of a user's clicks, edits and drops.
#include "platform/ui/SpreadGrid.h"

#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "testsupport/KbTest.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using kb::SpreadGrid;

namespace {

// Turns a thrown kb::Error into its number so that a test can compare it; 0 means nothing was
// thrown. An exception of another type passes through and fails the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kb::Error& e) {
        return e.Number();
    }
    return 0;
}

// Gives each test a fresh grid of 4 columns and 6 rows and writes five of its signals into one
// list of strings, column before row. Because all five share the list, a test can check the order
// of different signals as well as their arguments.
struct SpreadGridTest : ::testing::Test {
    std::unique_ptr<SpreadGrid> grid = std::make_unique<SpreadGrid>();
    QStringList events;

    SpreadGridTest()
    {
        grid->setMaxCols(4);
        grid->setMaxRows(6);
        QObject::connect(grid.get(), &SpreadGrid::ButtonClicked,
            [this](int c, int r, int s) { events << QStringLiteral("button %1,%2 %3").arg(c).arg(r).arg(s); });
        QObject::connect(grid.get(), &SpreadGrid::ComboSelChange,
            [this](int c, int r, int i) { events << QStringLiteral("combo %1,%2 %3").arg(c).arg(r).arg(i); });
        QObject::connect(grid.get(), &SpreadGrid::Change,
            [this](int c, int r) { events << QStringLiteral("change %1,%2").arg(c).arg(r); });
        QObject::connect(grid.get(), &SpreadGrid::CellClick,
            [this](int c, int r) { events << QStringLiteral("click %1,%2").arg(c).arg(r); });
        QObject::connect(grid.get(), &SpreadGrid::CellDblClick,
            [this](int c, int r) { events << QStringLiteral("dblclick %1,%2").arg(c).arg(r); });
    }

    // Moves the grid's current cell, which the property getters and setters without coordinates
    // then work on. The position stays until the next move, so a helper that calls this changes
    // what later property calls refer to. Passing -1 for a column or row stands for all of them.
    void at(int col, int row)
    {
        grid->setCol(col);
        grid->setRow(row);
    }

    // The model index takes row before column, the reverse of the grid's own calls. The point is
    // in viewport coordinates, so clicks must be sent to the viewport and not to the grid.
    QPoint centre(int col, int row) const
    {
        return grid->visualRect(grid->model()->index(row, col)).center();
    }

    // The six kinds in rows 1..6 of column 2, captions in column 1.
    void fillKinds()
    {
        const char* captions[] = {"Edit", "Number", "Float", "Drop-down", "Check box", "Button"};
        for (int r = 1; r <= 6; ++r) {
            at(1, r);
            grid->setCellType(kb::spreadCellStatic);
            grid->setBackColor(kb::RGB(200, 200, 200));
            grid->setLock(true);
            grid->setText(QString::fromLatin1(captions[r - 1]));
        }
        at(2, 1);
        grid->setCellType(kb::spreadCellEdit);
        grid->setTypeMaxEditLen(5);
        grid->setText(QStringLiteral("Title"));
        at(2, 2);
        grid->setCellType(kb::spreadCellNumber);
        grid->setTypeNumberMin(0);
        grid->setTypeNumberMax(72);
        grid->setTypeSpin(true);
        grid->setTypeSpinInc(2);
        grid->setText(QStringLiteral("12"));
        at(2, 3);
        grid->setCellType(kb::spreadCellFloat);
        grid->setTypeNumberDecPlaces(3);
        grid->setTypeNumberSeparator(true);
        grid->setText(QStringLiteral("12345.5"));
        at(2, 4);
        grid->setCellType(kb::spreadCellComboBox);
        grid->setTypeComboBoxList(QStringLiteral("Left\tCentre\tRight"));
        grid->setTypeComboBoxCurSel(1);
        at(2, 5);
        grid->setCellType(kb::spreadCellCheckBox);
        grid->setTypeCheckText(QStringLiteral("Bold"));
        // The text of a check box is its state: "1" is ticked, and a click later turns it into
        // "0".
        grid->setText(QStringLiteral("1"));
        at(2, 6);
        grid->setCellType(kb::spreadCellButton);
        grid->setTypeButtonText(QStringLiteral("Colour..."));
        grid->setTypeButtonColor(kb::RGB(0, 0, 128));
        grid->setTypeButtonTextColor(kb::RGB(255, 255, 255));
        // Measured last, since the widths come from the texts just written; one more character is
        // added as room.
        grid->setColWidth(1, grid->MaxTextColWidth(1) + 1);
        grid->setColWidth(2, grid->MaxTextColWidth(2) + 1);
    }
};

TEST_F(SpreadGridTest, CellKindsKeepTheirSettingsAndShowTheirValues)
{
    fillKinds();
    at(2, 3);
    EXPECT_EQ(grid->CellType(), kb::spreadCellFloat);
    EXPECT_EQ(grid->TypeNumberDecPlaces(), 3);
    EXPECT_EQ(grid->TypeHAlign(), kb::spreadAlignRight) << "numbers stand right unless told";
    // The model returns the text as it was written, without the three decimals and the grouping
    // set for the cell; shownText gives the formatted form.
    EXPECT_EQ(grid->model()->index(3, 2).data().toString(), QStringLiteral("12345.5"));
    at(2, 4);
    EXPECT_EQ(grid->Text(), QStringLiteral("Centre"));
    EXPECT_EQ(grid->TypeComboBoxCurSel(), 1);
    // The index picks the list entry that the string property reads or writes, apart from the
    // selected entry. At -1 a written string is appended; entries count from 0, so the fourth is
    // then read back at 3.
    grid->setTypeComboBoxIndex(-1);
    grid->setTypeComboBoxString(QStringLiteral("Justify"));
    grid->setTypeComboBoxIndex(3);
    EXPECT_EQ(grid->TypeComboBoxString(), QStringLiteral("Justify"));
    EXPECT_EQ(grid->TypeComboBoxList(), QStringLiteral("Left\tCentre\tRight\tJustify"));
    grid->setTypeComboBoxCurSel(7);
    EXPECT_EQ(grid->TypeComboBoxCurSel(), -1) << "no such entry: none selected";
    EXPECT_EQ(grid->Text(), QString());
    at(1, 1);
    EXPECT_TRUE(grid->Lock());
    EXPECT_EQ(grid->BackColor(), kb::RGB(200, 200, 200));
    EXPECT_EQ(errorOf([&] { grid->setCellType(99); }), 380);
    // Column 9 lies outside the 4 columns. Move and write share one lambda, so the check holds
    // whichever of the two throws.
    EXPECT_EQ(errorOf([&] { at(9, 1), grid->setText(QStringLiteral("x")); }), 381);
    EXPECT_TRUE(events.isEmpty()) << "changes made by code raise no events: " << events.join(u';').toStdString();

    grid->setVisibleRows(6);
    grid->setVisibleCols(2);
    grid->show();
    const QImage shot = kbtest::grabShot(*grid, QStringLiteral("spreadgrid-kinds"));
    EXPECT_EQ(shot.height(), grid->height());
    EXPECT_GE(grid->width(), grid->columnWidth(1) + grid->columnWidth(2));
}

TEST_F(SpreadGridTest, HeaderRowAndColumnHoldValuesUnseen)
{
    // Row 0 and column 0 are real cells of the model, hidden from view, so a program can keep keys
    // there beside the data. The getters return whether the cell held a number and pass the number
    // itself through the last argument.
    grid->SetInteger(3, 0, -1);
    grid->setTextAt(0, 2, QStringLiteral("row key"));
    long value = 0;
    EXPECT_TRUE(grid->GetInteger(3, 0, value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(grid->TextAt(0, 2), QStringLiteral("row key"));
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(0));
    double d = 0;
    EXPECT_FALSE(grid->GetFloat(1, 1, d)) << "an empty cell holds no number";
    grid->SetFloat(1, 1, 2.25);
    EXPECT_TRUE(grid->GetFloat(1, 1, d));
    EXPECT_DOUBLE_EQ(d, 2.25);
}

TEST_F(SpreadGridTest, BlocksAndWholeColumnsTakeSettingsAtOnce)
{
    // In block mode a setter writes to the whole rectangle from Col, Row to Col2, Row2, both
    // corners included. Here that is columns 2 to 3 and rows 2 to 3, so 4,3 and 2,4 lie just
    // outside and must stay empty.
    grid->setBlockMode(true);
    at(2, 2);
    grid->setCol2(3);
    grid->setRow2(3);
    grid->setForeColor(kb::RGB(255, 0, 0));
    grid->setText(QStringLiteral("b"));
    grid->setBlockMode(false);
    EXPECT_EQ(grid->TextAt(2, 2), QStringLiteral("b"));
    EXPECT_EQ(grid->TextAt(3, 3), QStringLiteral("b"));
    EXPECT_EQ(grid->TextAt(4, 3), QString());
    EXPECT_EQ(grid->TextAt(2, 4), QString());

    // Row -1 addresses the whole column and column -1 the whole row, without block mode being on.
    at(1, -1);
    grid->setLock(true);
    at(1, 6);
    EXPECT_TRUE(grid->Lock());
    at(-1, 5);
    grid->setText(QStringLiteral("row"));
    EXPECT_EQ(grid->TextAt(4, 5), QStringLiteral("row"));

    grid->setBlockMode(true);
    at(2, 2);
    grid->setCol2(3);
    grid->setRow2(2);
    // The block covers row 2 alone, so the "b" in row 3 has to survive.
    grid->ClearBlock();
    EXPECT_EQ(grid->TextAt(2, 2), QString());
    EXPECT_EQ(grid->TextAt(3, 3), QStringLiteral("b"));
}

// A setting given to a block is kept for the block; whichever of a block's
// setting and a cell's own was made later holds, and the settings move with
// their cells.
TEST_F(SpreadGridTest, BlockSettingsGiveWayToLaterOnesAndMoveWithTheirCells)
{
    const long grey = kb::RGB(200, 200, 200), red = kb::RGB(255, 0, 0), blue = kb::RGB(0, 0, 255);
    const long plain = grid->BackColor();
    // Leaves block mode on, so the setting made next goes to the rectangle. The lambda below
    // switches it off before moving, so that it reads a single cell.
    const auto block = [&](int c1, int r1, int c2, int r2) {
        grid->setBlockMode(true);
        at(c1, r1);
        grid->setCol2(c2);
        grid->setRow2(r2);
    };
    const auto backAt = [&](int col, int row) {
        grid->setBlockMode(false);
        at(col, row);
        return grid->BackColor();
    };
    block(1, 1, 3, 4);
    grid->setBackColor(grey);
    grid->setBlockMode(false);
    at(2, 2);
    grid->setBackColor(red);
    EXPECT_EQ(backAt(2, 2), red) << "the cell's own, made later";
    EXPECT_EQ(backAt(3, 4), grey);
    EXPECT_EQ(backAt(4, 4), plain);
    // This block overlaps the grey one and the red cell. The red at 2,2 gives way because the
    // block came later, while 1,2 lies in the grey block alone and keeps its colour.
    block(2, 2, 3, 3);
    grid->setBackColor(blue);
    EXPECT_EQ(backAt(2, 2), blue) << "the block's, made later";
    EXPECT_EQ(backAt(1, 2), grey);

    // A number column whose one cell is told to be text.
    block(4, 1, 4, 6);
    grid->setCellType(kb::spreadCellNumber);
    grid->setTypeNumberDecPlaces(2);
    grid->setBlockMode(false);
    at(4, 3);
    grid->setCellType(kb::spreadCellEdit);
    // Asks the delegate for an editor as the view would, which shows the cell kind actually in
    // force. The caller owns the widget although the viewport is its parent; deleting it first
    // also takes it off the parent's list of children.
    const auto editorOf = [&](int col, int row) {
        return std::unique_ptr<QWidget>(grid->itemDelegate()->createEditor(
            grid->viewport(), QStyleOptionViewItem(), grid->model()->index(row, col)));
    };
    const auto number = editorOf(4, 2);
    ASSERT_TRUE(qobject_cast<QDoubleSpinBox*>(number.get()));
    EXPECT_EQ(qobject_cast<QDoubleSpinBox*>(number.get())->decimals(), 2);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(editorOf(4, 3).get()));

    block(1, 1, 1, 2);
    grid->ClearBlock();
    EXPECT_EQ(backAt(1, 1), plain) << "cleared";
    EXPECT_EQ(backAt(1, 3), grey) << "beside the cleared cells";

    // Rows from 2 on move down by one: the blue of 2,2 is now at 2,3, and the grey of 1,4 at 1,5.
    // The new row takes no setting from the blocks it splits.
    grid->InsertRows(2, 1);
    EXPECT_EQ(backAt(2, 3), blue) << "moved down with its row";
    EXPECT_EQ(backAt(2, 2), plain) << "a new row";
    EXPECT_EQ(backAt(1, 5), grey);
    grid->DeleteCols(1, 1);
    EXPECT_EQ(backAt(1, 3), blue) << "moved left with its column";
    // This cell began as 4,2: the inserted row moved it down and the deleted column moved it left.
    // The cell that was told to be text is now one row below it.
    at(3, 3);
    EXPECT_EQ(grid->CellType(), kb::spreadCellNumber);
    EXPECT_EQ(grid->TypeNumberDecPlaces(), 2);
    // Cutting to 3 rows must drop the settings of the rows below, not just hide them. Otherwise
    // the old grey and the number type would return when the grid grows back to 7.
    grid->setMaxRows(3);
    grid->setMaxRows(7);
    EXPECT_EQ(backAt(2, 5), plain) << "rows cut off and made again are new";
    at(3, 5);
    EXPECT_EQ(grid->CellType(), kb::spreadCellEdit);
}

// Each column's widest text is kept as texts are written and measured
// again after a change that may narrow it: the widths always equal those
// of a grid given the same content afresh.
TEST_F(SpreadGridTest, TheWidestTextFollowsEveryChange)
{
    // Copies one column's types, decimals and texts into column 1 of a new grid and measures
    // there, so no earlier width can linger in the result. Reading the types moves the current
    // cell of the grid under test, so a change that works on the current cell has to set it first.
    const auto fresh = [&](int col) {
        SpreadGrid other;
        other.setMaxCols(grid->MaxCols());
        other.setMaxRows(grid->MaxRows());
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            at(col, r);
            other.setCol(1);
            other.setRow(r);
            other.setCellType(grid->CellType());
            other.setTypeNumberDecPlaces(grid->TypeNumberDecPlaces());
            if (!grid->TextAt(col, r).isEmpty())
                other.setTextAt(1, r, grid->TextAt(col, r));
        }
        return other.MaxTextColWidth(1);
    };
    const QString wide = QStringLiteral("Wide, wider, widest");
    // Each change, then the column to compare.
    const struct {
        const char* change;
        std::function<void()> make;
        int col;
    } changes[] = {
        {"texts written", [&] { for (int r = 1; r <= 6; ++r) grid->setTextAt(2, r, QString(r, u'm')); }, 2},
        {"a wide text", [&] { grid->setTextAt(2, 3, wide); }, 2},
        {"the wide text narrowed", [&] { grid->setTextAt(2, 3, QStringLiteral("i")); }, 2},
        {"the user's edit", [&] { grid->userSetText(2, 1, wide); }, 2},
        {"the edit narrowed", [&] { grid->userSetText(2, 1, QString()); }, 2},
        {"decimals", [&] {
             grid->setBlockMode(true);
             at(2, 1);
             grid->setCol2(2);
             grid->setRow2(6);
             grid->setCellType(kb::spreadCellNumber);
             grid->setTypeNumberDecPlaces(9);
             grid->setBlockMode(false);
             // With nine decimals this is shown as 12345.000000000, so the width has to follow the
             // shown text and not the five characters stored.
             grid->setTextAt(2, 4, QStringLiteral("12345"));
         }, 2},
        {"the widest cleared", [&] {
             at(2, 4);
             grid->ClearBlock();
         }, 2},
        {"columns deleted", [&] {
             // The wide text goes into column 3, which the deletion turns into column 2, while the
             // old column 2 becomes column 1. This entry compares the first of the two and the
             // next entry the other, so a width left behind under its old number would show.
             grid->setTextAt(3, 2, wide);
             grid->DeleteCols(1, 1);
             grid->setTextAt(2, 6, QStringLiteral("x"));
         }, 1},
        {"the column moved left", [] {}, 2},
    };
    // The changes build on one another and must run in this order. Comparing after each one ties a
    // stale width to the change that caused it.
    for (const auto& change : changes) {
        change.make();
        EXPECT_DOUBLE_EQ(grid->MaxTextColWidth(change.col), fresh(change.col)) << change.change;
    }
    EXPECT_GT(grid->MaxTextColWidth(2), grid->MaxTextColWidth(1));
}

TEST_F(SpreadGridTest, SortingABlockMovesWholeRowsByTheKeyColumn)
{
    const QStringList keys = {"10", "9", "apple", "Banana", "100", "9"};
    for (int r = 1; r <= 6; ++r) {
        // Column 1 records the row each key started in, so after the sort it shows where whole
        // rows went and how the two equal keys "9" from rows 2 and 6 were ordered.
        grid->setTextAt(1, r, QString::number(r));
        grid->setTextAt(3, r, keys[r - 1]);
    }
    grid->setBlockMode(true);
    at(1, 1);
    grid->setCol2(3);
    grid->setRow2(6);
    grid->SortBlock(3, true);
    QStringList sorted, carried;
    for (int r = 1; r <= 6; ++r) {
        sorted << grid->TextAt(3, r);
        carried << grid->TextAt(1, r);
    }
    // Numbers before words, numerically; words without regard to case;
    // equal keys keep their order.
    EXPECT_EQ(sorted, (QStringList {"9", "9", "10", "100", "apple", "Banana"}));
    EXPECT_EQ(carried, (QStringList {"2", "6", "1", "5", "3", "4"}));
    // The block is still set from the first sort, since reading texts by coordinates does not
    // touch it. Descending order brings the last word to the top.
    grid->SortBlock(3, false);
    EXPECT_EQ(grid->TextAt(3, 1), QStringLiteral("Banana"));
}

TEST_F(SpreadGridTest, SumFormulasFollowTheCellsTheyRead)
{
    grid->setTextAt(2, 1, QStringLiteral("1.5"));
    grid->setTextAt(2, 2, QStringLiteral("2"));
    grid->setTextAt(2, 3, QStringLiteral("text"));
    at(2, 5);
    // Rows 1 to 4 give 1.5 + 2 = 3.5: the word in row 3 and the empty row 4 add nothing. Writing
    // 10 into row 4 afterwards raises the sum to 13.5 without the formula being set again.
    grid->setFormula(QStringLiteral("SUM(R1C2:R4C2)"));
    EXPECT_EQ(grid->TextAt(2, 5), QStringLiteral("3.5"));
    grid->setTextAt(2, 4, QStringLiteral("10"));
    EXPECT_EQ(grid->TextAt(2, 5), QStringLiteral("13.5"));
    at(2, 6);
    // Offsets in brackets count from the formula's own cell. From row 6 they reach rows 1 and 5,
    // so this sum reads another formula: 1.5 + 13.5 = 15.
    grid->setFormula(QStringLiteral("SUM(R[-5]C,R[-1]C)"));
    EXPECT_EQ(grid->TextAt(2, 6), QStringLiteral("15"));
    // A user's edit must pass through both formulas in turn: 0.5 + 2 + 10 = 12.5 in row 5, then
    // 0.5 + 12.5 = 13 in row 6.
    grid->userSetText(2, 1, QStringLiteral("0.5"));
    EXPECT_EQ(grid->TextAt(2, 5), QStringLiteral("12.5"));
    EXPECT_EQ(grid->TextAt(2, 6), QStringLiteral("13"));
    EXPECT_EQ(errorOf([&] { grid->setFormula(QStringLiteral("AVG(R1C1)")); }), 380);
}

TEST_F(SpreadGridTest, LayoutInCharactersTwipsAndPoints)
{
    grid->setColWidthTwips(1, 1440);
    // 1440 twips are one inch, and 15 twips are one pixel at 96 dots per inch, so the tolerance
    // leaves room for rounding to a whole pixel.
    EXPECT_NEAR(grid->ColWidthTwips(1), 1440, 15);
    grid->setColWidth(2, 10);
    EXPECT_NEAR(grid->ColWidth(2), 10, 0.2);
    grid->setTextAt(3, 2, QStringLiteral("a rather long text"));
    EXPECT_GT(grid->MaxTextColWidth(3), 10);
    // Row -1 sets the height of the rows together; row 4 is read back as a sample.
    grid->setRowHeight(-1, 12);
    EXPECT_NEAR(grid->RowHeight(4), 12, 1);

    grid->setTextAt(2, 1, QStringLiteral("b"));
    grid->setTextAt(3, 1, QStringLiteral("c"));
    grid->setColWidth(3, 7);
    grid->DeleteCols(2, 1);
    EXPECT_EQ(grid->TextAt(2, 1), QStringLiteral("c"));
    EXPECT_NEAR(grid->ColWidth(2), 7, 0.2) << "the column behind moved left with its width";
    // Deleting a column leaves the column count at 4, whereas inserting two rows below raises the
    // row count from 6 to 8 and takes the "c" from row 1 to row 3.
    EXPECT_EQ(grid->MaxCols(), 4);
    grid->InsertRows(1, 2);
    EXPECT_EQ(grid->MaxRows(), 8);
    EXPECT_EQ(grid->TextAt(2, 3), QStringLiteral("c"));

    // With 30 rows both 12 and 6 visible rows stay below the total, so the height depends on the
    // number asked for.
    grid->setMaxRows(30);
    grid->setScrollBars(kb::spreadScrollVertical);
    grid->setVisibleRows(12);
    const int twelve = grid->height();
    grid->setVisibleRows(6);
    EXPECT_LT(grid->height(), twelve);
}

TEST_F(SpreadGridTest, UserClicksTickBoxesPressButtonsAndReportCells)
{
    fillKinds();
    grid->setVisibleRows(6);
    grid->setVisibleCols(2);
    grid->show();
    // Lets the shown grid finish its layout, so the cell centres computed next match what is on
    // screen.
    QCoreApplication::processEvents();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 5));
    EXPECT_EQ(grid->TextAt(2, 5), QStringLiteral("0"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 6));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 5));
    // The tick box and the button report their press before the click, the tick box with its new
    // state 0. The locked caption in column 1 still reports a click, but no press.
    EXPECT_EQ(events,
        (QStringList {"button 2,5 0", "click 2,5", "button 2,6 0", "click 2,6", "click 1,5"}));

    events.clear();
    QPoint screen;
    QObject::connect(grid.get(), &SpreadGrid::RightClick, [&](int c, int r, const QPoint& p) {
        events << QStringLiteral("right %1,%2").arg(c).arg(r);
        screen = p;
    });
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, centre(1, 2));
    EXPECT_EQ(events, QStringList {"right 1,2"});
    // The signal hands over a screen position, ready for placing a menu, and not a position in the
    // viewport.
    EXPECT_EQ(screen, grid->viewport()->mapToGlobal(centre(1, 2)));

    events.clear();
    // This is Qt's own call and takes row before column, so it selects column 2, row 5. Space then
    // ticks the box that the earlier click had cleared.
    grid->setCurrentCell(5, 2);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(grid->TextAt(2, 5), QStringLiteral("1"));
    // Reading by value(0) gives an empty string when nothing was recorded, so a missing event
    // fails the comparison and does not index past the end.
    EXPECT_EQ(events.value(0), QStringLiteral("button 2,5 1"));
}

// Each kind gets its editor; committing it is the user's change.
TEST_F(SpreadGridTest, EditorsFollowTheCellKindAndRaiseChangeOnCommit)
{
    fillKinds();
    QAbstractItemDelegate* delegate = grid->itemDelegate();
    const auto editorOf = [&](int col, int row) {
        return std::unique_ptr<QWidget>(
            delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), grid->model()->index(row, col)));
    };
    // Writes the editor's value back through the delegate, the step a view takes when the user
    // finishes editing.
    const auto commit = [&](QWidget* editor, int col, int row) {
        delegate->setModelData(editor, grid->model(), grid->model()->index(row, col));
    };

    auto edit = editorOf(2, 1);
    auto* line = qobject_cast<QLineEdit*>(edit.get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->maxLength(), 5);
    // The editor starts empty because the cell's text was never loaded into it. The limit of 5
    // then drops the last letter, leaving "Roste".
    QTest::keyClicks(line, QStringLiteral("Roster"));
    commit(line, 2, 1);
    EXPECT_EQ(grid->TextAt(2, 1), QStringLiteral("Roste"));
    EXPECT_EQ(events, QStringList {"change 2,1"});

    events.clear();
    auto number = editorOf(2, 2);
    auto* spin = qobject_cast<QDoubleSpinBox*>(number.get());
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->maximum(), 72);
    EXPECT_EQ(spin->singleStep(), 2);
    EXPECT_EQ(spin->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    // The spin box clamps 99 to its maximum, so 72 is what gets committed.
    spin->setValue(99);
    commit(spin, 2, 2);
    EXPECT_EQ(grid->TextAt(2, 2), QStringLiteral("72"));
    EXPECT_EQ(events, QStringList {"change 2,2"});

    events.clear();
    auto drop = editorOf(2, 4);
    auto* combo = qobject_cast<QComboBox*>(drop.get());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(2);
    commit(combo, 2, 4);
    EXPECT_EQ(grid->TextAt(2, 4), QStringLiteral("Right"));
    // Choosing an entry raises the combo signal with the entry's index counted from 0, and no
    // plain change signal.
    EXPECT_EQ(events, QStringList {"combo 2,4 2"});

    EXPECT_FALSE(editorOf(1, 1)) << "a locked cell is not edited";
    EXPECT_FALSE(editorOf(2, 5)) << "a check box is clicked, not edited";
    events.clear();
    grid->userSetText(1, 1, QStringLiteral("locked"));
    // Entry 2 is already selected by the commit above, so choosing it again is no change.
    grid->userSelectEntry(2, 4, 2);
    EXPECT_TRUE(events.isEmpty()) << "locked cells and unchanged choices raise nothing";
}

TEST_F(SpreadGridTest, ADroppedBlockMovesUnlessCancelledAndTipsAreCut)
{
    grid->setTextAt(2, 1, QStringLiteral("moved"));
    bool refuse = true;
    QList<int> seen;
    // The signal passes the source block's two corners, then the target cell, and takes the answer
    // back through the reference. The receiver has to run before the emit returns, as a direct
    // connection does.
    QObject::connect(grid.get(), &SpreadGrid::DragDropBlock,
        [&](int c, int r, int c2, int r2, int nc, int nr, bool& cancel) {
            seen = {c, r, c2, r2, nc, nr};
            cancel = refuse;
        });
    grid->userDropBlock(2, 1, 2, 1, 4, 1);
    EXPECT_EQ(seen, (QList<int> {2, 1, 2, 1, 4, 1}));
    EXPECT_EQ(grid->TextAt(2, 1), QStringLiteral("moved"));
    refuse = false;
    grid->userDropBlock(2, 1, 2, 1, 4, 1);
    EXPECT_EQ(grid->TextAt(4, 1), QStringLiteral("moved"));
    // A drop is a move and not a copy: the source cell is left empty.
    EXPECT_EQ(grid->TextAt(2, 1), QString());

    QObject::connect(grid.get(), &SpreadGrid::TextTipFetch,
        [](int c, int r, QString& tip) { tip = QStringLiteral("%1,%2 ").arg(c).arg(r) + QString(80, u'x'); });
    grid->show();
    QCoreApplication::processEvents();
    QHelpEvent help(QEvent::ToolTip, centre(1, 1), grid->viewport()->mapToGlobal(centre(1, 1)));
    QApplication::sendEvent(grid->viewport(), &help);
    // The tip may take a moment to appear, so this waits for it and does not check just once.
    QTRY_VERIFY(QToolTip::isVisible());
    // The handler supplies 84 characters, "1,1 " and 80 more, and the grid cuts them to 50 with
    // the start kept.
    EXPECT_EQ(QToolTip::text().size(), 50);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("1,1 ")));
}

} // namespace

// A number cell shows its text with the column's decimals and grouping,
// whole numbers and others alike.
TEST_F(SpreadGridTest, NumberCellsShowTheirDecimalsAndGroups)
{
    // The rows pin the edge cases: a zero loses its minus sign, leading zeros go, an exponent is
    // read as a number, and a word stays as written. 1234.5678 is rounded to 1,234.57. The sixteen
    // nines lie beyond 2^53, up to which a double holds each whole number exactly, so they come
    // out as 10,000,000,000,000,000.
    const struct {
        const char* text;
        int places;
        bool grouped;
        const char* shown;
    } cases[] = {
        {"0", 0, false, "0"},
        {"1234567", 0, false, "1234567"},
        {"1234567", 2, true, "1,234,567.00"},
        {"-123456", 0, true, "-123,456"},
        {"-12", 3, false, "-12.000"},
        {"999", 0, true, "999"},
        {"0012", 1, false, "12.0"},
        {"-0", 1, false, "0.0"},
        {"1234.5678", 2, true, "1,234.57"},
        {"1234.500000", 2, true, "1,234.50"},
        {"-0.250000", 3, false, "-0.250"},
        {"25.5", 0, false, "26"},
        {"7.", 1, false, "7.0"},
        {"-0.000", 2, false, "0.00"},
        {"1e3", 0, false, "1000"},
        {"9999999999999999", 0, true, "10,000,000,000,000,000"},
        {"word", 2, true, "word"},
    };
    at(1, 1);
    for (const auto& c : cases) {
        // The cases reuse one cell, so each sets its type, decimals and grouping anew before the
        // text; otherwise the case before would decide how this one is shown.
        grid->setCellType(kb::spreadCellNumber);
        grid->setTypeNumberDecPlaces(c.places);
        grid->setTypeNumberSeparator(c.grouped);
        grid->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(grid->shownText(1, 1), QString::fromLatin1(c.shown)) << c.text;
    }
}
