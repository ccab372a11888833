// The texts a filled grid shows, cell by cell, so that a benchmark's raw side
// writes the very same strings into its own grid; and the plain table model
// that the grid fills are held to.
#pragma once

#include "platform/ui/FlexGrid.h"

#include <QAbstractTableModel>
#include <QString>
#include <benchmark/benchmark.h>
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
    void setText(int row, int col, const QString& text) { texts_[size_t(row) * size_t(cols_) + size_t(col)] = text; }
    const QString& text(int row, int col) const { return texts_[size_t(row) * size_t(cols_) + size_t(col)]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return text(index.row(), index.column());
    }

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<QString> texts_;
};

// Fills a TextTable of a row of titles above `rows` x `cols` texts of
// memberFieldTexts from column `firstCol` on (the grids' first data
// column), cell by cell; the table of the last run, its texts checked.
inline void fillTextTable(benchmark::State& state, TextTable& table, int rows, int cols, int firstCol)
{
    const std::vector<QString>& t = memberFieldTexts(rows, cols);
    for (auto _ : state) {
        table.resize(rows + 1, cols + firstCol);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                table.setText(r + 1, c + firstCol, t[size_t(r) * cols + c]);
        benchmark::DoNotOptimize(table.text(rows, cols + firstCol - 1));
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (table.text(r + 1, c + firstCol) != t[size_t(r) * cols + c])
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
