/*
 * Drives a FlexGrid as a form would: through its properties, and through key, mouse, wheel and
 * focus events sent to it. The fixture's make() fills and shows a grid inside a Container and only
 * then starts to record signals, so events holds just what the test itself causes. Tests compare
 * the current cell and selection, the order of signals, the error numbers and, for drawing, pixels
 * of a grabbed picture. Positions go to and from the grid in twips, while mouse points and
 * pictures are in pixels, so helpers convert between the two.
 */
#include "platform/ui/FlexGrid.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using kb::FlexGrid;

namespace {

// A container that records the key and wheel events its children pass on.
class Container : public QWidget {
public:
    // Qt hands an ignored key or wheel event on to the parent widget, so an entry here means that
    // the grid did not accept the event.
    QStringList passedOn;

protected:
    void keyPressEvent(QKeyEvent* e) override { passedOn << QStringLiteral("key %1").arg(e->text()); }
    void wheelEvent(QWheelEvent* e) override
    {
        passedOn << QStringLiteral("wheel %1").arg(e->angleDelta().y());
    }
};

// A shown grid of `rows` x `cols` with one fixed row and column, cell texts
// "r,c", in a 400 x 300 pixel container.
struct FlexGridTest : ::testing::Test {
    std::unique_ptr<Container> form = std::make_unique<Container>();
    // A child of the form, which deletes it; the fixture must not.
    FlexGrid* grid = new FlexGrid(form.get());
    QStringList events;

    void make(int rows, int cols)
    {
        form->resize(400, 300);
        grid->setGeometry(0, 0, 400, 300);
        grid->setRows(rows);
        grid->setCols(cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid->setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        // Recording starts after the grid is filled and shown, so signals from the set-up do not
        // end up in events.
        form->show();
        record();
    }

    // All signals go into one list, which lets a test check their order across signals and not
    // only their number.
    void record()
    {
        QObject::connect(grid, &FlexGrid::LeaveCell, [this] { events << "LeaveCell"; });
        QObject::connect(grid, &FlexGrid::EnterCell, [this] { events << "EnterCell"; });
        QObject::connect(grid, &FlexGrid::RowColChange, [this] { events << "RowColChange"; });
        QObject::connect(grid, &FlexGrid::SelChange, [this] { events << "SelChange"; });
        QObject::connect(grid, &FlexGrid::Scroll, [this] { events << "Scroll"; });
        QObject::connect(grid, &FlexGrid::Click, [this] { events << "Click"; });
        QObject::connect(grid, &FlexGrid::DblClick, [this] { events << "DblClick"; });
    }

    // Viewport point in the middle of a cell that is in view.
    QPoint cellCentre(int row, int col) const
    {
        // Fixed columns always take room; scrolling ones only from LeftCol on. With one fixed
        // column and LeftCol at 2, the centre of column 3 is the widths of columns 0 and 2 plus
        // half its own. Rows work the same way with TopRow.
        int x = 0;
        for (int c = 0; c < col; ++c)
            if (c < grid->FixedCols() || c >= grid->LeftCol())
                x += kb::toPixelsX(grid->ColWidth(c));
        int y = 0;
        for (int r = 0; r < row; ++r)
            if (r < grid->FixedRows() || r >= grid->TopRow())
                y += kb::toPixelsY(grid->RowHeight(r));
        return {x + kb::toPixelsX(grid->ColWidth(col)) / 2, y + kb::toPixelsY(grid->RowHeight(row)) / 2};
    }

    // Row and Col are the current cell, where a selection starts; RowSel and ColSel are its other
    // end. A single cell has both ends equal, such as {1, 1, 1, 1}.
    struct Selection {
        int row, col, rowSel, colSel;
        bool operator==(const Selection&) const = default;
    };
    Selection selection() const { return {grid->Row(), grid->Col(), grid->RowSel(), grid->ColSel()}; }
};

// Gives 0 when the statement raises nothing, so a missing error shows up as a wrong number.
// Exceptions of other types pass through.
long errorNumber(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const kb::Error& e) {
        return e.Number();
    }
    return 0;
}

} // namespace

