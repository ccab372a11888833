// The squadron report window on the 10,000-member sample squadron: opening
// it (the member list and the first activation's counts and look-ups) and
// "Fill From Keelbook" once confirmed, against the raw SQLite queries they
// stand on (target: at most 3x each), in one run. Makes its sample with the
// mkdb program of the same build tree.
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/K518grid.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportData.h"
#include "bench/BenchProgram.h"
#include "bench/RawSqlite.h"

#include <QComboBox>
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
    benchprogram::timePasses(state, [] {
        // Counts of zero make the first activation count again.
        No_Active = No_MM = 0;
        SaveReport();
        K518grid window;
        window.Form_Activate();
        benchmark::DoNotOptimize(No_Active);
    });
}
TIMED_BENCHMARK(K518OpenWindow, 20);

// The rows of a query.
int steps(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, sql);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    return rows;
}

// The single number a query gives.
long number(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, sql);
    const long n = sqlite3_step(stmt) == SQLITE_ROW ? long(sqlite3_column_int64(stmt, 0)) : -1;
    sqlite3_finalize(stmt);
    return n;
}

QString columnText(sqlite3_stmt* stmt, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i))
        .trimmed();
}

// What the open shows: the member list's entries and the two counts.
struct OpenShown {
    QStringList names;
    long active = 0;
    long marks = 0;
    bool operator==(const OpenShown&) const = default;
};

// The open's raw work: the names of the members read at start (a statement
// prepared then, in the name index's order), stepped into a combo box as
// "Last, First" with their Mem_IDs; the active members counted, the
// accepted merit marks read, the watch's posts and the report's officers
// and recognitions read.
OpenShown rawOpen(sqlite3* db, sqlite3* report, sqlite3_stmt* names, QComboBox& box, std::vector<long>& ids)
{
    OpenShown shown;
    box.clear();
    ids.assign(1, 0);
    sqlite3_reset(names);
    while (sqlite3_step(names) == SQLITE_ROW) {
        box.addItem(columnText(names, 0) + QStringLiteral(", ") + columnText(names, 1));
        ids.push_back(long(sqlite3_column_int64(names, 2)));
    }
    box.setCurrentIndex(0);
    shown.active = number(db,
        "SELECT Sum(CASE WHEN instr(trim(MemTypeStat), 'AC') = 1 THEN 1 ELSE 0 END) FROM Members WHERE OtherMember "
        "IS NULL");
    shown.marks = steps(db, "SELECT * FROM MeritMarks WHERE MM_Prec = 'A'");
    benchmark::DoNotOptimize(steps(db, "SELECT * FROM MemberCom WHERE NewOD = 0 ORDER BY Department, Position"));
    benchmark::DoNotOptimize(steps(report, "SELECT * FROM Officers ORDER BY Forder"));
    benchmark::DoNotOptimize(steps(report, "SELECT * FROM Recognized WHERE Last IS NOT NULL"));
    for (int i = 0; i < box.count(); ++i)
        shown.names << box.itemText(i);
    return shown;
}

// What the program's open shows.
OpenShown programOpen()
{
    No_Active = No_MM = 0;
    SaveReport();
    K518grid window;
    window.Form_Activate();
    OpenShown shown;
    for (int i = 0; i < window.cmbName->count(); ++i)
        shown.names << window.cmbName->itemText(i);
    shown.active = No_Active;
    shown.marks = No_MM;
    return shown;
}

void RawOpenQueries(benchmark::State& state)
{
    if (!ready(state))
        return;
    const OpenShown expected = programOpen();
    sqlite3* db = benchprogram::openRaw(squadron->path());
    sqlite3* report = benchprogram::openRaw(gReportDBPath);
    sqlite3_stmt* names = benchprogram::prepareRaw(db, "SELECT Last, First, Mem_ID FROM Members ORDER BY Last, First");
    QComboBox box;
    std::vector<long> ids;
    OpenShown shown;
    benchprogram::timePasses(state, [&] { shown = rawOpen(db, report, names, box, ids); });
    sqlite3_finalize(names);
    sqlite3_close(report);
    sqlite3_close(db);
    state.counters["names"] = double(shown.names.size());
    if (!(shown == expected))
        state.SkipWithError(qPrintable(QStringLiteral("the raw open shows %1 names, %2 active, %3 marks; the window "
                                                      "%4, %5, %6")
                .arg(shown.names.size())
                .arg(shown.active)
                .arg(shown.marks)
                .arg(expected.names.size())
                .arg(expected.active)
                .arg(expected.marks)));
}
TIMED_BENCHMARK(RawOpenQueries, 20);

