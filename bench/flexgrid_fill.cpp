// Filling the grid: 10,000 data rows of 30 columns through TextMatrix with
// Redraw off, against a plain QStandardItemModel filled with the same texts.
// The grid should take at most three times as long.
#include "platform/ui/FlexGrid.h"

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

void FlexGridFill(benchmark::State& state)
{
    const std::vector<QString>& t = texts();
    for (auto _ : state) {
        kb::FlexGrid grid;
        grid.setRedraw(false);
        grid.setCols(cols);
        grid.setRows(dataRows + 1);
        for (int r = 0; r < dataRows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.setTextMatrix(r + 1, c, t[r * cols + c]);
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.TextMatrix(dataRows, cols - 1));
    }
}
BENCHMARK(FlexGridFill)->Unit(benchmark::kMillisecond);

void StandardItemModelFill(benchmark::State& state)
{
    const std::vector<QString>& t = texts();
    for (auto _ : state) {
        QStandardItemModel model(dataRows + 1, cols);
        for (int r = 0; r < dataRows; ++r)
            for (int c = 0; c < cols; ++c)
                model.setItem(r + 1, c, new QStandardItem(t[r * cols + c]));
        benchmark::DoNotOptimize(model.item(dataRows, cols - 1));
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
