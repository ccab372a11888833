/*
 * Keeps a grid's texts and formats row by row and turns property calls into changes of that store,
 * of the current cell and of the scroll position. Index and value checks run first, so a throw
 * leaves the grid as it was. A change of shape goes through normalizePosition(), which hands the
 * current cell and selection to moveTo(), where the signals are raised, and the scroll position to
 * setTopLeft(), which clamps it and refits the scroll bars. Repaints are requested through
 * changed(), which stays quiet while Redraw is off. Geometry is worked out in viewport pixels and
 * converted to twips only in the public members.
 */
#include "platform/ui/FlexGrid.h"

#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"

#include <QScrollBar>
#include <algorithm>

namespace kb {

namespace {

// Used for a column whose stored width is -1.
constexpr int defaultColPixels = 64;
constexpr int headerPadding = 4; // pixels beside a header text sized by FormatString

[[noreturn]] void badIndex()
{
    throw Error(381, QStringLiteral("Subscript out of range"), QStringLiteral("FlexGrid"));
}

[[noreturn]] void badValue()
{
    throw Error(380, QStringLiteral("Invalid property value"), QStringLiteral("FlexGrid"));
}

// Hands the number back unchanged, so a setter can check and store in one expression; on a throw
// the assignment never happens.
long checkedColor(long color)
{
    colorFromNumber(color); // throws for a number that names no colour
    return color;
}

// Gives -1 for a character that is no alignment mark and so belongs to the header text. The marks
// choose only the horizontal side; the text is centred vertically in each case.
int alignmentOf(QChar c)
{
    if (c == u'<')
        return flexAlignLeftCenter;
    if (c == u'^')
        return flexAlignCenterCenter;
    if (c == u'>')
        return flexAlignRightCenter;
    return -1;
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
    , backColor_(vbWindowBackground)
    , backColorFixed_(vbButtonFace)
    , backColorBkg_(vbApplicationWorkspace)
    , backColorSel_(vbHighlight)
    , foreColor_(vbWindowText)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    viewport()->setMouseTracking(true);
    // The counts come before the fixed counts, because setFixedRows(1) throws in a grid that has
    // no rows yet. Fixing the first row and column then moves the current cell from 0,0 to 1,1.
    setRows(2);
    setCols(2);
    setFixedRows(1);
    setFixedCols(1);
}

FlexGrid::~FlexGrid() = default;

// ---------------------------------------------------------------- structure

void FlexGrid::checkRow(int row) const
{
    // With no rows every index fails, 0 included.
    if (row < 0 || row >= Rows())
        badIndex();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= Cols())
        badIndex();
}

void FlexGrid::setRows(int n)
{
    if (n < 0)
        badValue();
    rows_.resize(n);
    // Has to come before normalizePosition(): fixedHeight() walks the rows up to fixedRows_, and
    // would read past the end if five fixed rows remained after a cut to three.
    fixedRows_ = std::min(fixedRows_, n);
    normalizePosition();
    changed();
}

void FlexGrid::setCols(int n)
{
    if (n < 0)
        badValue();
    // A row may hold fewer entries than there are columns, so only the longer ones are cut. The
    // cut is what makes dropped texts go for good: from 5 columns to 3 and back to 5, columns 3
    // and 4 come back empty.
    if (n < Cols()) {
        for (RowData& r : rows_) {
            if (static_cast<int>(r.text.size()) > n)
                r.text.resize(n);
            if (static_cast<int>(r.format.size()) > n)
                r.format.resize(n);
        }
    }
    cols_.resize(n);
    fixedCols_ = std::min(fixedCols_, n);
    normalizePosition();
    changed();
}

void FlexGrid::setFixedRows(int n)
{
    if (n < 0 || n > Rows())
        badValue();
    fixedRows_ = n;
    // The flag lets the current cell leave rows that are now fixed: with five rows, two of them
    // fixed and the cell in row 1, it moves to row 2.
    normalizePosition(true, false);
    changed();
}

void FlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > Cols())
        badValue();
    fixedCols_ = n;
    normalizePosition(false, true);
    changed();
}

