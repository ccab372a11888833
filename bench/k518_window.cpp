// The squadron report window on the 10,000-member sample squadron: opening
// it (the member list and the first activation's counts and look-ups) and
// the look-ups of "Fill From Keelbook", against the raw SQLite queries they
// stand on (target: at most 3x each), in one run. Makes its sample with the
// mkdb program of the same build tree.
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/K518grid.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/WatchYearCounts.h"
#include "bench/BenchProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using namespace kbaddin;

struct Squadron {
    QTemporaryDir folder;
    QString error;
    QString path() const { return folder.filePath(QStringLiteral("DBGWS.mdb")); }
};
Squadron* squadron = nullptr;

void makeSquadron()
{
    squadron = new Squadron;
    squadron->error = benchprogram::makeSample(squadron->path());
    const QString ref = squadron->folder.filePath(QStringLiteral("hqref.mdb"));
    if (!squadron->error.isEmpty() || !QFile::copy(benchprogram::binFolder() + QStringLiteral("hqref.mdb"), ref)) {
        if (squadron->error.isEmpty())
            squadron->error = QStringLiteral("cannot copy hqref.mdb");
        return;
    }
    gRefDB = OpenSystemDatabase(ref);
    gDataFolder = squadron->folder.path() + u'/';
    gPrimaryDBPath = squadron->path();
    LoadSquadronData(false);
    gCurrentReportPath = gReportDBPath = gDataFolder + QStringLiteral("k518_GWS.mdb");
    gCurrentBakPath = gReportBakPath = gDataFolder + QStringLiteral("k518_GWS.bak");
    gColorScheme = QStringLiteral("mono");
    CreateReportDB({});
}

bool ready(benchmark::State& state)
{
    if (squadron->error.isEmpty())
        return true;
    state.SkipWithError(qPrintable(squadron->error));
    return false;
}

void K518OpenWindow(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        // Counts of zero make the first activation count again.
        No_Active = No_MM = 0;
        SaveReport();
        K518grid window;
        window.Form_Activate();
        benchmark::DoNotOptimize(No_Active);
    }
}
BENCHMARK(K518OpenWindow)->Unit(benchmark::kMillisecond);

int steps(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    return rows;
}

// The member list, the active members, the merit marks and the officer
// rows of the report, read straight from SQLite.
void RawOpenQueries(benchmark::State& state)
{
    if (!ready(state))
        return;
    sqlite3* db = nullptr;
    sqlite3* report = nullptr;
    sqlite3_open_v2(squadron->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(gReportDBPath.toUtf8().constData(), &report, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(steps(db, "SELECT * FROM Members ORDER BY Last COLLATE NOCASE, First COLLATE NOCASE"));
        benchmark::DoNotOptimize(
            steps(db, "SELECT MemTypeStat FROM Members WHERE OtherMember IS NULL AND MemTypeStat LIKE 'AC%'"));
        benchmark::DoNotOptimize(steps(db, "SELECT * FROM MeritMarks WHERE MM_Prec = 'A'"));
        benchmark::DoNotOptimize(steps(db, "SELECT * FROM MemberCom WHERE NewOD = 0 ORDER BY Department, Position"));
        benchmark::DoNotOptimize(steps(report, "SELECT * FROM Officers ORDER BY Forder"));
        benchmark::DoNotOptimize(steps(report, "SELECT * FROM Recognized WHERE Last IS NOT NULL"));
    }
    sqlite3_close(report);
    sqlite3_close(db);
}
BENCHMARK(RawOpenQueries)->Unit(benchmark::kMillisecond);

void K518FillFromKeelbook(benchmark::State& state)
{
    if (!ready(state))
        return;
    K518grid window;
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    for (auto _ : state) {
        FillOfficeHolders(QStringLiteral("S"));
        window.FindHistorian();
        window.FindDNOffices(QStringLiteral("D"));
        window.FindDNOffices(QStringLiteral("N"));
        window.FindActMem();
        window.FindMM();
        benchmark::DoNotOptimize(window.FindNewSen());
        // The thirteen courses counted together, as the fill counts them.
        benchmark::DoNotOptimize(CourseCompletions({QStringLiteral("GH_S"), QStringLiteral("GH_P"),
            QStringLiteral("GH_AP"), QStringLiteral("GH_JN"), QStringLiteral("GH_N"), QStringLiteral("GH_EM"),
            QStringLiteral("GH_ME"), QStringLiteral("GH_SAIL"), QStringLiteral("GH_W"), QStringLiteral("ID_001"),
            QStringLiteral("GH_CP"), QStringLiteral("GH_OT"), QStringLiteral("LDP")}));
    }
}
BENCHMARK(K518FillFromKeelbook)->Unit(benchmark::kMillisecond);

// The fill's queries in SQLite: the watch's posts with their members, the
// counts, the new seniors and one count per course.
void RawFillQueries(benchmark::State& state)
{
    if (!ready(state))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(squadron->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(steps(db,
            "SELECT m.* FROM MemberCom c JOIN Members m ON m.Mem_ID = c.Mem_ID WHERE c.NewOD = 0 ORDER BY "
            "c.Department, c.Position"));
        benchmark::DoNotOptimize(
            steps(db, "SELECT MemTypeStat FROM Members WHERE OtherMember IS NULL AND MemTypeStat LIKE 'AC%'"));
        benchmark::DoNotOptimize(steps(db, "SELECT * FROM MeritMarks WHERE MM_Prec = 'A'"));
        benchmark::DoNotOptimize(steps(db, "SELECT * FROM Members WHERE OtherMember IS NULL AND GH_Senior = '2016'"));
        for (const char* column : {"GH_S", "GH_P", "GH_AP", "GH_JN", "GH_N", "GH_EM", "GH_ME", "GH_SAIL", "GH_W",
                 "ID_001", "GH_CP", "GH_OT", "LDP"}) {
            const QByteArray sql = QByteArray("SELECT ") + column + " FROM Members WHERE OtherMember IS NULL AND "
                + column + " >= '201609' AND " + column + " <= '201708'";
            benchmark::DoNotOptimize(steps(db, sql.constData()));
        }
    }
    sqlite3_close(db);
}
BENCHMARK(RawFillQueries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, makeSquadron, [] {
        CloseUnitDatabases();
        CloseReportDB();
        delete squadron;
    });
}
