// The cells of a SpreadGrid (see SpreadGridModel.h).
#include "platform/ui/SpreadGridModel.h"

#include <QPoint>
#include <algorithm>

namespace kb::spread {

// Stores a grid's cells for its view: the texts in one vector, row after row, and the settings in
// a hash that has entries just for cells with settings of their own. A hash key packs the row into
// its upper 32 bits and the column into the lower. A change of shape must therefore update the
// vector, the counts and, through moveOwn(), the keys, all between the begin and end calls that
// tell the view. Setting, taking and putting cells signals nothing; the caller reports that
// through changed().
QVariant Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString& shown = text(index.column(), index.row());
        return shown.isNull() ? QVariant() : QVariant(shown);
    }
    return own(index.column(), index.row(), role);
}

Qt::ItemFlags Model::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Locked cells are flagged editable too; it is the delegate that refuses them an editor.
    return Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
        | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QVariant Model::own(int col, int row, int role) const
{
    const auto held = own_.constFind(key(col, row));
    return held == own_.cend() ? QVariant() : held->value(role);
}

// An invalid value removes the setting. The result tells whether anything changed, so that callers
// can skip updates.
bool Model::setOwn(int col, int row, int role, const QVariant& value)
{
    if (!value.isValid()) {
        const auto held = own_.find(key(col, row));
        if (held == own_.end() || !held->contains(role))
            return false;
        held->remove(role);
        // No empty entry may stay behind, since holds() takes an entry as a sign that the cell has
        // settings.
        if (held->isEmpty())
            own_.erase(held);
        return true;
    }
    Settings& settings = own_[key(col, row)];
    const auto old = settings.constFind(role);
    if (old != settings.cend() && *old == value)
        return false;
    settings.insert(role, value);
    return true;
}

// Gives a copy, so the caller may remove settings while walking through it.
QList<QPoint> Model::ownCells() const
{
    QList<QPoint> cells;
    for (auto it = own_.cbegin(); it != own_.cend(); ++it)
        cells.append(QPoint(int(it.key() & 0xffffffff), int(it.key() >> 32)));
    return cells;
}

bool Model::holds(int col, int row) const
{
    return !text(col, row).isNull() || own_.contains(key(col, row));
}

// Leaves the cell empty, with a null text and no settings.
Model::Cell Model::take(int col, int row)
{
    Cell cell {std::exchange(text(col, row), QString()), {}};
    if (const auto held = own_.find(key(col, row)); held != own_.end()) {
        cell.own = *held;
        own_.erase(held);
    }
    return cell;
}

// Replaces the cell as a whole; settings it had before are not merged in.
void Model::put(int col, int row, Cell cell)
{
    text(col, row) = std::move(cell.text);
    if (cell.own.isEmpty())
        own_.remove(key(col, row));
    else
        own_.insert(key(col, row), std::move(cell.own));
}

// A negative column or row from `to` drops the cell's settings. A new hash is filled because
// shifted keys can meet old ones: with one row inserted, row 3 moves to 4 while the old 4 still
// waits to become 5.
void Model::moveOwn(const std::function<QPoint(QPoint)>& to)
{
    QHash<quint64, Settings> moved;
    for (auto it = own_.cbegin(); it != own_.cend(); ++it) {
        const QPoint at = to(QPoint(int(it.key() & 0xffffffff), int(it.key() >> 32)));
        if (at.x() >= 0 && at.y() >= 0)
            moved.insert(key(at.x(), at.y()), it.value());
    }
    own_ = std::move(moved);
}

// Rows and columns come and go at the end, so that a view keeps the sizes
// of those that stay.
void Model::resize(int cols, int rows)
{
    if (cols < cols_) {
        beginRemoveColumns({}, cols, cols_ - 1);
        for (int r = 0; r < rows_; ++r)
            std::move(texts_.begin() + ptrdiff_t(r) * cols_, texts_.begin() + ptrdiff_t(r) * cols_ + cols,
                texts_.begin() + ptrdiff_t(r) * cols);
        texts_.resize(size_t(rows_) * size_t(cols));
        cols_ = cols;
        moveOwn([cols](QPoint at) { return at.x() < cols ? at : QPoint(-1, -1); });
        endRemoveColumns();
    } else if (cols > cols_) {
        // The row length changes, so each row is moved to its new start: from 2 to 3 columns, row
        // 1 goes from 2 to 3. The added cells stay null.
        beginInsertColumns({}, cols_, cols - 1);
        std::vector<QString> wider(size_t(rows_) * size_t(cols));
        for (int r = 0; r < rows_; ++r)
            std::move(texts_.begin() + ptrdiff_t(r) * cols_, texts_.begin() + ptrdiff_t(r + 1) * cols_,
                wider.begin() + ptrdiff_t(r) * cols);
        texts_ = std::move(wider);
        cols_ = cols;
        endInsertColumns();
    }
    // Whole rows lie at the vector's end, so it is just cut or extended, with the column count
    // already brought up to date above.
    if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        texts_.resize(size_t(rows) * size_t(cols_));
        rows_ = rows;
        // Without this, rows added again later would show the old settings.
        moveOwn([rows](QPoint at) { return at.y() < rows ? at : QPoint(-1, -1); });
        endRemoveRows();
    } else if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        texts_.resize(size_t(rows) * size_t(cols_));
        rows_ = rows;
        endInsertRows();
    }
}

// `row` may equal the row count, which appends. Two rows inserted at 3 move the settings of row 3
// to row 5.
void Model::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    beginInsertRows({}, row, row + count - 1);
    texts_.insert(texts_.begin() + ptrdiff_t(row) * cols_, size_t(count) * size_t(cols_), QString());
    rows_ += count;
    moveOwn([row, count](QPoint at) { return at.y() >= row ? at + QPoint(0, count) : at; });
    endInsertRows();
}

void Model::removeColumn(int col)
{
    beginRemoveColumns({}, col, col);
    std::vector<QString> narrower;
    narrower.reserve(size_t(rows_) * size_t(cols_ - 1));
    // text() is used with the old column count, so cols_ must not change before the loop ends.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c)
            if (c != col)
                narrower.push_back(std::move(text(c, r)));
    texts_ = std::move(narrower);
    cols_ -= 1;
    moveOwn([col](QPoint at) { return at.x() == col ? QPoint(-1, -1) : (at.x() > col ? at - QPoint(1, 0) : at); });
    endRemoveColumns();
    // An empty column is added at the end, so the grid keeps its number of columns.
    resize(cols_ + 1, rows_);
}

// No roles are named, which tells views that any of them may have changed.
void Model::changed(int col1, int row1, int col2, int row2)
{
    emit dataChanged(index(row1, col1), index(row2, col2));
}

} // namespace kb::spread
