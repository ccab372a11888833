// The review of member changes on the 10,000-member sample squadron with
// every member changed: ExportNat's MakeUpload against a raw SQLite loop
// reading the same rows and writing the same bytes (at most 2x), and its
// FillGrid against filling a QStandardItemModel with the same texts read by
// raw SQLite (at most 3x). Makes its sample with the mkdb program of the
// same build tree (build everything first).
#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "hqexchange/ExportNat.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The sample with every member marked changed, a recent roster download and
// an updater signed in.
struct Sample : benchprogram::SampleUnit {
    Sample()
    {
        if (!error.isEmpty())
            return;
        kb::gUpdater = true;
        kb::gUserID = QStringLiteral("B100001 ");
        kb::gUserPW = QStringLiteral("UPDATER8");
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, kb::SystemConnect());
        db->Execute(QStringLiteral("UPDATE Members SET BDUchange = True"));
        // A recent roster download: the review asks nothing at opening.
        db->Execute(QStringLiteral("UPDATE HomeSquad SET LastBDUdown = '%1'")
                        .arg(QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"))));
        db->Close();
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

// The raw side opens the file itself, with the engine's text collation
// (case-insensitive) that the schema's columns name.
sqlite3* openRaw()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(sample().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
        const int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b), qMin(n1, n2));
        return c != 0 ? c : n1 - n2;
    });
    return db;
}

QString text(sqlite3_stmt* stmt, int column)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return bytes ? QString::fromUtf8(bytes).trimmed() : QString();
}

void ExportNatMakeUpload(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::ExportNat form;
    for (auto _ : state)
        form.MakeUpload();
    state.counters["bytes"] = double(QFile(kb::gDataFolder + QStringLiteral("SQUAYGWS.bdu")).size());
}
BENCHMARK(ExportNatMakeUpload)->Unit(benchmark::kMillisecond);

// The same rows read and the same kind of record written: 35 fields of
// quoted text, the file written whole.
void RawUploadFile(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sqlite3* db = openRaw();
    const char* sql = "SELECT Cert, Last, First, Memsex, Address, Address2, City, State, Zip, Birthday, Phone, "
                      "BusPhone, BusExt, Phonetag, Fax, Email, BoatType, BoatName, BoatPort, Spouse, Sposex, "
                      "SquadRank, Squad1, Squad2, SpoCert, Nickname, NickOK, mmsinum, CallSign, CellPhone, "
                      "Seascout, BDUchange FROM Members WHERE OtherMember IS NULL AND Cert IS NOT NULL "
                      "ORDER BY Last COLLATE NOCASE, First COLLATE NOCASE";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        QString out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_int(stmt, 31) == 0)
                continue;
            QString record = QStringLiteral("\"B100001\",\"UPDATER8\",");
            for (int c = 0; c < 31; ++c)
                record += u'"' + text(stmt, c).replace(u'"', u'\'') + QStringLiteral("\",");
            record += QStringLiteral("\"\",\"\",\"N\"\r\n");
            out += record;
        }
        sqlite3_finalize(stmt);
        QSaveFile file(sample().filePath(QStringLiteral("raw.bdu")));
        file.open(QIODevice::WriteOnly);
        file.write(out.toLatin1() + char(26));
        file.commit();
    }
    sqlite3_close(db);
}
BENCHMARK(RawUploadFile)->Unit(benchmark::kMillisecond);

void ExportNatFillGrid(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::ExportNat form;
    form.LoadFields();
    for (auto _ : state) {
        form.FillGrid();
        benchmark::DoNotOptimize(form.Grid->TextMatrix(form.Grid->Rows() - 1, 31));
    }
    state.counters["rows"] = form.Grid->Rows() - 1;
}
BENCHMARK(ExportNatFillGrid)->Unit(benchmark::kMillisecond);

void RawSelectIntoModel(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sqlite3* db = openRaw();
    const char* sql = "SELECT Last, First, Cert, Nickname, NickOK, SquadRank, Address, Address2, City, State, Zip, "
                      "Phone, BusPhone, BusExt, Phonetag, Fax, CellPhone, Email, CallSign, mmsinum, Memsex, "
                      "Spouse, Sposex, SpoCert, BoatName, BoatType, BoatPort, Birthday, Seascout, Squad1, Squad2 "
                      "FROM Members WHERE OtherMember IS NULL AND Cert IS NOT NULL AND BDUchange <> 0 "
                      "ORDER BY Last COLLATE NOCASE, First COLLATE NOCASE";
    for (auto _ : state) {
        QStandardItemModel model(0, 32);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QList<QStandardItem*> row {new QStandardItem};
            for (int c = 0; c < 31; ++c)
                row << new QStandardItem(text(stmt, c));
            model.appendRow(row);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(model.rowCount());
    }
    sqlite3_close(db);
}
BENCHMARK(RawSelectIntoModel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::CloseDBObjects(); });
}