TEST_F(FlexGridTest, StartsWithOneFixedRowAndColumnAndTheFirstScrollingCellCurrent)
{
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    // This grid has not gone through make(), so these are the values it is constructed with.
    EXPECT_EQ(selection(), (Selection {1, 1, 1, 1}));
    EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(FlexGridTest, ShapeChangesKeepTextsWithinTheGrid)
{
    make(4, 3);
    // Narrowing to two columns discards the texts of column 2 at once; widening again does not
    // bring them back.
    grid->setCols(2);
    grid->setCols(3);
    EXPECT_EQ(grid->TextMatrix(2, 1), "2,1");
    EXPECT_EQ(grid->TextMatrix(2, 2), "") << "a dropped column comes back empty";

    // Tabs part the cells. The grid has three columns, so "d" has no place and the column count
    // stays. The old row 1 moves down to row 2.
    grid->AddItem("a\tb\tc\td", 1);
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->TextMatrix(1, 0), "a");
    EXPECT_EQ(grid->TextMatrix(1, 2), "c");
    EXPECT_EQ(grid->TextMatrix(2, 0), "1,0");
    // Without a row number the new row goes to the end.
    grid->AddItem("last");
    EXPECT_EQ(grid->TextMatrix(5, 0), "last");

    grid->RemoveItem(1);
    EXPECT_EQ(grid->TextMatrix(1, 0), "1,0");
    EXPECT_EQ(grid->Rows(), 5);

    grid->setRow(2);
    grid->setCol(1);
    // The colour is set on purpose, so that Clear has a format to drop as well as texts; the
    // number of rows is not touched by it.
    grid->setCellBackColor(0xFF);
    grid->Clear();
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->TextMatrix(0, 0), "");
    EXPECT_EQ(grid->CellBackColor(), 0) << "Clear drops cell formats too";
}

TEST_F(FlexGridTest, BadIndexesAndValuesAreErrorsAndChangeNothing)
{
    make(3, 3);
    // An index outside the grid gives 381, an unacceptable value 380. Index checks count from
    // zero, so with three rows 3 is already outside.
    EXPECT_EQ(errorNumber([&] { grid->TextMatrix(3, 0); }), 381);
    EXPECT_EQ(errorNumber([&] { grid->setTextMatrix(0, -1, "x"); }), 381);
    EXPECT_EQ(errorNumber([&] { grid->setRow(3); }), 381);
    EXPECT_EQ(errorNumber([&] { grid->setColWidth(5, 100); }), 381);
    EXPECT_EQ(errorNumber([&] { grid->RemoveItem(0); }), 381) << "a fixed row cannot be removed";
    EXPECT_EQ(errorNumber([&] { grid->setFixedRows(4); }), 380);
    EXPECT_EQ(errorNumber([&] { grid->setSort(10); }), 380);
    EXPECT_EQ(errorNumber([&] { grid->setCellBackColor(0x80000040); }), 380);
    EXPECT_EQ(errorNumber([&] { grid->setFillStyle(2); }), 380);
    // The refused calls must have left no trace, neither in the row counts nor in the colour of
    // the current cell.
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->CellBackColor(), 0);
}

TEST_F(FlexGridTest, FormatStringSetsColumnsAlignmentsHeadersAndWidths)
{
    make(3, 2);
    // Bars part the columns, so four parts widen the grid from two columns to four. A leading <, ^
    // or > aligns the column left, centre or right and is not part of the header; the first part
    // is only "<", so its header is empty. Widths follow the header texts.
    grid->setFormatString("<|<OOOOOOOOOO|^OOO|>Amount");
    EXPECT_EQ(grid->Cols(), 4);
    EXPECT_EQ(grid->TextMatrix(0, 0), "");
    EXPECT_EQ(grid->TextMatrix(0, 1), "OOOOOOOOOO");
    EXPECT_EQ(grid->TextMatrix(0, 3), "Amount");
    EXPECT_EQ(grid->TextMatrix(1, 1), "1,1") << "data rows keep their texts";
    EXPECT_EQ(grid->ColAlignment(1), kb::flexAlignLeftCenter);
    EXPECT_EQ(grid->ColAlignment(2), kb::flexAlignCenterCenter);
    EXPECT_EQ(grid->ColAlignment(3), kb::flexAlignRightCenter);
    EXPECT_GT(grid->ColWidth(1), grid->ColWidth(2)) << "ten sample letters are wider than three";
    EXPECT_GT(grid->ColWidth(2), grid->ColWidth(0));
}