// Keeps the current cell, the selection and the scroll position inside the
// grid after its shape changed. When the fixed rows or columns grew over the
// current cell, it moves to the first scrolling cell.
void FlexGrid::normalizePosition(bool fixedRowsChanged, bool fixedColsChanged)
{
    // A count of 0 gives 0, so an empty grid has position 0,0 although no such cell exists. Code
    // that indexes by row_ or col_ must test the counts first.
    auto clampTo = [](int v, int count) { return std::clamp(v, 0, std::max(count - 1, 0)); };
    int row = clampTo(row_, Rows());
    int col = clampTo(col_, Cols());
    // Without the flag, a current cell that code has put in a fixed row stays there. When all rows
    // are fixed there is no scrolling row to move to, so it stays as well.
    if (fixedRowsChanged && row < fixedRows_ && fixedRows_ < Rows())
        row = fixedRows_;
    if (fixedColsChanged && col < fixedCols_ && fixedCols_ < Cols())
        col = fixedCols_;
    // A current cell that had to move takes the selection with it; otherwise just the far end is
    // clamped. With Row 2 and RowSel 8, a cut to five rows leaves the range 2 to 4.
    const bool collapse = row != row_ || col != col_;
    moveTo(
        row, col, collapse ? row : clampTo(rowSel_, Rows()), collapse ? col : clampTo(colSel_, Cols()));
    // Setting the position to itself is not idle: it is clamped to the new shape and the scroll
    // bars are refitted.
    setTopLeft(topRow_, leftCol_);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    const std::vector<QString>& text = rows_[row].text;
    // A row whose texts stop short of this column reads as empty, and reading does not grow it.
    return col < static_cast<int>(text.size()) ? text[col] : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkRow(row);
    checkCol(col);
    cellText(row, col) = text;
    changed();
}

QString FlexGrid::Text() const
{
    return Rows() && Cols() ? TextMatrix(row_, col_) : QString();
}

void FlexGrid::setText(const QString& text)
{
    // Under flexFillRepeat the text goes into each cell of the selected range, not just the
    // current one.
    forFillCells([&](int r, int c) { cellText(r, c) = text; });
}

// Expects checked indexes. Grows the row to the full column count at once, so further writes in
// that row need no resize. The reference holds only until the row's texts are resized again.
QString& FlexGrid::cellText(int row, int col)
{
    std::vector<QString>& cells = rows_[row].text;
    if (col >= static_cast<int>(cells.size()))
        cells.resize(Cols());
    return cells[col];
}

// Fixed rows are emptied too. The counts, sizes, column alignments, current cell and selection
// stay.
void FlexGrid::Clear()
{
    for (RowData& r : rows_) {
        r.text.clear();
        r.format.clear();
    }
    changed();
}

void FlexGrid::AddItem(const QString& item, int index)
{
    if (index == -1)
        index = Rows();
    if (index < 0 || index > Rows())
        badIndex();
    RowData data;
    const QStringList parts = item.split(u'\t');
    data.text.resize(Cols());
    // Texts beyond the last column are dropped and missing ones stay empty: in three columns, two
    // texts leave the third cell blank.
    for (int c = 0; c < std::min<int>(parts.size(), Cols()); ++c)
        data.text[c] = parts[c];
    // The fixed row count and the current row keep their numbers. A row inserted at 0 under one
    // fixed row becomes the header and pushes the old one into the data; one inserted at or above
    // the current row makes Row() name different content.
    rows_.insert(rows_.begin() + index, std::move(data));
    normalizePosition();
    changed();
}

void FlexGrid::RemoveItem(int index)
{
    // Fixed rows are refused, which also keeps fixedRows_ from exceeding the row count after the
    // erase.
    if (index < fixedRows_ || index >= Rows())
        badIndex();
    rows_.erase(rows_.begin() + index);
    normalizePosition();
    changed();
}

