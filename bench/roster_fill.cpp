// Filling the member roster: RosterGrid.FillGrid on the 10,000-member sample
// squadron against the raw work it stands on, the same SELECT stepped
// through SQLite and the same texts written into a FlexGrid. The roster
// should take at most twice as long. Makes its sample with the mkdb program
// of the same build tree (build everything first).
#include "bench/BenchSample.h"
#include "bench/GridTexts.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "members/RosterGrid.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

benchprogram::SampleUnit& sample()
{
    static benchprogram::SampleUnit s;
    return s;
}

void RosterFillGrid(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::RosterGrid form;
    form.resize(1200, 700);
    for (auto _ : state) {
        form.FillGrid();
        benchmark::DoNotOptimize(form.Grid->TextMatrix(form.Grid->Rows() - 1, kb::RosterGrid::colMemType));
    }
    state.counters["rows"] = form.Grid->Rows() - 1;
}
BENCHMARK(RosterFillGrid)->Unit(benchmark::kMillisecond);

// The texts the roster shows, taken from one fill, so the raw run writes
// the same strings.
std::vector<QString> rosterTexts(int& rows, int& cols)
{
    kb::RosterGrid form;
    form.FillGrid();
    return benchprogram::cellTexts(*form.Grid, rows, cols);
}

// The columns the roster reads for each row.
const char* const kReadColumns[]
    = {"Mem_ID", "Squadron", "Last", "First", "Cert", "MemTypeStat", "Tag", "Rank", "SquadRank", "Grade",
        "SB_Status", "SB_Where", "Address", "Address2", "City", "State", "Zip", "Phone", "Birthday", "Memsex",
        "Spouse", "SpoCert", "Sposex", "Wedding", "Nickname", "NickOK", "Seascout"};

void RawSelectIntoGrid(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    int rows = 0;
    int cols = 0;
    const std::vector<QString> texts = rosterTexts(rows, cols);
    // The program's own statement on a connection opened as the layer's:
    // the name order is the name index's, as the roster reads it.
    sqlite3* db = benchprogram::openRaw(sample().path);
    const char* sql = "SELECT * FROM Members ORDER BY Last, First";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        std::vector<int> index;
        for (const char* name : kReadColumns) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_stricmp(sqlite3_column_name(stmt, i), name) == 0)
                    index.push_back(i);
            }
        }
        kb::FlexGrid grid;
        grid.setRedraw(false);
        grid.setCols(cols);
        grid.setRows(rows);
        for (int c = 0; c < cols; ++c)
            grid.setTextMatrix(0, c, texts[static_cast<size_t>(c)]);
        int r = 1;
        while (sqlite3_step(stmt) == SQLITE_ROW && r < rows) {
            for (int i : index) {
                const auto* text = sqlite3_column_text(stmt, i);
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(text)));
            }
            for (int c = 0; c < cols; ++c)
                grid.setTextMatrix(r, c, texts[static_cast<size_t>(r) * cols + c]);
            ++r;
        }
        sqlite3_finalize(stmt);
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.TextMatrix(rows - 1, cols - 1));
    }
    sqlite3_close(db);
}
BENCHMARK(RawSelectIntoGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::CloseDBObjects(); });
}