TEST_F(FlexGridTest, MovingTheCurrentCellFromCodeRaisesTheCellEvents)
{
    make(5, 4);
    grid->setRow(3);
    // A move reports leaving the old cell first, then entering the new one, and the selection
    // last, since it moves with the current cell.
    EXPECT_EQ(events, (QStringList {"LeaveCell", "EnterCell", "RowColChange", "SelChange"}));

    events.clear();
    grid->setRow(3);
    EXPECT_TRUE(events.isEmpty()) << "the same cell again is no move";

    events.clear();
    // Moving only the far end of the selection leaves the current cell alone, so no cell events
    // come, just one SelChange for each call.
    grid->setColSel(3);
    grid->setRowSel(4);
    EXPECT_EQ(events, (QStringList {"SelChange", "SelChange"}));
    EXPECT_EQ(selection(), (Selection {3, 1, 4, 3}));

    events.clear();
    grid->setCol(2);
    EXPECT_EQ(selection(), (Selection {3, 2, 3, 2})) << "setting Col collapses the selection";
    EXPECT_EQ(events, (QStringList {"LeaveCell", "EnterCell", "RowColChange", "SelChange"}));

    events.clear();
    // Two separate moves, one to row 0 and one to column 0, which is why RowColChange is counted
    // twice.
    grid->setRow(0);
    grid->setCol(0);
    EXPECT_EQ(selection(), (Selection {0, 0, 0, 0})) << "code may put the current cell on a fixed cell";
    EXPECT_EQ(events.count("RowColChange"), 2);
    grid->setRows(7);
    EXPECT_EQ(selection(), (Selection {0, 0, 0, 0})) << "more rows leave it there";
    // Only the row is handed over: column 0 stays current although it is fixed too.
    grid->setFixedRows(2);
    EXPECT_EQ(selection(), (Selection {2, 0, 2, 0}))
        << "a row that became fixed hands over to the first scrolling one";
}

TEST_F(FlexGridTest, AHandlerThatMovesTheSelectionSeesTheNewStateWithoutLooping)
{
    make(6, 3);
    // The handler changes the selection from inside the signal, which raises SelChange once more.
    // By then RowSel equals Row, so the second call does nothing: one signal for the move to 4 and
    // one for the way back make two.
    QObject::connect(grid, &FlexGrid::SelChange, [this] {
        if (grid->RowSel() != grid->Row())
            grid->setRowSel(grid->Row());
    });
    grid->setRowSel(4);
    EXPECT_EQ(grid->RowSel(), grid->Row());
    EXPECT_EQ(events.count("SelChange"), 2);
}

TEST_F(FlexGridTest, KeysMoveAndExtendTheSelectionAndSkipHiddenColumns)
{
    make(6, 5);
    grid->setColWidth(2, 0);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        Selection expected;
    };
    // The steps build on each other: each starts from the selection the one before left, the first
    // from {1, 1, 1, 1}. With Shift only the far end moves. End goes to the last column of the
    // row, Ctrl+End to the last cell and Ctrl+Home to the first cell that is not fixed.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, {2, 1, 2, 1}},
        {Qt::Key_Right, Qt::NoModifier, {2, 3, 2, 3}}, // column 2 is hidden
        {Qt::Key_Left, Qt::NoModifier, {2, 1, 2, 1}},
        {Qt::Key_Up, Qt::NoModifier, {1, 1, 1, 1}},
        {Qt::Key_Up, Qt::NoModifier, {1, 1, 1, 1}}, // never into the header
        {Qt::Key_Down, Qt::ShiftModifier, {1, 1, 2, 1}},
        {Qt::Key_Right, Qt::ShiftModifier, {1, 1, 2, 3}},
        {Qt::Key_End, Qt::NoModifier, {1, 4, 1, 4}},
        {Qt::Key_End, Qt::ControlModifier, {5, 4, 5, 4}},
        {Qt::Key_Home, Qt::ControlModifier, {1, 1, 1, 1}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(grid, Qt::Key(step.key), step.modifiers);
        EXPECT_EQ(selection(), step.expected) << "after key " << step.key;
    }
}

