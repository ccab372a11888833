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
#include <QHash>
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

// The squadron rank codes of the reference database, by rank (the first
// row of a rank counts, as the program's search finds it).
QHash<QString, QString> rankCodes()
{
    sqlite3* db = benchprogram::openRaw(sample().filePath(QStringLiteral("hqref.mdb")));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Rank_Abr, Rank_Code FROM Rank", -1, &stmt, nullptr);
    QHash<QString, QString> codes;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString rank = text(stmt, 0);
        if (!codes.contains(rank))
            codes.insert(rank, text(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return codes;
}

QString phone(sqlite3_stmt* stmt, int column)
{
    QString digits;
    for (QChar ch : text(stmt, column))
        if (ch.isDigit())
            digits += ch;
    return digits.isEmpty() ? QStringLiteral("0000000000") : digits;
}

// Appends a quoted field, or a bare one, and its comma.
void quoted(QString& record, QString value)
{
    record += u'"';
    record += value.replace(u'"', u'\'');
    record += QLatin1String("\",");
}

void bare(QString& record, const QString& value)
{
    record += value;
    record += u',';
}

QString yesNo(sqlite3_stmt* stmt, int column)
{
    return sqlite3_column_int(stmt, column) != 0 ? QStringLiteral("Y") : QStringLiteral("N");
}

// The same rows read and the same records written, field by field as the
// file's layout asks (the names cut to 15, the zip split, the birth date
// rearranged, the phones' digits, the rank's code, the flags, the day), a
// record at a time into the file, which is synced and renamed into place.
void RawUploadFile(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sqlite3* db = openRaw();
    // The window's own statement, whose rows the file is made of; the
    // columns the records take are found by name.
    const char* sql = "SELECT * FROM Members WHERE Othermember IS NULL AND Cert IS NOT NULL ORDER BY Last, First";
    static constexpr const char* used[32] = {"Cert", "Last", "First", "Memsex", "Address", "Address2", "City",
        "State", "Zip", "Birthday", "Phone", "BusPhone", "BusExt", "Phonetag", "Fax", "Email", "BoatType",
        "BoatName", "BoatPort", "Spouse", "Sposex", "SquadRank", "Squad1", "Squad2", "SpoCert", "Nickname",
        "NickOK", "mmsinum", "CallSign", "CellPhone", "Seascout", "BDUchange"};
    int at[32] = {};
    // Read once, as the window reads its ranks when it opens.
    const QHash<QString, QString> ranks = rankCodes();
    for (auto _ : state) {
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QSaveFile file(sample().filePath(QStringLiteral("raw.bdu")));
        file.open(QIODevice::WriteOnly);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        for (int u = 0; u < 32; ++u)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                if (qstricmp(sqlite3_column_name(stmt, c), used[u]) == 0)
                    at[u] = c;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_int(stmt, at[31]) == 0)
                continue;
            const QString zip = text(stmt, at[8]);
            const QString birthday = text(stmt, at[9]);
            const QString mmsi = text(stmt, at[27]);
            QString record;
            record.reserve(512);
            record += QLatin1String("\"B100001\",\"UPDATER8\",");
            for (int c = 0; c < 8; ++c)
                quoted(record, c == 2 ? text(stmt, at[c]).left(15) : text(stmt, at[c]));
            quoted(record, zip.left(5));
            quoted(record, zip.size() < 7 ? QString() : zip.mid(6));
            bare(record,
                birthday.isEmpty() ? QStringLiteral("999999")
                                   : birthday.mid(4, 2) + birthday.mid(6, 2) + birthday.mid(2, 2));
            quoted(record, phone(stmt, at[10]));
            quoted(record, phone(stmt, at[11]));
            quoted(record, text(stmt, at[12]));
            quoted(record, text(stmt, at[13]));
            quoted(record, phone(stmt, at[14]));
            for (int c = 15; c < 21; ++c)
                quoted(record, text(stmt, at[c]));
            quoted(record, ranks.value(text(stmt, at[21])));
            quoted(record, text(stmt, at[22]));
            quoted(record, text(stmt, at[23]));
            bare(record, day);
            quoted(record, text(stmt, at[24]));
            quoted(record, text(stmt, at[25]));
            quoted(record, yesNo(stmt, at[26]));
            bare(record, mmsi.isEmpty() ? QStringLiteral("0") : mmsi);
            quoted(record, text(stmt, at[28]));
            quoted(record, phone(stmt, at[29]));
            record += u'"';
            record += yesNo(stmt, at[30]);
            record += QLatin1String("\"\r\n");
            file.write(record.toLatin1());
        }
        sqlite3_finalize(stmt);
        file.write("\x1a", 1);
        file.commit();
    }
    sqlite3_close(db);
    // Like for like only while the two files agree byte for byte.
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray program = bytes(kb::gDataFolder + QStringLiteral("SQUAYGWS.bdu"));
    if (!program.isEmpty() && program != bytes(sample().filePath(QStringLiteral("raw.bdu"))))
        state.SkipWithError("the raw file differs from the program's");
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
