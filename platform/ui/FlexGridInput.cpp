// Keys, mouse, wheel and focus of the grid.
#include "platform/ui/FlexGrid.h"

#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace kb {

namespace {

int buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return vbLeftButton;
    case Qt::RightButton:
        return vbRightButton;
    case Qt::MiddleButton:
        return vbMiddleButton;
    default:
        return 0;
    }
}

} // namespace

// ---------------------------------------------------------------- keys

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    const int shift = ShiftOf(event->modifiers());
    int keyCode = KeyCodeOf(event->key());
    bool handled = false;
    if (keyCode != 0) {
        emit KeyDown(keyCode, shift);
        handled = keyCode == 0 || navigate(keyCode, shift);
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().unicode() != 0) {
        int keyAscii = text.front().unicode();
        emit KeyPress(keyAscii);
        handled = true;
    }
    // Typed characters (Enter and Escape too) belong to the grid's KeyPress
    // handlers and go no further, so a dialog's default button does not fire
    // under them; other keys the grid has no use for, such as F1, go on to
    // its container.
    event->setAccepted(handled);
}

int FlexGrid::nextVisibleCol(int col, int step) const
{
    for (int c = col + step; c >= fixedCols_ && c < Cols(); c += step)
        if (colPixels(c) > 0)
            return c;
    return col;
}

// How many rows from `from` fill the scrolling part of the view, going down
// (step 1) or up (step -1); at least 1.
int FlexGrid::pageRows(int from, int step) const
{
    const int room = viewport()->height() - fixedHeight();
    int used = 0;
    int count = 0;
    for (int r = from; r >= fixedRows_ && r < Rows(); r += step) {
        used += rowPixels(r);
        if (used > room)
            break;
        ++count;
    }
    return std::max(1, count);
}

// Moves the current cell (or, with Shift, the far corner of the selection)
// for a navigation key. Returns whether the key is one.
bool FlexGrid::navigate(int keyCode, int shift)
{
    if (fixedRows_ >= Rows() || fixedCols_ >= Cols())
        return false;
    const bool extend = shift & vbShiftMask;
    int row = std::clamp(extend ? rowSel_ : row_, fixedRows_, Rows() - 1);
    int col = std::clamp(extend ? colSel_ : col_, fixedCols_, Cols() - 1);
    const int lastRow = Rows() - 1;
    switch (keyCode) {
    case vbKeyUp:
        row = std::max(fixedRows_, row - 1);
        break;
    case vbKeyDown:
        row = std::min(lastRow, row + 1);
        break;
    case vbKeyLeft:
        col = nextVisibleCol(col, -1);
        break;
    case vbKeyRight:
        col = nextVisibleCol(col, 1);
        break;
    case vbKeyPageUp:
        row = std::max(fixedRows_, row - pageRows(row, -1));
        break;
    case vbKeyPageDown:
        row = std::min(lastRow, row + pageRows(row, 1));
        break;
    case vbKeyHome:
        col = nextVisibleCol(fixedCols_ - 1, 1);
        if (shift & vbCtrlMask)
            row = fixedRows_;
        break;
    case vbKeyEnd:
        col = nextVisibleCol(Cols(), -1);
        if (shift & vbCtrlMask)
            row = lastRow;
        break;
    default:
        return false;
    }
    if (extend)
        moveTo(row_, col_, row, col);
    else
        moveTo(row, col, row, col);
    ensureVisible(row, col);
    return true;
}

// ---------------------------------------------------------------- mouse

void FlexGrid::trackMouse(const QPoint& pos)
{
    mouseRow_ = std::max(0, rowAtY(pos.y()));
    mouseCol_ = std::max(0, colAtX(pos.x()));
}

// A press on a scrolling cell selects it; on a header cell, the whole
// column; on a fixed cell at the left, the whole row; on the corner, all.
void FlexGrid::selectByMouse(int row, int col, bool extend)
{
    if (fixedRows_ >= Rows() || fixedCols_ >= Cols())
        return;
    const int lastRow = Rows() - 1;
    const int lastCol = Cols() - 1;
    const bool header = row < fixedRows_;
    const bool rowHeader = col < fixedCols_;
    if (header && rowHeader) {
        drag_ = Drag::None;
        moveTo(fixedRows_, fixedCols_, lastRow, lastCol);
    } else if (header) {
        drag_ = Drag::Cols;
        moveTo(fixedRows_, extend ? col_ : col, lastRow, col);
    } else if (rowHeader) {
        drag_ = Drag::Rows;
        moveTo(extend ? row_ : row, fixedCols_, row, lastCol);
    } else {
        drag_ = Drag::Cells;
        if (extend)
            moveTo(row_, col_, row, col);
        else
            moveTo(row, col, row, col);
    }
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    if (event->button() == Qt::LeftButton && Rows() > 0 && Cols() > 0)
        selectByMouse(mouseRow_, mouseCol_, event->modifiers() & Qt::ShiftModifier);
    const QPointF at = event->position() + viewport()->pos();
    emit MouseDown(buttonOf(event->button()), ShiftOf(event->modifiers()), float(at.x() * TwipsPerPixelX()),
        float(at.y() * TwipsPerPixelY()));
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    if (!(event->buttons() & Qt::LeftButton) || drag_ == Drag::None || fixedRows_ >= Rows()
        || fixedCols_ >= Cols())
        return;
    const int row = std::clamp(mouseRow_, fixedRows_, Rows() - 1);
    const int col = std::clamp(mouseCol_, fixedCols_, Cols() - 1);
    if (drag_ == Drag::Cells)
        moveTo(row_, col_, row, col);
    else if (drag_ == Drag::Rows)
        moveTo(row_, col_, row, colSel_);
    else
        moveTo(row_, col_, rowSel_, col);
    ensureVisible(drag_ == Drag::Cols ? topRow_ : row, drag_ == Drag::Rows ? leftCol_ : col);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    drag_ = Drag::None;
    const QPointF at = event->position() + viewport()->pos();
    emit MouseUp(buttonOf(event->button()), ShiftOf(event->modifiers()), float(at.x() * TwipsPerPixelX()),
        float(at.y() * TwipsPerPixelY()));
    if (event->button() == Qt::LeftButton && !afterDoubleClick_)
        emit Click();
    afterDoubleClick_ = false;
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    afterDoubleClick_ = true;
    emit DblClick();
}

// ---------------------------------------------------------------- wheel, focus

bool FlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Wheel)
        emit Wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return QAbstractScrollArea::viewportEvent(event);
}

void FlexGrid::wheelEvent(QWheelEvent* event)
{
    if (wheelScrolling_)
        QAbstractScrollArea::wheelEvent(event);
    else
        event->ignore();
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    changed();
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    changed();
    emit LostFocus();
}

} // namespace kb