TEST_F(FlexGridTest, KeyHandlersGetKeysByReferenceAndCanSwallowThem)
{
    make(6, 3);
    QList<int> codes;
    // The code comes by reference, and the grid acts on what the handlers leave in it; 0 means
    // that the key is used up.
    QObject::connect(grid, &FlexGrid::KeyDown, [&](int& code, int shift) {
        codes << code << shift;
        if (code == 40 && shift == 0)
            code = 0; // the form keeps Down for itself
    });
    QObject::connect(grid, &FlexGrid::KeyPress, [&](int& ascii) {
        if (ascii == 'x')
            ascii = 0;
    });
    // Connected after the handler above, so it runs second and sees what that one left: 0 for x,
    // and 'y' unchanged.
    QObject::connect(grid, &FlexGrid::KeyPress, [&](int& ascii) { codes << ascii; });

    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1) << "a swallowed key code does not move the grid";
    QTest::keyClick(grid, Qt::Key_X);
    QTest::keyClick(grid, Qt::Key_Y);
    QTest::keyClick(grid, Qt::Key_Return);
    // Neither the keys the grid used nor those the handlers swallowed reach the form.
    EXPECT_TRUE(form->passedOn.isEmpty());
    QTest::keyClick(grid, Qt::Key_F1, Qt::ShiftModifier);
    // Down gives 40, 0 and no KeyPress. X gives 88, 0 and then the swallowed 0; Y gives 89, 0,
    // 'y'; Return gives 13, 0, 13. Shift+F1 arrives as two key presses, 16 and 112, both with the
    // shift mask and without a KeyPress.
    EXPECT_EQ(codes,
        (QList<int> {40, 0, 88, 0, 0, 89, 0, 'y', 13, 0, 13, 16, kb::vbShiftMask, 112, kb::vbShiftMask}));
    EXPECT_EQ(form->passedOn, (QStringList {"key ", "key "})) << "Shift and F1 are of no use to the grid";
}

TEST_F(FlexGridTest, MouseSelectsCellsRowsColumnsAndRanges)
{
    make(8, 5);
    struct Press {
        int row, col;
        Qt::KeyboardModifiers modifiers;
        Selection expected;
    };
    // Pressed one after the other: the second press, with Shift, keeps the current cell {3, 2} of
    // the first and moves only the far end. Presses on fixed cells select from the first scrolling
    // cell on, so a header press gives rows 1 to 7.
    const Press presses[] = {
        {3, 2, Qt::NoModifier, {3, 2, 3, 2}}, {5, 4, Qt::ShiftModifier, {3, 2, 5, 4}},
        {0, 3, Qt::NoModifier, {1, 3, 7, 3}}, // header: the whole column
        {4, 0, Qt::NoModifier, {4, 1, 4, 4}}, // fixed column: the whole row
        {0, 0, Qt::NoModifier, {1, 1, 7, 4}}, // corner: everything
    };
    for (const Press& p : presses) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, p.modifiers, cellCentre(p.row, p.col));
        EXPECT_EQ(selection(), p.expected) << "press on " << p.row << "," << p.col;
    }

    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QTest::mouseMove(grid->viewport(), cellCentre(4, 3));
    // A move sent straight to the viewport with the left button marked as held, which makes it a
    // drag and not mere hovering.
    QMouseEvent move(QEvent::MouseMove, cellCentre(4, 3), grid->viewport()->mapToGlobal(cellCentre(4, 3)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCentre(4, 3));
    EXPECT_EQ(selection(), (Selection {2, 1, 4, 3})) << "a drag selects a range";
}

TEST_F(FlexGridTest, RightButtonReportsTheCellUnderTheMouseWithoutMovingAndInTwips)
{
    make(8, 5);
    struct Report {
        int button, shift;
        float x, y;
    };
    QList<Report> downs, ups;
    QObject::connect(grid, &FlexGrid::MouseDown, [&](int b, int s, float x, float y) {
        downs << Report {b, s, x, y};
    });
    QObject::connect(grid, &FlexGrid::MouseUp, [&](int b, int s, float x, float y) {
        ups << Report {b, s, x, y};
        // MouseRow and MouseCol are checked inside the handler, where a form would read them to
        // learn which cell was pressed.
        EXPECT_EQ(grid->MouseRow(), 0);
        EXPECT_EQ(grid->MouseCol(), 3);
    });
    const QPoint header = cellCentre(0, 3);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::ShiftModifier, header);
    EXPECT_EQ(selection(), (Selection {1, 1, 1, 1}));
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(downs[0].button, kb::vbRightButton);
    EXPECT_EQ(ups[0].shift, kb::vbShiftMask);
    // The mouse was placed in pixels, and the signal reports twips, so each axis is multiplied by
    // its own factor.
    EXPECT_FLOAT_EQ(ups[0].x, header.x() * kb::TwipsPerPixelX());
    EXPECT_FLOAT_EQ(ups[0].y, header.y() * kb::TwipsPerPixelY());
    EXPECT_FALSE(events.contains("Click")) << "Click is for the left button";
}

