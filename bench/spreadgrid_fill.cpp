// Filling Tabulo's spreadsheet grid: 10,000 rows of 30 texts with redraw
// off, against a plain table model (one array of texts) filled with the
// same texts. The grid should take at most three times as long.
#include "platform/ui/SpreadGrid.h"

#include "bench/BenchProgram.h"
#include "bench/GridTexts.h"

namespace {

constexpr int dataRows = 10000;
constexpr int cols = 30;

void SpreadGridFill(benchmark::State& state)
{
    const std::vector<QString>& t = benchprogram::memberFieldTexts(dataRows, cols);
    benchprogram::timePasses(state, [&] {
        kb::SpreadGrid grid;
        grid.setReDraw(false);
        grid.setMaxCols(cols);
        grid.setMaxRows(dataRows);
        for (int r = 0; r < dataRows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.setTextAt(c + 1, r + 1, t[size_t(r) * cols + c]);
        grid.setReDraw(true);
        benchmark::DoNotOptimize(grid.TextAt(cols, dataRows));
    });
}
TIMED_BENCHMARK(SpreadGridFill, 20);

void PlainTableModelFill(benchmark::State& state)
{
    benchprogram::fillTextTable(state, dataRows, cols, 1);
}
TIMED_BENCHMARK(PlainTableModelFill, 20);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
