// SpreadGrid: addressing, typed cells, content, layout and sorting. Drawing,
// editors and the user's actions are in SpreadGridInput.cpp, block settings
// and column widths in SpreadGridFormats.cpp.
#include "platform/ui/SpreadGrid.h"

#include "platform/ui/SpreadGridModel.h"
#include "platform/ui/SpreadGridRoles.h"

#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kb {


using namespace spread;

namespace {

// The formula map's key holds the row in the upper 32 bits and the column in the lower, so column
// 2 of row 3 gives 0x300000002. Both pass through quint32 first, or a column of -1 would
// sign-extend over the row's half.
quint64 key(int col, int row)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}

// A cell's number for a sum: a whole number's text read digit by digit,
// exact up to 15 digits, others as text to double.
double numberOf(const QString& text)
{
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    if (text.size() - start < 1 || text.size() - start > 15)
        return text.toDouble();
    qint64 whole = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return text.toDouble();
        whole = whole * 10 + (text.at(i).unicode() - u'0');
    }
    return start ? -double(whole) : double(whole);
}

int defaultDecimals(int kind)
{
    return kind == spreadCellFloat ? 2 : 0;
}

bool isNumeric(int kind)
{
    return kind == spreadCellNumber || kind == spreadCellFloat;
}

} // namespace

