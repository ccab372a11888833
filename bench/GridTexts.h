// The texts a filled grid shows, cell by cell, so that a benchmark's raw side
// writes the very same strings into its own grid; and the plain model that
// the grid fills are held to.
#pragma once

#include "platform/ui/FlexGrid.h"

#include <QStandardItemModel>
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

// The yardstick of the grid fills: a QStandardItemModel with a row of
// titles above `rows` x `cols` texts of memberFieldTexts, given item by item
// from column `firstCol` on (the grids' first data column).
inline void fillStandardItemModel(benchmark::State& state, int rows, int cols, int firstCol)
{
    const std::vector<QString>& t = memberFieldTexts(rows, cols);
    for (auto _ : state) {
        QStandardItemModel model(rows + 1, cols + firstCol);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                model.setItem(r + 1, c + firstCol, new QStandardItem(t[size_t(r) * cols + c]));
        benchmark::DoNotOptimize(model.item(rows, cols + firstCol - 1));
    }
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