TEST_F(FlexGridTest, ClickAndDoubleClickComeOncePerGesture)
{
    make(4, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    // Both gestures together count one Click, from the first, and one DblClick, from the second.
    EXPECT_EQ(events.count("Click"), 1) << "the release that ends a double click is no second Click";
    EXPECT_EQ(events.count("DblClick"), 1);
}

TEST_F(FlexGridTest, CellGeometryInTwipsPlacesAnEditBoxOverTheCell)
{
    make(30, 6);
    // Left, top, width and height, all in twips; the widget itself ends up at the pixels these
    // convert to.
    grid->Move(300, 450, 5400, 3000);
    EXPECT_EQ(grid->geometry(),
        QRect(kb::toPixelsX(300), kb::toPixelsY(450), kb::toPixelsX(5400), kb::toPixelsY(3000)));
    EXPECT_EQ(grid->Left(), 300);
    EXPECT_EQ(grid->Height(), 3000);
    grid->setColWidth(0, 0);
    grid->setColWidth(1, 1500);
    grid->setColWidth(2, 1000); // not a whole number of pixels
    // Reading the width back gives whole pixels in twips. At 15 twips to the pixel, 1000 becomes
    // 67 pixels and so 1005.
    EXPECT_EQ(grid->ColWidth(2), kb::toTwipsX(kb::toPixelsX(1000)));
    grid->setRowHeight(0, 450);
    grid->setTopRow(4);
    grid->setLeftCol(2);
    grid->setRow(6);
    grid->setCol(3);
    grid->setCellBackColor(kb::RGB(255, 0, 0));

    EXPECT_EQ(grid->CellLeft(), grid->ColWidth(2))
        << "hidden column 0 takes no room, column 1 is scrolled away";
    // With TopRow at 4, the header and rows 4 and 5 lie above row 6; 450 is the header's own
    // height.
    EXPECT_EQ(grid->CellTop(), 450 + 2 * grid->RowHeight(5));
    EXPECT_EQ(grid->CellWidth(), grid->ColWidth(3));
    EXPECT_FALSE(grid->ColIsVisible(1));
    EXPECT_TRUE(grid->ColIsVisible(3));
    EXPECT_FALSE(grid->RowIsVisible(3));
    EXPECT_TRUE(grid->RowIsVisible(0));
    EXPECT_EQ(grid->CellHeight(), grid->RowHeight(6));

    QLineEdit edit(form.get());
    // The cell's position counts from the grid's corner, so the grid's own Left and Top are added
    // to reach the form's coordinates.
    edit.setGeometry(kb::toPixelsX(grid->Left() + grid->CellLeft()),
        kb::toPixelsY(grid->Top() + grid->CellTop()), kb::toPixelsX(grid->CellWidth()),
        kb::toPixelsY(grid->CellHeight()));
    const QImage picture = grid->grab().toImage();
    // Back from the form's coordinates to the grid's, since the picture shows the grid alone.
    const QRect cell(grid->mapFrom(form.get(), edit.geometry().topLeft()), edit.size());
    // Two points just inside the edit box must be red and two just outside must not, so the box
    // covers the coloured cell and no more.
    EXPECT_EQ(picture.pixelColor(cell.topLeft() + QPoint(1, 1)), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(cell.bottomRight() - QPoint(2, 2)), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(cell.topLeft() - QPoint(2, 2)), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(cell.bottomRight() + QPoint(2, 2)), QColor(Qt::red));
}

TEST_F(FlexGridTest, FillStyleChoosesBetweenTheCurrentCellAndTheSelection)
{
    make(6, 5);
    grid->setRow(2);
    grid->setCol(1);
    grid->setRowSel(3);
    grid->setColSel(2);
    // The fill style is still single here, so the colour stays on cell 2,1 even though four cells
    // are selected. Bold and the text come after the switch to repeat and reach rows 2 to 3 of
    // columns 1 to 2.
    grid->setCellBackColor(0xC0FFC0); // single: the current cell only
    grid->setFillStyle(kb::flexFillRepeat);
    grid->setCellFontBold(true);
    grid->setText("x");

    // Reading a cell means making it current, which collapses the selection, so this is used only
    // after the writes above.
    auto at = [&](int r, int c) {
        grid->setRow(r);
        grid->setCol(c);
        return std::tuple(grid->CellBackColor(), grid->CellFontBold(), grid->Text());
    };
    EXPECT_EQ(at(2, 1), std::tuple(0xC0FFC0L, true, QString("x")));
    EXPECT_EQ(at(3, 2), std::tuple(0L, true, QString("x")));
    EXPECT_EQ(at(4, 2), std::tuple(0L, false, QString("4,2")));

    grid->setCellBackColor(0);
    EXPECT_EQ(grid->CellBackColor(), 0) << "0 gives the cell back the grid's colour";
}

TEST_F(FlexGridTest, TopRowStaysWithinTheRowsAndReportsScrolling)
{
    make(101, 3);
    // Whole rows that fit into the view, less one for the header, give the scrolling rows in sight
    // at once.
    const int page = grid->viewport()->height() / kb::toPixelsY(grid->RowHeight(1)) - 1;
    EXPECT_TRUE(grid->RowIsVisible(1));
    EXPECT_FALSE(grid->RowIsVisible(100));

    // Far too large a row is no error: the grid stops where the last row, 100, is in view and not
    // beyond.
    grid->setTopRow(1000);
    EXPECT_TRUE(grid->RowIsVisible(100));
    EXPECT_FALSE(grid->RowIsVisible(100 - page - 1));
    EXPECT_TRUE(grid->RowIsVisible(0)) << "the header stays in view";
    EXPECT_EQ(events.count("Scroll"), 1);
    const int lastTop = grid->TopRow();
    EXPECT_LE(lastTop, 100);
    // Together with the check before it, this holds TopRow within the last page of rows.
    EXPECT_GT(lastTop, 100 - page - 1);

    // Row 0 is fixed and cannot be the top scrolling row, so 1 is the least value, and there the
    // scroll bar stands at 0.
    grid->setTopRow(0);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);

    grid->setRow(1);
    grid->setRow(60);
    EXPECT_EQ(grid->TopRow(), 1) << "code does not scroll";
    // The key moves the current row from 60 to 61, and this move, unlike setRow, scrolls.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(grid->RowIsVisible(61)) << "keys bring the current row into view";
    // One for the jump to the end, one for the return to the top and one for the key; setRow added
    // none.
    EXPECT_EQ(events.count("Scroll"), 3);
}

