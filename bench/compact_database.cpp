// CompactDatabase alone on the 10,000-member sample squadron, each pass on a
// fresh copy of the sample made outside the timing, so that no pass finds
// the file in a state an earlier benchmark or pass left it in; against raw
// SQLite opening the same copy as the layer opens its own and running
// `VACUUM INTO` (target: at most 1.5x). The compacted files are checked to
// hold the same rows. Makes its sample with the mkdb program of the same
// build tree. The memory a pass frees stays for the next on both sides, as
// in every benchmark (`runBenchmarks`): whether the C library gave back the
// page cache a compaction freed depended on the order the sides ran in.
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "platform/jet/Dao.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

benchprogram::SampleUnit& sample()
{
    static benchprogram::SampleUnit s;
    return s;
}

QString copyPath()
{
    return sample().filePath(QStringLiteral("copy.mdb"));
}

QString compactedPath()
{
    return sample().filePath(QStringLiteral("compacted.mdb"));
}

// A fresh copy of the sample and no compacted file.
void freshCopy()
{
    QFile::remove(copyPath());
    QFile::remove(compactedPath());
    if (!QFile::copy(sample().path, copyPath()))
        qFatal("cannot copy the sample");
}

// The members' rows of a compacted file, as one text, for the check.
QByteArray membersOf(const QString& path)
{
    sqlite3* db = benchprogram::openRaw(path);
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, "SELECT * FROM Members ORDER BY Mem_ID");
    QByteArray rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            rows.append(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                    sqlite3_column_bytes(stmt, c))
                .append('\t');
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QByteArray& programRows()
{
    static QByteArray rows;
    return rows;
}

void CompactDatabase(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    benchprogram::timePasses(
        state, [] { freshCopy(); }, [] { jet::CompactDatabase(copyPath(), compactedPath(), kb::SystemConnect()); });
    programRows() = membersOf(compactedPath());
}
TIMED_BENCHMARK(CompactDatabase, 5);

void RawVacuumInto(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(compactedPath()) + "'";
    benchprogram::timePasses(state, [] { freshCopy(); }, [&] {
        sqlite3* db = benchprogram::openRaw(copyPath());
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
    });
    const QByteArray rows = membersOf(compactedPath());
    if (rows.isEmpty() || (!programRows().isEmpty() && rows != programRows()))
        state.SkipWithError("the raw side's compacted file holds other members than the program's");
}
TIMED_BENCHMARK(RawVacuumInto, 5);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