void FlexGrid::setFormatString(const QString& format)
{
    // Just the part before the first ";" counts. An empty string still splits into one section, so
    // the grid gets one column.
    const QString columnsPart = format.section(u';', 0, 0);
    const QStringList sections = columnsPart.split(u'|');
    setCols(sections.size());
    const QFontMetrics metrics(font());
    for (int c = 0; c < sections.size(); ++c) {
        QString header = sections[c];
        const int alignment = header.isEmpty() ? -1 : alignmentOf(header.front());
        // A column without a mark keeps the alignment it had. For ">Amount" the column becomes
        // right aligned and the header is "Amount".
        if (alignment >= 0) {
            cols_[c].alignment = alignment;
            header.remove(0, 1);
        }
        // Measured once the mark is gone. A text 50 pixels wide gives a column of 58, an empty
        // section one of 8.
        cols_[c].width = metrics.horizontalAdvance(header) + 2 * headerPadding;
        if (fixedRows_ > 0)
            setTextMatrix(0, c, header);
    }
    formatString_ = format;
    // setCols() fitted the scroll range to the old widths, so it is fitted again now that the new
    // ones are set.
    setTopLeft(topRow_, leftCol_);
    changed();
}

void FlexGrid::setRedraw(bool on)
{
    // Stored first, because updateScrollBars() leaves the bars alone while the flag is off.
    // Turning it on then catches up with the changes made meanwhile.
    redraw_ = on;
    if (on) {
        setTopLeft(topRow_, leftCol_);
        viewport()->update();
    }
}

void FlexGrid::setWordWrap(bool on)
{
    wordWrap_ = on;
    changed();
}

void FlexGrid::changed()
{
    // update() only queues a repaint, so a run of changes normally ends in a single paint.
    if (redraw_)
        viewport()->update();
}

// ---------------------------------------------------------------- cell formats

const FlexGrid::CellFormat* FlexGrid::formatAt(int row, int col) const
{
    // Null means the cell has no format of its own. The pointer is for immediate use, since
    // formatFor() may move the row's formats when it grows them.
    const std::vector<CellFormat>& format = rows_[row].format;
    return col < static_cast<int>(format.size()) ? &format[col] : nullptr;
}

FlexGrid::CellFormat& FlexGrid::formatFor(int row, int col)
{
    std::vector<CellFormat>& format = rows_[row].format;
    if (col >= static_cast<int>(format.size()))
        format.resize(Cols());
    return format[col];
}

const FlexGrid::CellFormat* FlexGrid::currentFormat() const
{
    return Rows() && Cols() ? formatAt(row_, col_) : nullptr;
}

// Calls apply(row, col) for the current cell, or for every selected cell
// when FillStyle is repeat.
template<typename Fn> void FlexGrid::forFillCells(Fn apply)
{
    if (Rows() == 0 || Cols() == 0)
        return;
    if (fillStyle_ == flexFillSingle) {
        apply(row_, col_);
    } else {
        // The selection may run either way: Row 5 with RowSel 2 visits rows 2 to 5. The bounds are
        // read anew at each step, so apply must not move the current cell or the selection.
        for (int r = std::min(row_, rowSel_); r <= std::max(row_, rowSel_); ++r)
            for (int c = std::min(col_, colSel_); c <= std::max(col_, colSel_); ++c)
                apply(r, c);
    }
    changed();
}

void FlexGrid::setFillStyle(int style)
{
    if (style != flexFillSingle && style != flexFillRepeat)
        badValue();
    fillStyle_ = style;
}

long FlexGrid::CellBackColor() const
{
    const CellFormat* f = currentFormat();
    // A cell without a colour of its own reads as 0, the number the setter takes to clear it.
    return f && f->back >= 0 ? f->back : 0;
}

void FlexGrid::setCellBackColor(long color)
{
    // Worked out before any cell is touched, so a bad number changes none of them. 0 skips the
    // check and is stored as -1, the mark for the grid's colour.
    const long value = color == 0 ? -1 : checkedColor(color);
    forFillCells([&](int r, int c) { formatFor(r, c).back = value; });
}