TEST_F(FlexGridTest, WheelScrollsTheGridOrIsLeftToTheContainer)
{
    make(101, 3);
    QList<int> rotations;
    QObject::connect(grid, &FlexGrid::Wheel, [&](int rotation) { rotations << rotation; });
    // Whether the grid took the event; one it leaves goes on to its container.
    auto turn = [&](int delta) {
        const QPoint at = cellCentre(2, 1);
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        // The event object tells afterwards whether it was taken, because sendEvent delivers it
        // before returning.
        return wheel.isAccepted();
    };

    // -120 is one notch towards the user, and scrolls down by the number of lines set for the
    // application.
    EXPECT_TRUE(turn(-120));
    EXPECT_EQ(grid->TopRow(), 1 + QApplication::wheelScrollLines());

    // Switched off, the grid leaves the event and its TopRow alone but still raises Wheel, so all
    // three rotations are in the list.
    grid->setWheelScrolling(false);
    EXPECT_FALSE(turn(-120));
    EXPECT_FALSE(turn(240));
    EXPECT_EQ(grid->TopRow(), 1 + QApplication::wheelScrollLines());
    EXPECT_EQ(rotations, (QList<int> {-120, -120, 240}));
}

TEST_F(FlexGridTest, FocusIsReported)
{
    make(3, 3);
    QLineEdit other(form.get());
    QStringList focus;
    QObject::connect(grid, &FlexGrid::GotFocus, [&] { focus << "got"; });
    QObject::connect(grid, &FlexGrid::LostFocus, [&] { focus << "lost"; });
    // The focus events are sent directly, so the test does not depend on the window becoming
    // active.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(grid, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(grid, &out);
    EXPECT_EQ(focus, (QStringList {"got", "lost"}));
    grid->setTabStop(false);
    EXPECT_FALSE(grid->TabStop());
    grid->setTabStop(true);
    EXPECT_TRUE(grid->TabStop());
}

