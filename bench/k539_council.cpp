// The district report's look-ups on a district of 10,000 members over 50
// squadrons: FindCouncil (each squadron's active members and commander) and
// the officer fill of "Fill From Keelbook", each against the same work in
// raw SQLite on connections opened as the database layer opens its own,
// checked to find what the program finds, in one run. The district is made
// from the sample squadron of mkdb: "District" as its unit, its members
// spread over 50 squadrons the bench adds to its own copy of the reference
// database.
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/K536grid.h"
#include "bench/BenchProgram.h"
#include "bench/RawSqlite.h"
#include "platform/Installation.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <memory>
#include <vector>
#include <sqlite3.h>

namespace {

using namespace kbaddin;

constexpr int kDistrict = 99;
constexpr int kSquadrons = 50;

struct District {
    QTemporaryDir folder;
    QString error;
    QString path() const { return folder.filePath(QStringLiteral("DBD99.mdb")); }
};
District* district = nullptr;
std::unique_ptr<K536grid> window;

void exec(const jet::DatabasePtr& db, const QString& sql)
{
    db->Execute(sql, jet::dbFailOnError);
}

// The district: the sample's members over 50 new squadrons of district 99,
// a commander and district posts in each; the report with its council.
void makeDistrict()
{
    district = new District;
    district->error = benchprogram::makeSample(district->path());
    const QString ref = district->folder.filePath(QStringLiteral("hqref.mdb"));
    if (!district->error.isEmpty() || !QFile::copy(benchprogram::binFolder() + QStringLiteral("hqref.mdb"), ref)) {
        if (district->error.isEmpty())
            district->error = QStringLiteral("cannot copy hqref.mdb");
        return;
    }
    gRefDB = OpenSystemDatabase(ref);
    for (int s = 1; s <= kSquadrons; ++s)
        exec(gRefDB, QStringLiteral("INSERT INTO AllSquadrons (Squad_No, Squad_Code, Squad_Name, Squad_District, "
                                    "Squad_Disbanded) VALUES (%1, 'S%2', 'Squadron %2', %3, False)")
                         .arg(9900 + s)
                         .arg(s, 2, 10, QLatin1Char('0'))
                         .arg(kDistrict));
    const jet::DatabasePtr db = OpenSystemDatabase(district->path());
    exec(db, QStringLiteral("UPDATE HomeSquad SET Home_Name = 'District', Home_Code = 'D99', Home_Dist = %1")
                 .arg(kDistrict));
    exec(db, QStringLiteral("UPDATE Members SET Squadron = CStr(9901 + (Mem_ID MOD %1)), District = '%2'")
                 .arg(kSquadrons)
                 .arg(kDistrict));
    exec(db, QStringLiteral("UPDATE Members SET SquadRank = 'Cdr' WHERE Mem_ID <= %1").arg(kSquadrons));
    exec(db, QStringLiteral("DELETE * FROM MemberCom"));
    for (int id = 1; id <= 40; ++id)
        exec(db, QStringLiteral("INSERT INTO MemberCom (Mem_ID, Department, Committee, Position, SDN, NewOD) "
                                "VALUES (%1, '2', '202', '3', 'D', False)")
                     .arg(id + 100));
    db->Close();
    gDataFolder = district->folder.path() + u'/';
    gPrimaryDBPath = district->path();
    LoadSquadronData(false);
    gCurrentReportPath = gReportDBPath = gDataFolder + QStringLiteral("k539_D99.mdb");
    gCurrentBakPath = gReportBakPath = gDataFolder + QStringLiteral("k539_D99.bak");
    gColorScheme = QStringLiteral("mono");
    CreateDistrictReportDB({});
    window = std::make_unique<K536grid>();
    window->LoadFormData(false);
}

bool ready(benchmark::State& state)
{
    if (district->error.isEmpty())
        return true;
    state.SkipWithError(qPrintable(district->error));
    return false;
}

void K539FindCouncil(benchmark::State& state)
{
    if (!ready(state))
        return;
    benchprogram::timePasses(state, [] { window->FindCouncil(); });
    state.counters["squadrons"] = double(SquadCount);
}
TIMED_BENCHMARK(K539FindCouncil, 20);

QByteArray columnText(sqlite3_stmt* stmt, int column)
{
    return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// A council row as the look-up leaves it: its active members and its
// commander's certificate.
struct RawCouncilRow {
    QByteArray active, cert;
};

// The look-up's work in SQLite: the active members counted by squadron in
// one grouped pass and the district's commanders read in one more, on the
// district database the add-in keeps open; then the report database opened
// (the look-up opens it each time) and each council row's count written
// in a transaction of its own, as the look-up's edit and update of each row
// commits it.
std::vector<RawCouncilRow> rawCouncil(sqlite3* members)
{
    QHash<QByteArray, QByteArray> active;
    sqlite3_stmt* stmt = benchprogram::prepareRaw(members,
        "SELECT Squadron, count(*) FROM Members WHERE MemTypeStat LIKE 'AC%' GROUP BY Squadron");
    while (sqlite3_step(stmt) == SQLITE_ROW)
        active.insert(columnText(stmt, 0), columnText(stmt, 1));
    sqlite3_finalize(stmt);
    QHash<QByteArray, QByteArray> commander;
    stmt = benchprogram::prepareRaw(members,
        "SELECT Squadron, Cert, Last, First, SquadRank, Grade FROM Members WHERE SquadRank = 'Cdr' AND "
        "District = ?");
    const QByteArray home = QByteArray::number(kDistrict);
    sqlite3_bind_text(stmt, 1, home.constData(), int(home.size()), SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QByteArray squadron = columnText(stmt, 0);
        if (!commander.contains(squadron))
            commander.insert(squadron, columnText(stmt, 1));
        for (int c = 2; c <= 5; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    }
    sqlite3_finalize(stmt);
    sqlite3* report = benchprogram::openRaw(gReportDBPath, true);
    struct Row {
        qint64 id;
        QByteArray squadron;
    };
    std::vector<Row> rows;
    stmt = benchprogram::prepareRaw(report, "SELECT rowid, SqdNo FROM SqdCdr ORDER BY Squadron");
    while (sqlite3_step(stmt) == SQLITE_ROW && int(rows.size()) < SquadCount)
        rows.push_back({sqlite3_column_int64(stmt, 0), QByteArray::number(sqlite3_column_int64(stmt, 1))});
    sqlite3_finalize(stmt);
    std::vector<RawCouncilRow> council;
    stmt = benchprogram::prepareRaw(report, "UPDATE SqdCdr SET ActMem = ? WHERE rowid = ?");
    for (const Row& row : rows) {
        const QByteArray count = active.value(row.squadron);
        if (!count.isEmpty()) {
            sqlite3_bind_text(stmt, 1, count.constData(), int(count.size()), SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 2, row.id);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        council.push_back({count, commander.value(row.squadron)});
    }
    sqlite3_finalize(stmt);
    sqlite3_close(report);
    return council;
}

// The raw side's council against the look-up's: empty when they agree.
QString councilDiffers(const std::vector<RawCouncilRow>& raw)
{
    window->FindCouncil();
    if (int(raw.size()) != gCouncilList.Count())
        return QStringLiteral("the raw side found %1 council rows, the look-up %2")
            .arg(raw.size())
            .arg(gCouncilList.Count());
    for (int i = 1; i <= gCouncilList.Count(); ++i) {
        const CouncilRow& row = gCouncilList(i);
        const RawCouncilRow& r = raw[size_t(i - 1)];
        if (row.ActMem != QLatin1String(r.active) || row.Cert != QLatin1String(r.cert))
            return QStringLiteral("council row %1: %2 / %3 against the raw side's %4 / %5")
                .arg(i)
                .arg(row.ActMem, row.Cert, QLatin1String(r.active), QLatin1String(r.cert));
    }
    return {};
}

// Times a raw side on the district database, opened once as the add-in
// keeps it open, once its result has been checked against the program's.
template<class Work, class Differs> void timeRaw(benchmark::State& state, Work work, Differs differs)
{
    if (!ready(state))
        return;
    sqlite3* db = benchprogram::openRaw(district->path());
    const QString difference = differs(work(db));
    if (!difference.isEmpty())
        state.SkipWithError(qPrintable(difference));
    benchprogram::timePasses(state, [&] { benchmark::DoNotOptimize(work(db)); });
    sqlite3_close(db);
}

void RawCouncilQueries(benchmark::State& state)
{
    timeRaw(state, rawCouncil, councilDiffers);
}
TIMED_BENCHMARK(RawCouncilQueries, 20);

void K539FillOfficers(benchmark::State& state)
{
    if (!ready(state))
        return;
    benchprogram::timePasses(state, [] { FillOfficeHolders(QStringLiteral("D")); });
    state.counters["offices"] = gOfficerList.Count();
}
TIMED_BENCHMARK(K539FillOfficers, 200);

// The same look-ups in SQLite: per office with a job code, the member
// holding its district post, the next holder of the same post for an office
// that repeats the job code before it (as the fill's FindNext takes it), in
// the order of the open assignments (department, position). Returns each
// office's holder's certificate.
std::vector<QByteArray> rawFill(sqlite3* db)
{
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db,
        "SELECT m.Cert, m.Last, m.First, m.SquadRank, m.Grade FROM MemberCom c JOIN Members m ON m.Mem_ID = "
        "c.Mem_ID WHERE c.Department = ? AND c.Position = ? AND c.Committee = ? AND c.SDN = 'D' AND c.NewOD = 0 "
        "ORDER BY c.Department, c.Position");
    std::vector<QByteArray> holders(size_t(gOfficerList.Count()));
    QString lastKey;
    for (int i = 1; i <= gOfficerList.Count(); ++i) {
        const QString code = gOfficerList(i).DBcode;
        if (code.isEmpty() || code.at(0).unicode() >= 64)
            continue;
        const QByteArray d = code.left(1).toUtf8();
        const QByteArray p = code.mid(1, 1).toUtf8();
        const QByteArray c = (code.left(1) + code.mid(2)).toUtf8();
        if (d + p + c != lastKey) {
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, d.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, p.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, c.constData(), -1, SQLITE_TRANSIENT);
        }
        lastKey = QString::fromUtf8(d + p + c);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            continue;
        holders[size_t(i - 1)] = columnText(stmt, 0);
        for (int column = 1; column <= 4; ++column)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, column));
    }
    sqlite3_finalize(stmt);
    return holders;
}

// The raw side's holders against the fill's: empty when they agree.
QString fillDiffers(const std::vector<QByteArray>& raw)
{
    for (int i = 1; i <= gOfficerList.Count(); ++i)
        gOfficerList(i).Cert.clear();
    FillOfficeHolders(QStringLiteral("D"));
    for (int i = 1; i <= gOfficerList.Count(); ++i)
        if (gOfficerList(i).Cert != QLatin1String(raw[size_t(i - 1)]))
            return QStringLiteral("office %1: %2 against the raw side's %3")
                .arg(i)
                .arg(gOfficerList(i).Cert, QLatin1String(raw[size_t(i - 1)]));
    return {};
}

void RawFillQueries(benchmark::State& state)
{
    timeRaw(state, rawFill, fillDiffers);
}
TIMED_BENCHMARK(RawFillQueries, 200);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, makeDistrict, [] {
        window.reset();
        CloseUnitDatabases();
        delete district;
    });
}
