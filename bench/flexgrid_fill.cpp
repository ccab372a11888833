// Filling the grid: 10,000 data rows of 30 columns through TextMatrix with
// Redraw off, against a plain table model (one array of texts) filled with
// the same texts. The grid should take at most three times as long.
#include "platform/ui/FlexGrid.h"

#include "bench/BenchProgram.h"
#include "bench/GridTexts.h"

namespace {

constexpr int dataRows = 10000;
constexpr int cols = 30;

void FlexGridFill(benchmark::State& state)
{
    const std::vector<QString>& t = benchprogram::memberFieldTexts(dataRows, cols);
    benchprogram::timePasses(state, [&] {
        kb::FlexGrid grid;
        grid.setRedraw(false);
        grid.setCols(cols);
        grid.setRows(dataRows + 1);
        for (int r = 0; r < dataRows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.setTextMatrix(r + 1, c, t[size_t(r) * cols + c]);
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.TextMatrix(dataRows, cols - 1));
    });
}
TIMED_BENCHMARK(FlexGridFill, 20);

void PlainTableModelFill(benchmark::State& state)
{
    benchprogram::fillTextTable(state, dataRows, cols, 0);
}
TIMED_BENCHMARK(PlainTableModelFill, 20);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
