// Filling the member roster: RosterGrid.FillGrid on the 10,000-member sample
// squadron against the raw work it stands on: the columns the roster opens
// stepped once through SQLite in name order, each found once, made into the
// same texts in a plain table model, checked cell by cell against the
// roster's grid. The roster should take at most twice as long. Makes its
// sample with the mkdb program of the same build tree (build everything
// first).
#include "bench/BenchSample.h"
#include "bench/RawRoster.h"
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
    benchprogram::timePasses(state, [&] {
        form.FillGrid();
        benchmark::DoNotOptimize(form.Grid->TextMatrix(form.Grid->Rows() - 1, kb::RosterGrid::colMemType));
    });
    state.counters["rows"] = form.Grid->Rows() - 1;
}
TIMED_BENCHMARK(RosterFillGrid, 10);

void RawSelectIntoTable(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::RosterGrid form;
    form.FillGrid();
    const QStringList captions = benchprogram::rosterCaptions(*form.Grid);
    const QHash<long, QString> squadrons = benchprogram::rawSquadronNames(sample().filePath(QStringLiteral("hqref.mdb")));
    // On a connection opened as the layer's: the name order is the name
    // index's, as the roster reads it.
    sqlite3* db = benchprogram::openRaw(sample().path);
    benchprogram::TextTable table;
    benchprogram::timePasses(state, [&] {
        benchprogram::rawRoster(db, table, captions, squadrons);
        benchmark::DoNotOptimize(table.text(table.rowCount() - 1, kb::RosterGrid::colMemType));
    });
    sqlite3_close(db);
    state.counters["rows"] = table.rowCount() - 1;
    if (const QString differs = benchprogram::firstDifference(*form.Grid, table); !differs.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("the raw grid differs: ") + differs));
}
TIMED_BENCHMARK(RawSelectIntoTable, 10);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::CloseDBObjects(); });
}