namespace {

// Whether the cell's area of the grid's picture holds any text (dark) pixel.
bool cellHasText(FlexGrid* grid, const QImage& picture, int row, int col)
{
    // The cell's place can only be asked of the current cell, so the caller's Row and Col are
    // changed. The picture must have been taken earlier with the same sizes and scroll position,
    // or the area looked at would be the wrong one.
    grid->setRow(row);
    grid->setCol(col);
    const QRect cell(kb::toPixelsX(grid->CellLeft()), kb::toPixelsY(grid->CellTop()),
        kb::toPixelsX(grid->CellWidth()), kb::toPixelsY(grid->CellHeight()));
    // Two pixels on each side are left out, so that lines at the cell's edge are not taken for
    // text.
    for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
        for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
            if (picture.pixelColor(x, y).lightness() < 100)
                return true;
    return false;
}

} // namespace

TEST_F(FlexGridTest, MergedColumnsShowARunOfEqualCellsOnceAndGroupFromLeftToRight)
{
    make(5, 4);
    // Column 1 groups, column 2 merges only within column 1's groups, column
    // 3 never merges.
    const QStringList rows[] = {{"A", "x", "1"}, {"A", "x", "1"}, {"B", "x", "1"}, {"B", "y", "1"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setTextMatrix(r + 1, c + 1, rows[r][c]);
    grid->setMergeCol(1, true);
    grid->setMergeCol(2, true);
    grid->setMergeCells(kb::flexMergeRestrictColumns);
    // Focus is refused and the current cell put in column 3, which does not merge, before the
    // picture is taken.
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setRow(4);
    grid->setCol(3);
    const QImage picture = grid->grab().toImage();
    // Looks only at the picture taken above, so moving the current cell from check to check does
    // not alter what is found.
    const auto shown = [&](int r, int c) { return cellHasText(grid, picture, r, c); };

    EXPECT_TRUE(shown(1, 1));
    EXPECT_FALSE(shown(2, 1)) << "A continues";
    EXPECT_TRUE(shown(3, 1));
    EXPECT_FALSE(shown(4, 1)) << "B continues";
    EXPECT_TRUE(shown(1, 2));
    EXPECT_FALSE(shown(2, 2)) << "x under the same A";
    EXPECT_TRUE(shown(3, 2)) << "x again, but column 1 starts a new group";
    EXPECT_TRUE(shown(4, 2));
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(shown(r, 3)) << "column 3 does not merge, row " << r;

    // The columns stay marked for merging, but this setting overrules the marks, and the second A
    // shows again.
    grid->setMergeCells(kb::flexMergeNever);
    const QImage plain = grid->grab().toImage();
    EXPECT_TRUE(cellHasText(grid, plain, 2, 1));
    EXPECT_THROW(grid->setMergeCells(5), kb::Error);
}

TEST_F(FlexGridTest, ScrollBarsGoWhenTheGridGrowsToHoldEverything)
{
    make(20, 6);
    // Too small for 20 rows and 6 columns, so both scroll bars have to show before their going can
    // be tested.
    grid->setGeometry(0, 0, 120, 80);
    QApplication::processEvents();
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    ASSERT_TRUE(grid->horizontalScrollBar()->isVisible());
    // Added up column by column in pixels, since each width is converted by itself; converting the
    // sum of the twips could round differently.
    int width = 0;
    for (int c = 0; c < grid->Cols(); ++c)
        width += kb::toPixelsX(grid->ColWidth(c));
    int height = 0;
    for (int r = 0; r < grid->Rows(); ++r)
        height += kb::toPixelsY(grid->RowHeight(r));
    // The size fits everything exactly, without room for a scroll bar. Either bar, if it stayed,
    // would cover part of the cells and so give the other a reason to stay; both must go together.
    grid->setGeometry(0, 0, width, height);
    QApplication::processEvents();
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(grid->RowIsVisible(19));
}