SpreadGrid::SpreadGrid(QWidget* parent)
    : QTableView(parent)
    , cells_(new Model(this))
{
    setModel(cells_);
    // Index 0 in each direction is the hidden row or column, so a size of 2 by 2 is a grid with a
    // single data cell at column 1, row 1. The sizing loops below start at 1 for this reason.
    cells_->resize(2, 2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setRowHidden(0, true);
    setColumnHidden(0, true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setMouseTracking(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setMinimumSectionSize(0);
    // No scroll bars until the form asks for them, so a grid sized to its
    // visible cells is not covered by one.
    setScrollBars(spreadScrollNone);
    installDelegate(this);
    // Cells that move are measured again.
    for (const auto moved : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsInserted,
             &QAbstractItemModel::columnsRemoved})
        connect(model(), moved, this, [this] { widest_.clear(); });
    connect(model(), &QAbstractItemModel::layoutChanged, this, [this] { widest_.clear(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { widest_.clear(); });
}

int SpreadGrid::rowCount() const
{
    return cells_->rowCount();
}

int SpreadGrid::columnCount() const
{
    return cells_->columnCount();
}

// A negative size is refused; block settings beyond the new edges go, so
// cells made again later start plain.
void SpreadGrid::cutTo(int cols, int rows)
{
    // Checked first, so a refused size changes nothing. The cuts must come before the caller's
    // resize, because they are reckoned from the old counts: going from 10 rows to 4, rowCount()
    // is still 11 and the settings of rows 5 to 10 are cut.
    if (cols < 0 || rows < 0)
        throw Error(380, QStringLiteral("Invalid property value"));
    if (rows + 1 < rowCount())
        cutBlockFormats({0, rows + 1, columnCount() - 1, rowCount() - 1});
    if (cols + 1 < columnCount())
        cutBlockFormats({cols + 1, 0, columnCount() - 1, rowCount() - 1});
}

void SpreadGrid::setMaxRows(int rows)
{
    cutTo(MaxCols(), rows);
    cells_->resize(columnCount(), rows + 1);
    setRowHidden(0, true);
    resizeToVisible();
}

void SpreadGrid::setMaxCols(int cols)
{
    cutTo(cols, MaxRows());
    cells_->resize(cols + 1, rowCount());
    setColumnHidden(0, true);
    resizeToVisible();
}

void SpreadGrid::setVisibleRows(int rows)
{
    visibleRows_ = std::max(0, rows);
    resizeToVisible();
}

void SpreadGrid::setVisibleCols(int cols)
{
    visibleCols_ = std::max(0, cols);
    resizeToVisible();
}

void SpreadGrid::setScrollBars(int setting)
{
    const bool vertical = setting == spreadScrollVertical || setting == spreadScrollBoth;
    const bool horizontal = setting == 1 || setting == spreadScrollBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    resizeToVisible();
}

// The widget takes the size that shows the visible rows and columns whole,
// from the first one on, with its frame and scroll bars.
void SpreadGrid::resizeToVisible()
{
    if (visibleRows_ == 0 && visibleCols_ == 0)
        return;
    int width = 2 * frameWidth();
    // Starts behind the hidden column and stops early when the grid has fewer columns than
    // visibleCols_. With a frame of 1 and three columns of 50 pixels the width is 2 + 150 = 152
    // before any scroll bar.
    for (int c = 1, shown = 0; c < columnCount() && shown < visibleCols_; ++c, ++shown)
        width += columnWidth(c);
    int height = 2 * frameWidth();
    for (int r = 1, shown = 0; r < rowCount() && shown < visibleRows_; ++r, ++shown)
        height += rowHeight(r);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        width += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        height += horizontalScrollBar()->sizeHint().height();
    if (visibleCols_ > 0)
        setFixedWidth(width);
    if (visibleRows_ > 0)
        setFixedHeight(height);
}

int SpreadGrid::ActiveCol() const
{
    // currentIndex() is invalid, with column -1, while no cell is current; that and the hidden
    // column 0 are both reported as 1.
    return std::max(1, currentIndex().column());
}

int SpreadGrid::ActiveRow() const
{
    return std::max(1, currentIndex().row());
}

void SpreadGrid::SetActiveCell(int col, int row)
{
    if (col < 1 || row < 1 || col >= columnCount() || row >= rowCount())
        throw Error(381, QStringLiteral("Subscript out of range"));
    setCurrentCell(row, col);
}

void SpreadGrid::setCurrentCell(int row, int col)
{
    setCurrentIndex(cells_->index(row, col));
}

void SpreadGrid::checkCell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        throw Error(381, QStringLiteral("Subscript out of range"));
}

// With redraw off the view is told once, when redraw comes back on.
void SpreadGrid::cellsChanged(int col1, int row1, int col2, int row2)
{
    if (redraw_)
        cells_->changed(col1, row1, col2, row2);
    else
        changedUnseen_ = true;
}

void SpreadGrid::write(int col, int row, const QString& text)
{
    // This refers to the text inside the model, so the old width has to be measured before the
    // assignment below. keepWidest is given both the old and the new width.
    QString& held = cells_->text(col, row);
    if (measured(col, row)) {
        // A new grid's cells are empty and hold no settings: no room to
        // look up before the first text.
        const int was = held.isNull() && cellRoles_ == 0 ? 0 : heldWidth(col, row);
        held = text;
        keepWidest(col, was, heldWidth(col, row));
    } else {
        held = text;
    }
    cellsChanged(col, row, col, row);
}

// The addressed cells: the current one, or the block in block mode; a
// column or row of -1 spans them all.
SpreadGrid::Span SpreadGrid::addressed() const
{
    // The ends may come in either order: col_ 5 with col2_ 2 gives columns 2 to 5. A -1 at either
    // end takes 1 to count - 1, which leaves out the hidden index 0; that one is addressed only by
    // naming it.
    const auto span = [](int first, int last, int count) {
        if (first == -1 || last == -1)
            return std::pair(1, count - 1);
        return std::pair(std::min(first, last), std::max(first, last));
    };
    const auto [c1, c2] = span(col_, blockMode_ ? col2_ : col_, columnCount());
    const auto [r1, r2] = span(row_, blockMode_ ? row2_ : row_, rowCount());
    return {c1, r1, c2, r2};
}

template<class F> void SpreadGrid::forEach(F&& f)
{
    // Both corners are checked before f runs for the first time, so an address outside the grid
    // throws with no cell changed.
    const Span s = addressed();
    checkCell(s.col1, s.row1);
    checkCell(s.col2, s.row2);
    for (int r = s.row1; r <= s.row2; ++r)
        for (int c = s.col1; c <= s.col2; ++c)
            f(c, r);
}

QVariant SpreadGrid::attr(int role) const
{
    const int col = std::max(col_, 0), row = std::max(row_, 0);
    checkCell(col, row);
    return format(col, row, role);
}

void SpreadGrid::setAttr(int role, const QVariant& value)
{
    const Span s = addressed();
    checkCell(s.col1, s.row1);
    checkCell(s.col2, s.row2);
    // Goes by the resolved span and not by block mode, so a block that comes down to one cell
    // keeps its setting with that cell. A larger one is passed on whole instead of being set cell
    // by cell.
    if (s.col1 == s.col2 && s.row1 == s.row2)
        setOwn(s.col1, s.row1, role, value);
    else
        addBlockFormat(s, role, value);
}

int SpreadGrid::CellType() const
{
    const QVariant kind = attr(Kind);
    return kind.isValid() ? kind.toInt() : spreadCellEdit;
}

void SpreadGrid::setCellType(int kind)
{
    static const int kinds[] = {spreadCellEdit, spreadCellFloat, spreadCellStatic, spreadCellButton,
        spreadCellComboBox, spreadCellCheckBox, spreadCellNumber};
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds))
        throw Error(380, QStringLiteral("Invalid property value"));
    setAttr(Kind, kind);
}

int SpreadGrid::TypeNumberDecPlaces() const
{
    const QVariant places = attr(Decimals);
    return places.isValid() ? places.toInt() : defaultDecimals(CellType());
}

void SpreadGrid::setTypeNumberDecPlaces(int places)
{
    setAttr(Decimals, std::clamp(places, 0, 15));
}

QString SpreadGrid::TypeComboBoxList() const
{
    return attr(Entries).toStringList().join(QLatin1Char('\t'));
}

void SpreadGrid::setTypeComboBoxList(const QString& tabSeparated)
{
    const QStringList entries
        = tabSeparated.isEmpty() ? QStringList() : tabSeparated.split(QLatin1Char('\t'));
    // A new list makes the old choice meaningless, so each cell's selection goes back to -1 and
    // its text is emptied along with the change of entries.
    forEach([&](int c, int r) {
        setOwn(c, r, Entries, entries);
        setOwn(c, r, Selection, -1);
        write(c, r, QString());
    });
}

int SpreadGrid::TypeComboBoxCurSel() const
{
    const QVariant sel = attr(Selection);
    return sel.isValid() ? sel.toInt() : -1;
}

void SpreadGrid::setTypeComboBoxCurSel(int index)
{
    forEach([&](int c, int r) {
        // The index is tested against each cell's own list, as lists within a block can differ in
        // length. Index 3 picks the fourth entry where there are four; a cell with three entries
        // gets -1 and empty text.
        const QStringList entries = format(c, r, Entries).toStringList();
        const int sel = index >= 0 && index < entries.size() ? index : -1;
        setOwn(c, r, Selection, sel);
        write(c, r, sel >= 0 ? entries.at(sel) : QString());
    });
}

QString SpreadGrid::TypeComboBoxString() const
{
    return attr(Entries).toStringList().value(comboIndex_);
}

void SpreadGrid::setTypeComboBoxString(const QString& entry)
{
    forEach([&](int c, int r) {
        QStringList entries = format(c, r, Entries).toStringList();
        // An index inside the list overwrites that entry and any other appends. With two entries,
        // 1 replaces the second, while 2, 7 or -1 adds a third.
        if (comboIndex_ < 0 || comboIndex_ >= entries.size())
            entries.append(entry);
        else
            entries[comboIndex_] = entry;
        setOwn(c, r, Entries, entries);
    });
}

void SpreadGrid::setTypeButtonColor(long color)
{
    setAttr(ButtonColor, QVariant::fromValue(colorFromNumber(color)));
}

void SpreadGrid::setTypeButtonTextColor(long color)
{
    setAttr(ButtonTextColor, QVariant::fromValue(colorFromNumber(color)));
}

QString SpreadGrid::Text() const
{
    return TextAt(std::max(col_, 0), std::max(row_, 0));
}

void SpreadGrid::setText(const QString& text)
{
    forEach([&](int c, int r) {
        write(c, r, text);
        if (format(c, r, Kind).toInt() == spreadCellComboBox) {
            // Keeps the selection in step with the text: the entry's position, or -1 for text that
            // is not in the list.
            const int sel = format(c, r, Entries).toStringList().indexOf(text);
            setOwn(c, r, Selection, sel);
        }
    });
    recalc();
}

// A colour setting as a colour number; unset, the palette's.
long SpreadGrid::colorAttr(int role, QPalette::ColorRole unset) const
{
    const QVariant brush = attr(role);
    return numberFromColor(brush.isValid() ? brush.value<QBrush>().color() : palette().color(unset));
}

long SpreadGrid::BackColor() const
{
    return colorAttr(Qt::BackgroundRole, QPalette::Base);
}

void SpreadGrid::setBackColor(long color)
{
    setAttr(Qt::BackgroundRole, QBrush(colorFromNumber(color)));
}

long SpreadGrid::ForeColor() const
{
    return colorAttr(Qt::ForegroundRole, QPalette::Text);
}

void SpreadGrid::setForeColor(long color)
{
    setAttr(Qt::ForegroundRole, QBrush(colorFromNumber(color)));
}

int SpreadGrid::TypeHAlign() const
{
    const QVariant align = attr(HAlign);
    if (align.isValid())
        return align.toInt();
    return isNumeric(CellType()) ? spreadAlignRight : spreadAlignLeft;
}

void SpreadGrid::setTypeHAlign(int alignment)
{
    if (alignment < spreadAlignLeft || alignment > spreadAlignCenter)
        throw Error(380, QStringLiteral("Invalid property value"));
    setAttr(HAlign, alignment);
}

QString SpreadGrid::FontName() const
{
    const QString face = attr(Face).toString();
    return face.isEmpty() ? font().family() : face;
}

void SpreadGrid::setFontName(const QString& face)
{
    // The face is stored twice: by itself for FontName to return, and as a whole font under Qt's
    // font role. That font copies the grid's font as it is now, size included, and changes only
    // the family.
    QFont f = font();
    f.setFamily(face);
    setAttr(Face, face);
    setAttr(Qt::FontRole, f);
}

QString SpreadGrid::TextAt(int col, int row) const
{
    checkCell(col, row);
    return cells_->text(col, row);
}

bool SpreadGrid::GetInteger(int col, int row, long& value) const
{
    bool ok = false;
    // Text that is no number, empty text included, returns false and leaves value as the caller
    // set it. Otherwise llround takes halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
    const double number = TextAt(col, row).trimmed().toDouble(&ok);
    if (ok)
        value = long(std::llround(number));
    return ok;
}

void SpreadGrid::SetInteger(int col, int row, long value)
{
    setTextAt(col, row, QString::number(value));
}

bool SpreadGrid::GetFloat(int col, int row, double& value) const
{
    bool ok = false;
    const double number = TextAt(col, row).trimmed().toDouble(&ok);
    if (ok)
        value = number;
    return ok;
}

void SpreadGrid::SetFloat(int col, int row, double value)
{
    setTextAt(col, row, QString::number(value, 'g', 15));
}

QString SpreadGrid::Formula() const
{
    return formulas_.value(key(col_, row_));
}

// Formulas are SUMs over R1C1 cells and ranges, absolute (R2C3) or relative
// to the formula's cell (R[-1]C); the result is the cell's text, kept
// current as cells change. New formulas that no other formula reads are
// worked out alone, so that a row of column totals adds up each column once.
void SpreadGrid::setFormula(const QString& r1c1)
{
    static const QRegularExpression sum(
        QStringLiteral("^\\s*SUM\\(([-\\[\\]RC0-9:,\\s]*)\\)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    // Tested before any cell is touched. Only the SUM(...) frame and the characters inside are
    // checked here; a malformed range passes and is dropped later by formulaRanges.
    if (!r1c1.isEmpty() && !sum.match(r1c1).hasMatch())
        throw Error(380, QStringLiteral("Invalid formula '%1'").arg(r1c1));
    QSet<quint64> set;
    forEach([&](int c, int r) {
        if (r1c1.isEmpty())
            formulas_.remove(key(c, r));
        else
            formulas_.insert(key(c, r), r1c1);
        set.insert(key(c, r));
    });
    // An empty set makes recalc work out every formula. That is needed after a removal, or when a
    // formula outside the set reads one of these cells and would keep an old total.
    recalc(r1c1.isEmpty() || readByOthers(set) ? QSet<quint64>() : set);
}

namespace {

// One R or C part: a number, [offset], or nothing (the formula's own).
bool part(const QString& text, qsizetype& at, QChar letter, int own, int& value)
{
    // On success the position stands behind the part, ready for the next letter. For a formula in
    // row 5, R2 gives 2, R[-1] gives 4 and a bare R gives 5. A missing letter or closing bracket
    // returns false.
    if (at >= text.size() || text.at(at).toUpper() != letter)
        return false;
    ++at;
    if (at < text.size() && text.at(at) == QLatin1Char('[')) {
        const qsizetype close = text.indexOf(QLatin1Char(']'), at);
        if (close < 0)
            return false;
        value = own + text.mid(at + 1, close - at - 1).toInt();
        at = close + 1;
        return true;
    }
    const qsizetype start = at;
    while (at < text.size() && (text.at(at).isDigit()))
        ++at;
    value = at > start ? text.mid(start, at - start).toInt() : own;
    return true;
}

} // namespace

// A range that cannot be read adds nothing.
std::vector<SpreadGrid::Span> SpreadGrid::formulaRanges(quint64 at, const QString& formula) const
{
    const int ownCol = int(at & 0xffffffff);
    const int ownRow = int(at >> 32);
    QString body = formula.trimmed();
    // Cuts off "SUM(" and the closing bracket: SUM(R1C1:R3C1) has 14 characters, so mid(4, 9)
    // leaves R1C1:R3C1.
    body = body.mid(4, body.size() - 5).remove(QLatin1Char(' '));
    std::vector<Span> ranges;
    for (const QString& range : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = range.split(QLatin1Char(':'));
        int r[2] = {0, 0}, c[2] = {0, 0};
        bool ok = ends.size() <= 2;
        for (int e = 0; ok && e < ends.size(); ++e) {
            qsizetype pos = 0;
            // Nothing may be left over after the two parts, so R1C1R2 is refused and not read as
            // R1C1.
            ok = part(ends[e], pos, QLatin1Char('R'), ownRow, r[e]) && part(ends[e], pos, QLatin1Char('C'), ownCol, c[e])
                && pos == ends[e].size();
        }
        if (ends.size() == 1) {
            r[1] = r[0];
            c[1] = c[0];
        }
        // Corners may come in either order and are clipped to the data cells: with 10 rows,
        // R8C1:R99C1 covers rows 8 to 10. A range wholly outside ends with its first row or column
        // above its last, and the loops in recalc pass over it.
        if (ok)
            ranges.push_back({std::max(1, std::min(c[0], c[1])), std::max(1, std::min(r[0], r[1])),
                std::min(std::max(c[0], c[1]), columnCount() - 1), std::min(std::max(r[0], r[1]), rowCount() - 1)});
    }
    return ranges;
}

bool SpreadGrid::readByOthers(const QSet<quint64>& cells) const
{
    for (auto it = formulas_.cbegin(); it != formulas_.cend(); ++it) {
        if (cells.contains(it.key()))
            continue;
        for (const Span& range : formulaRanges(it.key(), it.value()))
            for (const quint64 cell : cells)
                if (range.contains(int(cell & 0xffffffff), int(cell >> 32)))
                    return true;
    }
    return false;
}

void SpreadGrid::recalc(const QSet<quint64>& only)
{
    // The flag turns away a call that arrives while results are being written, since write can
    // report a change for each one.
    if (formulas_.isEmpty() || calculating_)
        return;
    calculating_ = true;
    // Formulas may read each other's results: a few passes settle chains.
    // A pass in which no formula read another's cell leaves every result
    // final.
    bool chained = true;
    for (int pass = 0; pass < 3 && chained; ++pass) {
        chained = false;
        for (auto it = formulas_.cbegin(); it != formulas_.cend(); ++it) {
            if (!only.isEmpty() && !only.contains(it.key()))
                continue;
            const int ownCol = int(it.key() & 0xffffffff);
            const int ownRow = int(it.key() >> 32);
            double total = 0;
            // The formula's own cell is skipped, so a total lying inside its own range does not
            // add its previous result to itself.
            for (const Span& range : formulaRanges(it.key(), it.value()))
                for (int row = range.row1; row <= range.row2; ++row)
                    for (int col = range.col1; col <= range.col2; ++col)
                        if (!(row == ownRow && col == ownCol)) {
                            total += numberOf(cells_->text(col, row));
                            // Reading a formula's cell asks for another pass, because that formula
                            // may be worked out after this one. If C reads B and B reads A, and
                            // they are visited in the order C, B, A, the third pass is the one
                            // that gets C right.
                            chained = chained || formulas_.contains(key(col, row));
                        }
            write(ownCol, ownRow, QString::number(total, 'g', 15));
        }
    }
    calculating_ = false;
}

double SpreadGrid::ColWidth(int col) const
{
    return double(columnWidth(col)) / fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

void SpreadGrid::setColWidth(int col, double characters)
{
    // A character is as wide as a 0 in the grid's font: at 7 pixels, 8.5 characters make 59.5,
    // rounded to 60. ColWidth divides by the same width and then returns about 8.57, so a width
    // read back can differ slightly from the one set.
    const int pixels = int(std::lround(characters * fontMetrics().horizontalAdvance(QLatin1Char('0'))));
    if (col == -1) {
        for (int c = 1; c < columnCount(); ++c)
            setColumnWidth(c, pixels);
    } else {
        checkCell(col, 0);
        setColumnWidth(col, pixels);
    }
    resizeToVisible();
}

int SpreadGrid::ColWidthTwips(int col) const
{
    return toTwipsX(columnWidth(col));
}

void SpreadGrid::setColWidthTwips(int col, int twips)
{
    checkCell(col, 0);
    setColumnWidth(col, toPixelsX(twips));
    resizeToVisible();
}

double SpreadGrid::RowHeight(int row) const
{
    return rowHeight(row) * 72.0 / logicalDpiY();
}

void SpreadGrid::setRowHeight(int row, double points)
{
    // A point is 1/72 inch, so 12 points at 96 dots per inch make 16 pixels. For -1 the default
    // size changes too, which gives rows added later the same height.
    const int pixels = int(std::lround(points * logicalDpiY() / 72.0));
    if (row == -1) {
        verticalHeader()->setDefaultSectionSize(pixels);
        for (int r = 1; r < rowCount(); ++r)
            QTableView::setRowHeight(r, pixels);
    } else {
        checkCell(0, row);
        QTableView::setRowHeight(row, pixels);
    }
    resizeToVisible();
}

// The columns behind move left; the column count stays, with an empty
// column at the end.
void SpreadGrid::DeleteCols(int col, int count)
{
    checkCell(col, 0);
    ownBlockFormats({col, 0, columnCount() - 1, rowCount() - 1});
    for (int i = 0; i < count && col < columnCount(); ++i) {
        // Read before the removal, while the last column is still the old one. The columns behind
        // shift left, and the empty column that fills the end takes over this width.
        const int width = columnWidth(columnCount() - 1);
        cells_->removeColumn(col);
        setColumnWidth(columnCount() - 1, width);
    }
}

// The rows from row on move down; the grid grows by the rows inserted.
void SpreadGrid::InsertRows(int row, int count)
{
    // A row equal to rowCount() is allowed and appends after the last one; 0 is refused, so the
    // hidden row stays first.
    if (row < 1 || row > rowCount())
        throw Error(381, QStringLiteral("Subscript out of range"));
    ownBlockFormats({0, row, columnCount() - 1, rowCount() - 1});
    cells_->insertRows(row, count);
    resizeToVisible();
}

void SpreadGrid::ClearBlock()
{
    const Span s = addressed();
    checkCell(s.col1, s.row1);
    checkCell(s.col2, s.row2);
    for (int r = s.row1; r <= s.row2; ++r)
        for (int c = s.col1; c <= s.col2; ++c) {
            // A new grid's block is cleared whole: its empty cells are passed
            // over rather than each emptied again.
            if (!cells_->text(c, r).isNull() || (cells_->hasOwn() && cells_->holds(c, r)))
                cells_->take(c, r);
            // Formulas go with the content, or the recalc at the end would write their totals back
            // into the cleared cells.
            if (!formulas_.isEmpty())
                formulas_.remove(key(c, r));
        }
    cutBlockFormats(s);
    cellsChanged(s.col1, s.row1, s.col2, s.row2);
    recalc();
}

// Numbers sort as numbers, other texts without regard to case; equal keys
// keep their order.
void SpreadGrid::SortBlock(int keyCol, bool ascending)
{
    const Span block = addressed();
    const int c1 = block.col1, r1 = block.row1, c2 = block.col2, r2 = block.row2;
    checkCell(keyCol, r1);
    checkCell(c2, r2);
    ownBlockFormats(block);
    std::vector<std::vector<Model::Cell>> rows;
    for (int r = r1; r <= r2; ++r) {
        std::vector<Model::Cell> line;
        for (int c = c1; c <= c2; ++c)
            line.push_back(cells_->take(c, r));
        rows.push_back(std::move(line));
    }
    const auto text = [&](const std::vector<Model::Cell>& line) {
        // With a key column outside the block all rows get the same empty key, and the stable sort
        // leaves them as they are.
        return keyCol >= c1 && keyCol <= c2 ? line[keyCol - c1].text : QString();
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const QString ta = text(a), tb = text(b);
        bool na = false, nb = false;
        const double da = ta.toDouble(&na), db = tb.toDouble(&nb);
        int order = 0;
        if (na && nb)
            order = da < db ? -1 : (da > db ? 1 : 0);
        else
            order = QString::compare(ta, tb, Qt::CaseInsensitive);
        // Descending turns the comparison round instead of reversing the sorted rows, so rows with
        // equal keys keep their order either way.
        return ascending ? order < 0 : order > 0;
    });
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            cells_->put(c, r, std::move(rows[r - r1][c - c1]));
    // The cells were put back without going through write, which keeps the column widths up to
    // date, so the widths held for these columns are dropped.
    forgetWidths(c1, c2);
    cellsChanged(c1, r1, c2, r2);
    recalc();
}

void SpreadGrid::setReDraw(bool on)
{
    redraw_ = on;
    viewport()->setUpdatesEnabled(on);
    if (!on)
        return;
    // Changes made while redraw was off are reported as one over the whole grid, index 0 included,
    // since cellsChanged noted only that something changed and not where.
    if (changedUnseen_)
        cells_->changed(0, 0, columnCount() - 1, rowCount() - 1);
    changedUnseen_ = false;
    viewport()->update();
}

void SpreadGrid::setDragCursors(const QCursor& drag, const QCursor& refused)
{
    dragCursor_ = drag;
    refusedCursor_ = refused;
}

} // namespace kb