long FlexGrid::CellForeColor() const
{
    const CellFormat* f = currentFormat();
    return f && f->fore >= 0 ? f->fore : 0;
}

void FlexGrid::setCellForeColor(long color)
{
    const long value = color == 0 ? -1 : checkedColor(color);
    forFillCells([&](int r, int c) { formatFor(r, c).fore = value; });
}

bool FlexGrid::CellFontBold() const
{
    const CellFormat* f = currentFormat();
    return f && f->bold;
}

void FlexGrid::setCellFontBold(bool bold)
{
    forFillCells([&](int r, int c) { formatFor(r, c).bold = bold; });
}

int FlexGrid::CellAlignment() const
{
    if (Rows() == 0 || Cols() == 0)
        return flexAlignGeneral;
    const CellFormat* f = formatAt(row_, col_);
    // The cell's own alignment wins over the column's, even when it is flexAlignGeneral.
    return f && f->alignment >= 0 ? f->alignment : cols_[col_].alignment;
}

void FlexGrid::setCellAlignment(int alignment)
{
    // -1 is refused, so a cell once aligned cannot be told through this setter to follow its
    // column again; Clear() drops its alignment.
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        badValue();
    forFillCells([&](int r, int c) { formatFor(r, c).alignment = alignment; });
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return cols_[col].alignment;
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    checkCol(col);
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        badValue();
    cols_[col].alignment = alignment;
    changed();
}

void FlexGrid::setBackColor(long color)
{
    backColor_ = checkedColor(color);
    changed();
}

void FlexGrid::setBackColorFixed(long color)
{
    backColorFixed_ = checkedColor(color);
    changed();
}

void FlexGrid::setBackColorBkg(long color)
{
    backColorBkg_ = checkedColor(color);
    changed();
}

void FlexGrid::setBackColorSel(long color)
{
    backColorSel_ = checkedColor(color);
    changed();
}

void FlexGrid::setForeColor(long color)
{
    foreColor_ = checkedColor(color);
    changed();
}

// ---------------------------------------------------------------- position

void FlexGrid::moveTo(int row, int col, int rowSel, int colSel)
{
    const bool cellMoves = row != row_ || col != col_;
    const bool selectionMoves = cellMoves || rowSel != rowSel_ || colSel != colSel_;
    // LeaveCell goes out while the old cell is still current, so a handler reads the cell being
    // left. The other signals wait until all four fields are set, so their handlers see the new
    // state whole.
    if (cellMoves)
        emit LeaveCell();
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    if (cellMoves) {
        emit EnterCell();
        emit RowColChange();
    }
    if (selectionMoves) {
        emit SelChange();
        changed();
    }
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    // Setting Row to the value it already has still collapses a wider selection, and then raises
    // SelChange alone.
    moveTo(row, col_, row, col_);
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    moveTo(row_, col, row_, col);
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    // Moves just the far end of the range; the current cell stays, so SelChange is the only one of
    // moveTo()'s signals that can follow.
    moveTo(row_, col_, row, colSel_);
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    moveTo(row_, col_, rowSel_, col);
}

void FlexGrid::setTopRow(int row)
{
    // No index check here: a row out of range is clamped, not refused.
    setTopLeft(row, leftCol_);
}

void FlexGrid::setLeftCol(int col)
{
    setTopLeft(topRow_, col);
}

// Every change of the scroll position, and of what decides how far the
// grid can scroll, comes here, so Scroll is raised whenever the view moves.
void FlexGrid::setTopLeft(int top, int left)
{
    // The old position is compared with what clamping leaves, so asking for row 100 while the last
    // page is already shown raises no Scroll.
    const int oldTop = topRow_;
    const int oldLeft = leftCol_;
    topRow_ = top;
    leftCol_ = left;
    updateScrollBars();
    if (topRow_ != oldTop || leftCol_ != oldLeft) {
        changed();
        emit Scroll();
    }
}