// What the command does once the user has confirmed it: the look-ups, the
// counts, the boxes and labels they fill and the officers' grid.
void K518FillFromKeelbook(benchmark::State& state)
{
    if (!ready(state))
        return;
    K518grid window;
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    benchprogram::timePasses(state, [&] {
        window.FillFromKeelbook();
        benchmark::DoNotOptimize(No_Active);
    });
}
TIMED_BENCHMARK(K518FillFromKeelbook, 20);

// What the fill counts: the active members, the thirteen courses (the
// five advanced grades, the six electives, operations and leadership
// training), the accepted merit marks and the new seniors.
std::vector<long> programFillCounts()
{
    std::vector<long> counts {No_Active};
    counts.insert(counts.end(), AG.begin(), AG.end());
    counts.insert(counts.end(), EG.begin(), EG.end());
    counts.push_back(OC[1]);
    counts.push_back(OC[2]);
    counts.push_back(No_MM);
    counts.push_back(No_Senior);
    return counts;
}

// The fill's queries in SQLite: the watch's posts with their members, the
// district and national posts with their members and titles, the active
// members and the thirteen courses counted in one pass (as the fill counts
// them), the accepted merit marks and the new seniors; the counts checked
// equal to the fill's.
void RawFillQueries(benchmark::State& state)
{
    if (!ready(state))
        return;
    std::vector<long> expected;
    {
        K518grid window;
        From_Date = QStringLiteral("Sep 1, 2016");
        To_Date = QStringLiteral("Aug 31, 2017");
        window.FillFromKeelbook();
        expected = programFillCounts();
    }
    sqlite3* db = benchprogram::openRaw(squadron->path());
    QByteArray counts = "SELECT sum(CASE WHEN ltrim(MemTypeStat) GLOB 'AC*' THEN 1 ELSE 0 END)";
    for (const char* column : {"GH_S", "GH_P", "GH_AP", "GH_JN", "GH_N", "GH_EM", "GH_ME", "GH_SAIL", "GH_W",
             "ID_001", "GH_CP", "GH_OT", "LDP"})
        counts += QByteArray(", sum(CASE WHEN ") + column + " >= '201609' AND " + column
            + " <= '201708' THEN 1 ELSE 0 END)";
    counts += " FROM Members WHERE OtherMember IS NULL";
    std::vector<long> found;
    benchprogram::timePasses(state, [&] {
        benchmark::DoNotOptimize(steps(db,
            "SELECT m.* FROM MemberCom c JOIN Members m ON m.Mem_ID = c.Mem_ID WHERE c.NewOD = 0 ORDER BY "
            "c.Department, c.Position"));
        benchmark::DoNotOptimize(steps(db,
            "SELECT m.Cert, m.Last, m.First, m.SquadRank, m.Grade, d.Dep_Title, t.Com_Title, p.Pos_Title "
            "FROM MemberCom c JOIN Members m ON m.Mem_ID = c.Mem_ID LEFT JOIN CommDept d ON d.Dep_Code = "
            "c.Department LEFT JOIN CommDesc t ON t.Com_Code = c.Committee LEFT JOIN CommPos p ON p.Pos_Code = "
            "c.Position WHERE c.SDN IN ('D', 'N')"));
        found.clear();
        sqlite3_stmt* sums = benchprogram::prepareRaw(db, counts.constData());
        if (sqlite3_step(sums) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(sums); ++i)
                found.push_back(long(sqlite3_column_int64(sums, i)));
        sqlite3_finalize(sums);
        found.push_back(number(db, "SELECT count(*) FROM MeritMarks WHERE MM_Prec = 'A'"));
        found.push_back(steps(db,
            "SELECT Cert, Last, First, Rank, Grade FROM Members WHERE OtherMember IS NULL AND GH_Senior = '2016'"));
    });
    sqlite3_close(db);
    if (found != expected)
        state.SkipWithError("the raw counts differ from the fill's");
}
TIMED_BENCHMARK(RawFillQueries, 20);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, makeSquadron, [] {
        CloseUnitDatabases();
        CloseReportDB();
        delete squadron;
    });
}
