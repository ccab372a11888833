// Filling Tabulo's spreadsheet grid: 10,000 rows of 30 texts with redraw
// off, against a plain QStandardItemModel filled with the same texts. The
// grid should take at most three times as long.
#include "platform/ui/SpreadGrid.h"

#include "bench/GridTexts.h"

#include <QApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

namespace {

constexpr int dataRows = 10000;
constexpr int cols = 30;

const std::vector<QString>& texts()
{
    return benchprogram::memberFieldTexts(dataRows, cols);
}

void SpreadGridFill(benchmark::State& state)
{
    const std::vector<QString>& t = texts();
    for (auto _ : state) {
        kb::SpreadGrid grid;
        grid.setReDraw(false);
        grid.setMaxCols(cols);
        grid.setMaxRows(dataRows);
        for (int r = 0; r < dataRows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.setTextAt(c + 1, r + 1, t[r * cols + c]);
        grid.setReDraw(true);
        benchmark::DoNotOptimize(grid.TextAt(cols, dataRows));
    }
}
BENCHMARK(SpreadGridFill)->Unit(benchmark::kMillisecond);

void StandardItemModelFill(benchmark::State& state)
{
    const std::vector<QString>& t = texts();
    for (auto _ : state) {
        QStandardItemModel model(dataRows + 1, cols + 1);
        for (int r = 0; r < dataRows; ++r)
            for (int c = 0; c < cols; ++c)
                model.setItem(r + 1, c + 1, new QStandardItem(t[r * cols + c]));
        benchmark::DoNotOptimize(model.item(dataRows, cols));
    }
}
BENCHMARK(StandardItemModelFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
