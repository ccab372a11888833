// The texts a filled grid shows, cell by cell, so that a benchmark's raw side
// writes the very same strings into its own grid; and the plain table model
// that the grid fills are held to.
#pragma once

#include "bench/TimedPasses.h"
#include "platform/ui/FlexGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSize>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace benchprogram {

// The texts of a grid filled for a benchmark: "Member r field c", row by row.
inline const std::vector<QString>& memberFieldTexts(int rows, int cols)
{
    static const std::vector<QString> all = [rows, cols] {
        std::vector<QString> t;
        t.reserve(static_cast<size_t>(rows) * cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                t.push_back(QStringLiteral("Member %1 field %2").arg(r).arg(c));
        return t;
    }();
    return all;
}

// The yardstick of the grid fills: a plain table model that keeps one text
// a cell in one array, what a grid of texts needs and no item per cell.
class TextTable : public QAbstractTableModel {
public:
    // Sized afresh to `rows` x `cols` empty texts.
    void resize(int rows, int cols)
    {
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        texts_.assign(size_t(rows) * size_t(cols), QString());
        endResetModel();
    }
    // A fill whose rows are counted as they are read: `fixedRows` empty rows
    // of `cols` texts to start, a row added per row read, the views told
    // once at the end.
    void startFill(int fixedRows, int cols)
    {
        beginResetModel();
        rows_ = fixedRows;
        cols_ = cols;
        texts_.assign(size_t(fixedRows) * size_t(cols), QString());
        widths_.assign(size_t(cols), 0);
        marks_.clear();
    }
    // A row of empty texts at the end; its number.
    int addRow()
    {
        texts_.resize(texts_.size() + size_t(cols_));
        return rows_++;
    }
    void finishFill() { endResetModel(); }

    void setText(int row, int col, const QString& text) { texts_[size_t(row) * size_t(cols_) + size_t(col)] = text; }
    // A column's width in pixels, as its header's size hint.
    void setColumnWidth(int col, int width) { widths_[size_t(col)] = width; }
    // Cells first..last of a row shown on `color`; rows are marked from the
    // top down.
    void markCells(int row, int first, int last, const QColor& color) { marks_.push_back({row, first, last, color}); }
    const QString& text(int row, int col) const { return texts_[size_t(row) * size_t(cols_) + size_t(col)]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::BackgroundRole) {
            // The marks go in row by row, top to bottom: a painted cell looks
            // up its row's, not every mark of the table.
            auto mark = std::lower_bound(marks_.begin(), marks_.end(), index.row(),
                [](const Mark& m, int row) { return m.row < row; });
            for (; mark != marks_.end() && mark->row == index.row(); ++mark)
                if (index.column() >= mark->first && index.column() <= mark->last)
                    return mark->color;
            return {};
        }
        if (role != Qt::DisplayRole)
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::SizeHintRole && orientation == Qt::Horizontal && size_t(section) < widths_.size())
            return QSize(widths_[size_t(section)], 0);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    struct Mark {
        int row, first, last;
        QColor color;
    };
    int rows_ = 0;
    int cols_ = 0;
    std::vector<QString> texts_;
    std::vector<int> widths_;
    std::vector<Mark> marks_;
};

// Where a grid's texts and a table's first differ ("row r, column c: a /
// b"), their sizes included; empty when they show the same.
inline QString firstDifference(const kb::FlexGrid& program, const TextTable& raw)
{
    if (program.Rows() != raw.rowCount() || program.Cols() != raw.columnCount())
        return QStringLiteral("%1 x %2 cells, raw %3 x %4")
            .arg(program.Rows())
            .arg(program.Cols())
            .arg(raw.rowCount())
            .arg(raw.columnCount());
    for (int r = 0; r < program.Rows(); ++r)
        for (int c = 0; c < program.Cols(); ++c)
            if (program.TextMatrix(r, c) != raw.text(r, c))
                return QStringLiteral("row %1, column %2: \"%3\", raw \"%4\"")
                    .arg(r)
                    .arg(c)
                    .arg(program.TextMatrix(r, c), raw.text(r, c));
    return {};
}

// Fills a new TextTable a pass, as the grid benchmarks make a new grid a
// pass: a row of titles above `rows` x `cols` texts of memberFieldTexts
// from column `firstCol` on (the grids' first data column), cell by cell;
// the last pass's table checked for its texts.
inline void fillTextTable(benchmark::State& state, int rows, int cols, int firstCol)
{
    const std::vector<QString>& t = memberFieldTexts(rows, cols);
    std::unique_ptr<TextTable> table;
    timePasses(state, [&] {
        table = std::make_unique<TextTable>();
        table->resize(rows + 1, cols + firstCol);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                table->setText(r + 1, c + firstCol, t[size_t(r) * cols + c]);
        benchmark::DoNotOptimize(table->text(rows, cols + firstCol - 1));
    });
    if (!table)
        return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (table->text(r + 1, c + firstCol) != t[size_t(r) * cols + c])
                return state.SkipWithError("the table holds other texts");
}

inline std::vector<QString> cellTexts(const kb::FlexGrid& grid, int& rows, int& cols)
{
    rows = grid.Rows();
    cols = grid.Cols();
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(rows) * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            texts.push_back(grid.TextMatrix(r, c));
    return texts;
}

} // namespace benchprogram
