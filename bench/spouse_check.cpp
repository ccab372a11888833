// The spouse cross-check over the 10,000-member sample squadron, every
// question answered Yes, against the raw work it stands on: the same
// certificate look-ups of each unchecked member, in name order, done as
// bound SQLite queries on the same file. The cross-check should take at
// most three times as long. Makes its sample with the mkdb program of the
// same build tree (build everything first).
#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "members/SpouseCheck.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The sample kept as made, with the program working on a copy beside it;
// every box says yes.
struct Sample : benchprogram::SampleUnit {
    QString workPath = filePath(QStringLiteral("DBGWS.mdb"));

    Sample()
        : SampleUnit(QStringLiteral("sample.mdb"))
    {
        kb::gCurDBPath = workPath;
        kb::gPrimaryDBPath = workPath;
        kb::setDialogHandler([](const kb::DialogRequest&) {
            kb::DialogAnswer yes;
            yes.accepted = true;
            yes.button = kb::vbYes;
            return yes;
        });
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

// A fresh copy of the sample: the check marks every row it handles.
void freshCopy()
{
    QFile::remove(sample().workPath);
    QFile::copy(sample().path, sample().workPath);
    QFile::setPermissions(sample().workPath, QFile::ReadOwner | QFile::WriteOwner);
}

void SpouseCrossCheck(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy();
        state.ResumeTiming();
        kb::SpouseCrossCheck();
    }
}
BENCHMARK(SpouseCrossCheck)->Unit(benchmark::kMillisecond);

QString textAt(sqlite3_stmt* stmt, int column)
{
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed() : QString();
}

void RawCertificateLookups(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    freshCopy();
    sqlite3* db = nullptr;
    sqlite3_open_v2(sample().workPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT Mem_ID, PCert, Cert, SpoCert, Xcheck, Partner FROM Members "
        "ORDER BY Last COLLATE NOCASE, First COLLATE NOCASE",
        -1, &rows, nullptr);
    sqlite3_stmt* byCert = nullptr;
    sqlite3_stmt* bySpoCert = nullptr;
    sqlite3_stmt* byPCert = nullptr;
    sqlite3_prepare_v2(db, "SELECT Mem_ID FROM Members WHERE Cert = ? COLLATE NOCASE AND Mem_ID <> ?", -1, &byCert,
        nullptr);
    sqlite3_prepare_v2(db, "SELECT Mem_ID FROM Members WHERE SpoCert = ? COLLATE NOCASE AND Mem_ID <> ?", -1,
        &bySpoCert, nullptr);
    sqlite3_prepare_v2(db, "SELECT Mem_ID FROM Members WHERE PCert = ? COLLATE NOCASE AND Mem_ID <> ?", -1,
        &byPCert, nullptr);
    const auto found = [](sqlite3_stmt* stmt, const QString& value, sqlite3_int64 self) {
        if (value.isEmpty())
            return false;
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, self);
        const bool hit = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_reset(stmt);
        return hit;
    };
    long lookups = 0;
    for (auto _ : state) {
        lookups = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            if (sqlite3_column_int(rows, 4) != 0 || sqlite3_column_int(rows, 5) != 0)
                continue;
            const sqlite3_int64 self = sqlite3_column_int64(rows, 0);
            const QString pcert = textAt(rows, 1);
            const QString cert = textAt(rows, 2);
            const QString spocert = textAt(rows, 3);
            ++lookups;
            benchmark::DoNotOptimize(found(byCert, spocert, self) || found(bySpoCert, cert, self)
                || found(byPCert, cert, self) || found(byCert, pcert, self));
        }
        sqlite3_reset(rows);
    }
    state.counters["members"] = static_cast<double>(lookups);
    for (sqlite3_stmt* stmt : {rows, byCert, bySpoCert, byPCert})
        sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(RawCertificateLookups)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::setDialogHandler({}); });
}