// The highest top row that still fills the view: the last rows that fit
// below the fixed rows.
int FlexGrid::maxTopRow() const
{
    const int room = viewport()->height() - fixedHeight();
    int used = 0;
    int top = Rows();
    // Walks up from the last row while rows still fit. Twenty rows of 20 pixels, one of them
    // fixed, in a view 120 high leave room for five, so the result is 15.
    while (top > fixedRows_ && used + rowPixels(top - 1) <= room)
        used += rowPixels(--top);
    // When not even the last row fits, the walk ends at Rows(), and the cap makes that last row
    // the top one. With all rows fixed the result is fixedRows_.
    return std::min(top, std::max(Rows() - 1, fixedRows_));
}

int FlexGrid::maxLeftCol() const
{
    const int room = viewport()->width() - fixedWidth();
    int used = 0;
    int left = Cols();
    while (left > fixedCols_ && used + colPixels(left - 1) <= room)
        used += colPixels(--left);
    return std::min(left, std::max(Cols() - 1, fixedCols_));
}

// Keeps the scroll position within the rows and columns and the scroll
// bars in step with it. A scroll bar that comes or goes changes the room
// for rows and columns, hence a second pass.
void FlexGrid::updateScrollBars()
{
    // When every row and column fits the grid without scroll bars, both go
    // and nothing scrolls: otherwise each bar, shown while the grid was
    // smaller, would keep the other one needed (the scroll area hides a bar
    // only after the change, so the view is still the smaller one here).
    if (redraw_ && !syncingScrollBars_) {
        const QSize room = maximumViewportSize();
        int height = 0;
        for (int r = 0; r < Rows(); ++r)
            height += rowPixels(r);
        int width = 0;
        for (int c = 0; c < Cols(); ++c)
            width += colPixels(c);
        if (height <= room.height() && width <= room.width()) {
            topRow_ = fixedRows_;
            leftCol_ = fixedCols_;
            // A new range can change a bar's value, and Qt then calls scrollContentsBy(). The flag
            // keeps that call from setting the scroll position while it is being worked out here.
            syncingScrollBars_ = true;
            verticalScrollBar()->setRange(0, 0);
            horizontalScrollBar()->setRange(0, 0);
            syncingScrollBars_ = false;
            return;
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        const QSize before = viewport()->size();
        topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
        leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, maxLeftCol()));
        // With Redraw off the position is still clamped, but the bars wait for setRedraw(true).
        if (!redraw_ || syncingScrollBars_)
            return;
        syncingScrollBars_ = true;
        QScrollBar* v = verticalScrollBar();
        // The bars count from the first scrolling row: with one fixed row and a highest top row of
        // 15 the range is 0 to 14, and value 0 means row 1. scrollContentsBy() adds the fixed rows
        // back.
        v->setRange(0, std::max(0, maxTopRow() - fixedRows_));
        v->setPageStep(std::max(1, pageRows(topRow_, 1)));
        v->setValue(topRow_ - fixedRows_);
        QScrollBar* h = horizontalScrollBar();
        h->setRange(0, std::max(0, maxLeftCol() - fixedCols_));
        h->setPageStep(1);
        h->setValue(leftCol_ - fixedCols_);
        syncingScrollBars_ = false;
        // An unchanged view means no bar came or went, so the limits just used still hold.
        if (viewport()->size() == before)
            return;
    }
}

void FlexGrid::scrollContentsBy(int, int)
{
    if (syncingScrollBars_)
        return;
    setTopLeft(fixedRows_ + verticalScrollBar()->value(), fixedCols_ + horizontalScrollBar()->value());
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A larger view lowers the highest top row, so a position that was valid before may now lie
    // beyond it.
    setTopLeft(topRow_, leftCol_);
}

