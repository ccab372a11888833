// Drawing of the grid: only the rows and columns in view are visited.
#include "platform/ui/FlexGrid.h"

#include "platform/ui/Colors.h"

#include <QPainter>
#include <algorithm>

namespace kb {

namespace {

constexpr int textPadding = 2;
const QColor gridLineColor(0xC0, 0xC0, 0xC0);
const QColor fixedLineColor(0x80, 0x80, 0x80);

// General alignment goes by the text: "12.5" is put on the right, "abc" or an empty cell on the
// left, both centred vertically.
Qt::Alignment qtAlignment(int alignment, const QString& text)
{
    if (alignment == flexAlignGeneral) {
        bool number = false;
        text.trimmed().toDouble(&number);
        number = number && std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); });
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The horizontal place changes every three values: 7 gives 7 / 3 = 2, right, and 7 % 3 = 1,
    // centred vertically. Any value but flexAlignGeneral must be 0 to 8 to stay inside the two
    // tables.
    return horizontal[alignment / 3] | vertical[alignment % 3];
}

} // namespace

bool FlexGrid::isSelected(int row, int col) const
{
    // The current cell does not count as selected, so it keeps its ordinary colours and stands out
    // within the highlighted block.
    if (row < fixedRows_ || col < fixedCols_ || (row == row_ && col == col_))
        return false;
    return row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) && col >= std::min(col_, colSel_)
        && col <= std::max(col_, colSel_);
}

bool FlexGrid::mergedWithAbove(int row, int col) const
{
    // The first scrolling row never joins the header above it. Stopping here also keeps row - 1
    // from falling below 0 in the lookups that follow.
    if (mergeCells_ == flexMergeNever || row <= fixedRows_ || col < fixedCols_ || !cols_[col].merge)
        return false;
    // A row may hold fewer texts than the grid has columns. A missing one reads as empty, so two
    // blank cells in a merging column do merge.
    const auto text = [this](int r, int c) {
        return c < static_cast<int>(rows_[r].text.size()) ? rows_[r].text[c] : QString();
    };
    if (text(row, col) != text(row - 1, col))
        return false;
    if (mergeCells_ != flexMergeRestrictColumns && mergeCells_ != flexMergeRestrictAll)
        return true;
    // In the restricted modes a run also ends where a merging column to its left changes. With
    // "A", "B" in one merging column and "x", "x" in the next, the two "x" cells stay apart.
    for (int c = fixedCols_; c < col; ++c)
        if (cols_[c].merge && text(row, c) != text(row - 1, c))
            return false;
    return true;
}

void FlexGrid::paintCell(QPainter& painter, int row, int col, const QRect& rect) const
{
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    const CellFormat* format = formatAt(row, col);
    const bool selected = isSelected(row, col);
    QColor back = colorFromNumber(fixed ? backColorFixed_ : backColor_);
    QColor fore = colorFromNumber(fixed ? vbButtonText : foreColor_);
    // A negative colour in the format means none is set, and the grid's own colour stays.
    if (format && format->back >= 0)
        back = colorFromNumber(format->back);
    if (format && format->fore >= 0)
        fore = colorFromNumber(format->fore);
    // Tested after the cell's own format, so the highlight wins over any colours set for the cell.
    if (selected) {
        back = colorFromNumber(backColorSel_);
        fore = colorFromNumber(vbHighlightText);
    }
    painter.fillRect(rect, back);

    const QString& text = col < static_cast<int>(rows_[row].text.size()) ? rows_[row].text[col] : QString();
    // A merged run shows its text once: in its first row, or in the top row
    // of the view when the run starts above it.
    const bool continued = mergedWithAbove(row, col) && row != topRow_;
    if (!text.isEmpty() && !continued) {
        const int alignment = format && format->alignment >= 0 ? format->alignment : cols_[col].alignment;
        QFont font = painter.font();
        if (format && format->bold != font.bold()) {
            font.setBold(format->bold);
            painter.setFont(font);
        }
        painter.setPen(fore);
        const QRect inner = rect.adjusted(textPadding, 0, -textPadding - gridLineWidth_, -gridLineWidth_);
        int flags = qtAlignment(alignment, text);
        flags |= wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine;
        painter.drawText(inner, flags, text);
        if (format && format->bold)
            painter.setFont(this->font());
    }

    if (gridLineWidth_ > 0) {
        const QColor line = fixed ? fixedLineColor : gridLineColor;
        // QRect::right() is left + width - 1, hence the + 1: a cell at 0, 50 wide, with a line of
        // 1 gets it at x = 49.
        painter.fillRect(rect.right() - gridLineWidth_ + 1, rect.top(), gridLineWidth_, rect.height(), line);
        // The bottom line is left out when the row below continues the run, which makes merged
        // cells look like one tall cell.
        if (row + 1 >= Rows() || !mergedWithAbove(row + 1, col))
            painter.fillRect(
                rect.left(), rect.bottom() - gridLineWidth_ + 1, rect.width(), gridLineWidth_, line);
    }
    if (row == row_ && col == col_ && !fixed && hasFocus()) {
        painter.setPen(QPen(fore, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -gridLineWidth_, -gridLineWidth_));
    }
}

void FlexGrid::paintEvent(QPaintEvent*)
{
    if (!redraw_)
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = viewport()->rect();
    painter.fillRect(area, colorFromNumber(backColorBkg_));

    // The rows and columns in view, with their top and left edges.
    std::vector<std::pair<int, int>> rowsInView;
    int y = 0;
    // Fixed rows are stacked from the top, then y carries on into the rows from topRow_, so
    // scrolling never moves the fixed ones. The row that crosses the bottom edge is still
    // included; the first one starting beyond it ends the loop. Columns work the same way.
    for (int r = 0; r < fixedRows_ && y < area.height(); y += rowPixels(r++))
        rowsInView.emplace_back(r, y);
    for (int r = topRow_; r < Rows() && y < area.height(); y += rowPixels(r++))
        rowsInView.emplace_back(r, y);
    std::vector<std::pair<int, int>> colsInView;
    int x = 0;
    for (int c = 0; c < fixedCols_ && x < area.width(); x += colPixels(c++))
        colsInView.emplace_back(c, x);
    for (int c = leftCol_; c < Cols() && x < area.width(); x += colPixels(c++))
        colsInView.emplace_back(c, x);

    for (const auto& [r, top] : rowsInView) {
        const int h = rowPixels(r);
        if (h == 0)
            continue;
        for (const auto& [c, left] : colsInView) {
            const int w = colPixels(c);
            if (w > 0)
                paintCell(painter, r, c, QRect(left, top, w, h));
        }
    }
}

} // namespace kb
