// The review of member changes on the 10,000-member sample squadron with
// every member changed: ExportNat's MakeUpload against a raw SQLite loop
// reading the same rows and writing the same bytes (at most 2x), and its
// FillGrid against filling a FlexGrid, row by row as the form adds them,
// with the same texts read by raw SQLite (at most 3x). Makes its sample with the mkdb program of the
// same build tree (build everything first).
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "hqexchange/ExportNat.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QSaveFile>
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

// The raw side opens the file itself as the layer does: its page cache and
// the text collation the schema's columns name (the name order is then the
// name index's, as the program reads it).
sqlite3* openRaw()
{
    return benchprogram::openRaw(sample().path);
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
                      "ORDER BY Last, First";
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

void RawSelectIntoGrid(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sqlite3* db = openRaw();
    const char* sql = "SELECT Last, First, Cert, Nickname, NickOK, SquadRank, Address, Address2, City, State, Zip, "
                      "Phone, BusPhone, BusExt, Phonetag, Fax, CellPhone, Email, CallSign, mmsinum, Memsex, "
                      "Spouse, Sposex, SpoCert, BoatName, BoatType, BoatPort, Birthday, Seascout, Squad1, Squad2 "
                      "FROM Members WHERE OtherMember IS NULL AND Cert IS NOT NULL AND BDUchange <> 0 "
                      "ORDER BY Last, First";
    for (auto _ : state) {
        kb::FlexGrid grid;
        grid.setRedraw(false);
        grid.setRows(1);
        grid.setCols(32);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList texts {QString()};
            for (int c = 0; c < 31; ++c)
                texts << text(stmt, c);
            grid.AddItem(texts.join(u'\t'));
        }
        sqlite3_finalize(stmt);
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.TextMatrix(grid.Rows() - 1, 31));
    }
    sqlite3_close(db);
}
BENCHMARK(RawSelectIntoGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::CloseDBObjects(); });
}
