// The district report's look-ups on a district of 10,000 members over 50
// squadrons: FindCouncil (each squadron's active members and commander) and
// the officer fill of "Fill From Keelbook", against the raw SQLite queries
// they stand on (target: at most 3x each), in one run. The district is made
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
#include "platform/Installation.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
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
    for (auto _ : state)
        window->FindCouncil();
    state.counters["squadrons"] = double(SquadCount);
}
BENCHMARK(K539FindCouncil)->Unit(benchmark::kMillisecond);

// The same queries stepped through SQLite: per squadron the active members
// counted and written, then the commander read.
void RawCouncilQueries(benchmark::State& state)
{
    if (!ready(state))
        return;
    sqlite3* members = nullptr;
    sqlite3* report = nullptr;
    sqlite3_open_v2(district->path().toUtf8().constData(), &members, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(gReportDBPath.toUtf8().constData(), &report, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        for (int s = 1; s <= kSquadrons; ++s) {
            const QByteArray n = QByteArray::number(9900 + s);
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(members,
                "SELECT * FROM Members WHERE Squadron = ? AND MemTypeStat LIKE 'AC%'", -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, n.constData(), -1, SQLITE_TRANSIENT);
            int count = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                ++count;
            sqlite3_finalize(stmt);
            sqlite3_prepare_v2(report, "UPDATE SqdCdr SET ActMem = ? WHERE SqdNo = ?", -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, QByteArray::number(count).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, n.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_finalize(stmt);
            sqlite3_prepare_v2(members,
                "SELECT * FROM Members WHERE Squadron = ? AND SquadRank = 'Cdr' AND District = '99'", -1, &stmt,
                nullptr);
            sqlite3_bind_text(stmt, 1, n.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(report);
    sqlite3_close(members);
}
BENCHMARK(RawCouncilQueries)->Unit(benchmark::kMillisecond);

void K539FillOfficers(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        FillOfficeHolders(QStringLiteral("D"));
    state.counters["offices"] = gOfficerList.Count();
}
BENCHMARK(K539FillOfficers)->Unit(benchmark::kMillisecond);

// The same look-ups in SQLite: per office with a job code, its district
// posts and the member holding each.
void RawFillQueries(benchmark::State& state)
{
    if (!ready(state))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(district->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        for (int i = 1; i <= gOfficerList.Count(); ++i) {
            const QString code = gOfficerList(i).DBcode;
            if (code.isEmpty() || code.at(0).unicode() >= 64)
                continue;
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db,
                "SELECT m.Cert, m.Last, m.First, m.SquadRank, m.Grade FROM MemberCom c JOIN Members m ON "
                "m.Mem_ID = c.Mem_ID WHERE c.Department = ? AND c.Position = ? AND c.Committee = ? AND c.SDN = 'D' "
                "AND c.NewOD = 0 LIMIT 1",
                -1, &stmt, nullptr);
            const QByteArray d = code.left(1).toUtf8();
            const QByteArray p = code.mid(1, 1).toUtf8();
            const QByteArray c = (code.left(1) + code.mid(2)).toUtf8();
            sqlite3_bind_text(stmt, 1, d.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, p.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, c.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
}
BENCHMARK(RawFillQueries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, makeDistrict, [] {
        window.reset();
        CloseUnitDatabases();
        delete district;
    });
}