// Scrolls as little as needed to bring a scrolling cell wholly into view.
void FlexGrid::ensureVisible(int row, int col)
{
    int top = topRow_;
    // Fixed rows are in place whatever the scroll position, so they ask for no scrolling. A row
    // above the view becomes the top row.
    if (row >= fixedRows_ && row < top) {
        top = row;
    } else if (row >= fixedRows_) {
        const int room = viewport()->height() - fixedHeight();
        int used = rowPixels(row);
        int first = row;
        // Walks up from the wanted row while rows still fit, but no further than the present top;
        // reaching it means nothing needs to scroll. With room for 100 pixels, rows of 20, top row
        // 1 and wanted row 8, the walk stops at 4. A row taller than the room becomes the top row
        // itself.
        while (first > top && used + rowPixels(first - 1) <= room)
            used += rowPixels(--first);
        top = first;
    }
    int left = leftCol_;
    if (col >= fixedCols_ && col < left) {
        left = col;
    } else if (col >= fixedCols_) {
        const int room = viewport()->width() - fixedWidth();
        int used = colPixels(col);
        int first = col;
        while (first > left && used + colPixels(first - 1) <= room)
            used += colPixels(--first);
        left = first;
    }
    setTopLeft(top, left);
}

bool FlexGrid::RowIsVisible(int row) const
{
    checkRow(row);
    // The test of the bottom edge alone would count rows scrolled off above as visible, since
    // their y is small or negative.
    if (row >= fixedRows_ && row < topRow_)
        return false;
    return rowY(row) + rowPixels(row) <= viewport()->height();
}

bool FlexGrid::ColIsVisible(int col) const
{
    checkCol(col);
    if (col >= fixedCols_ && col < leftCol_)
        return false;
    return colX(col) + colPixels(col) <= viewport()->width();
}

// ---------------------------------------------------------------- geometry

int FlexGrid::defaultRowPixels() const
{
    // Worked out on each call, so rows without a height of their own follow a change of font.
    return fontMetrics().height() + 4;
}

int FlexGrid::rowPixels(int row) const
{
    const int h = rows_[row].height;
    // 0 is a real height; only a negative one means the default.
    return h >= 0 ? h : defaultRowPixels();
}

int FlexGrid::colPixels(int col) const
{
    const int w = cols_[col].width;
    return w >= 0 ? w : defaultColPixels;
}

int FlexGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r)
        h += rowPixels(r);
    return h;
}

int FlexGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c)
        w += colPixels(c);
    return w;
}

// Viewport y of a row's top edge; rows scrolled out above lie at negative y.
int FlexGrid::rowY(int row) const
{
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r)
            y += rowPixels(r);
        return y;
    }
    y = fixedHeight();
    // At most one of these two loops runs. With one fixed row, rows of 20 pixels and topRow_ 5,
    // row 7 lies at 20 + 40 = 60 and row 3 at 20 - 40 = -20.
    for (int r = topRow_; r < row; ++r)
        y += rowPixels(r);
    for (int r = row; r < topRow_; ++r)
        y -= rowPixels(r);
    return y;
}

int FlexGrid::colX(int col) const
{
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c)
            x += colPixels(c);
        return x;
    }
    x = fixedWidth();
    for (int c = leftCol_; c < col; ++c)
        x += colPixels(c);
    for (int c = col; c < leftCol_; ++c)
        x -= colPixels(c);
    return x;
}

// The row at viewport y; below the last row, the last row.
int FlexGrid::rowAtY(int y) const
{
    int bottom = 0;
    for (int r = 0; r < fixedRows_; ++r) {
        bottom += rowPixels(r);
        if (y < bottom)
            return r;
    }
    // The sum carries on from the fixed rows and skips those scrolled off between them and
    // topRow_, which take no room in the view.
    for (int r = topRow_; r < Rows(); ++r) {
        bottom += rowPixels(r);
        if (y < bottom)
            return r;
    }
    // In a grid without rows this is -1, which callers must not use as an index.
    return Rows() - 1;
}

int FlexGrid::colAtX(int x) const
{
    int right = 0;
    for (int c = 0; c < fixedCols_; ++c) {
        right += colPixels(c);
        if (x < right)
            return c;
    }
    for (int c = leftCol_; c < Cols(); ++c) {
        right += colPixels(c);
        // The strict test passes over hidden columns: with widths 64, 0 and 64 and no scrolling, x
        // 64 gives column 2, not 1.
        if (x < right)
            return c;
    }
    return Cols() - 1;
}

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    // A column at the default reads as its actual width, not -1, so writing the value back gives
    // it a width of its own.
    return toTwipsX(colPixels(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        badValue();
    cols_[col].width = twips < 0 ? -1 : toPixelsX(twips);
    // Widths decide how far the grid can scroll, so the position and bars are refitted even though
    // no column was added or removed.
    setTopLeft(topRow_, leftCol_);
    changed();
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    return toTwipsY(rowPixels(row));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    if (twips < -1)
        badValue();
    rows_[row].height = twips < 0 ? -1 : toPixelsY(twips);
    setTopLeft(topRow_, leftCol_);
    changed();
}

void FlexGrid::setGridLineWidth(int pixels)
{
    if (pixels < 0 || pixels > 10)
        badValue();
    gridLineWidth_ = pixels;
    changed();
}

int FlexGrid::CellLeft() const
{
    // Adding the viewport's offset turns viewport pixels into the grid's own coordinates. The
    // result follows the scrolling and may be negative for a cell scrolled off to the left.
    return toTwipsX(viewport()->x() + colX(col_));
}

int FlexGrid::CellTop() const
{
    return toTwipsY(viewport()->y() + rowY(row_));
}

int FlexGrid::CellWidth() const
{
    // col_ is 0 in an empty grid too, so the count is tested before indexing. colX() needs no such
    // test, as its loops do not run there.
    return Cols() ? toTwipsX(colPixels(col_)) : 0;
}

int FlexGrid::CellHeight() const
{
    return Rows() ? toTwipsY(rowPixels(row_)) : 0;
}

int FlexGrid::Left() const
{
    return toTwipsX(x());
}

void FlexGrid::setLeft(int twips)
{
    move(toPixelsX(twips), y());
}

int FlexGrid::Top() const
{
    return toTwipsY(y());
}

void FlexGrid::setTop(int twips)
{
    move(x(), toPixelsY(twips));
}

int FlexGrid::Width() const
{
    return toTwipsX(width());
}

void FlexGrid::setWidth(int twips)
{
    resize(toPixelsX(twips), height());
}

int FlexGrid::Height() const
{
    return toTwipsY(height());
}

void FlexGrid::setHeight(int twips)
{
    resize(width(), toPixelsY(twips));
}

void FlexGrid::Move(int left, int top, int width, int height)
{
    // Position and size change in one step, where the single setters would lay the grid out piece
    // by piece.
    setGeometry(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

bool FlexGrid::TabStop() const
{
    return focusPolicy() & Qt::TabFocus;
}

void FlexGrid::setTabStop(bool on)
{
    // Off takes the grid out of the tab order only; a click still gives it the focus.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void FlexGrid::setMergeCells(int setting)
{
    if (setting < flexMergeNever || setting > flexMergeRestrictAll)
        badValue();
    mergeCells_ = setting;
    changed();
}

bool FlexGrid::MergeCol(int col) const
{
    checkCol(col);
    return cols_[col].merge;
}

void FlexGrid::setMergeCol(int col, bool on)
{
    checkCol(col);
    cols_[col].merge = on;
    changed();
}

void FlexGrid::setWheelScrolling(bool on)
{
    wheelScrolling_ = on;
}

void CollapseRowSel(FlexGrid* grid)
{
    // Does nothing when the selection already ends on the current row, so no SelChange is raised
    // for nothing. setRowSel() is used and not setRow(), which would collapse the selected columns
    // as well.
    if (grid->Rows() != grid->FixedRows() + 1 && grid->RowSel() != grid->Row())
        grid->setRowSel(grid->Row());
}

} // namespace kb
