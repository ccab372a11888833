// The review of member changes on the 10,000-member sample squadron with
// every member changed: ExportNat's MakeUpload against a raw SQLite loop
// reading the same rows and writing the same bytes (at most 2x), and its
// FillGrid against the changed members stepped once by raw SQLite, each
// value shown as the window shows it, into a plain table model checked cell
// by cell against the window's grid (at most 2x). Makes its sample with the
// mkdb program of the same build tree (build everything first).
#include "bench/BenchSample.h"
#include "bench/RawMembers.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/TextHelpers.h"
#include "hqexchange/ExportNat.h"
#include "platform/Val.h"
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
    benchprogram::timePasses(state, [&] { form.MakeUpload(); });
    state.counters["bytes"] = double(QFile(kb::gDataFolder + QStringLiteral("SQUAYGWS.bdu")).size());
}
TIMED_BENCHMARK(ExportNatMakeUpload, 10);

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
    benchprogram::timePasses(state, [&] {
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
    });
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
TIMED_BENCHMARK(RawUploadFile, 10);

void ExportNatFillGrid(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::ExportNat form;
    form.LoadFields();
    benchprogram::timePasses(state, [&] {
        form.FillGrid();
        benchmark::DoNotOptimize(form.Grid->TextMatrix(form.Grid->Rows() - 1, 31));
    });
    state.counters["rows"] = form.Grid->Rows() - 1;
}
TIMED_BENCHMARK(ExportNatFillGrid, 10);

// How the review grid shows a column's value.
enum class Shown { Text, Flag, Zip, Phone, Date };

struct ReviewColumn {
    const char* field;
    Shown shown;
};

// The grid's columns 1 to 31: the Members columns an upload record takes.
const ReviewColumn kReviewColumns[] = {{"Last", Shown::Text}, {"First", Shown::Text}, {"Cert", Shown::Text},
    {"Nickname", Shown::Text}, {"NickOK", Shown::Flag}, {"SquadRank", Shown::Text}, {"Address", Shown::Text},
    {"Address2", Shown::Text}, {"City", Shown::Text}, {"State", Shown::Text}, {"Zip", Shown::Zip},
    {"Phone", Shown::Phone}, {"BusPhone", Shown::Phone}, {"BusExt", Shown::Text}, {"PhoneTag", Shown::Text},
    {"Fax", Shown::Phone}, {"Cellphone", Shown::Phone}, {"Email", Shown::Text}, {"CallSign", Shown::Text},
    {"mmsinum", Shown::Text}, {"Memsex", Shown::Text}, {"Spouse", Shown::Text}, {"SpoSex", Shown::Text},
    {"Spocert", Shown::Text}, {"BoatName", Shown::Text}, {"BoatType", Shown::Text}, {"BoatPort", Shown::Text},
    {"Birthday", Shown::Date}, {"Seascout", Shown::Flag}, {"Squad1", Shown::Text}, {"Squad2", Shown::Text}};

// A stored value as the review grid shows it: a set flag as "Y", a ZIP
// code as its digits (none for 00000 or 99999, five where the extension is
// 0000), a phone without its "000" area code and nothing for none, a date
// as mm/dd/yyyy.
QString reviewCell(const benchprogram::RawMemberRows& rows, int i, Shown shown)
{
    switch (shown) {
    case Shown::Flag:
        return sqlite3_column_type(rows.stmt, i) != SQLITE_NULL && rows.number(i) != 0 ? QStringLiteral("Y") : QString();
    case Shown::Zip: {
        QString zip = rows.text(i);
        if (zip.startsWith(QLatin1String("99999")) || zip.startsWith(QLatin1String("00000")))
            return {};
        kb::DigitsOnly(zip);
        kb::FormatZip(zip);
        return zip.endsWith(QLatin1String("0000")) ? zip.left(5) : zip;
    }
    case Shown::Phone: {
        const QString phone = rows.text(i);
        if (kb::Val(phone) == 0)
            return {};
        return phone.startsWith(QLatin1String("000")) ? phone.right(8) : phone;
    }
    case Shown::Date: {
        const QString date = rows.text(i);
        return date.isEmpty() ? QString() : kb::FormatDBDate(date);
    }
    case Shown::Text:
        break;
    }
    return rows.text(i);
}

// The review grid's raw work: the changed members of the list in name
// order, stepped once with their columns found once, each value made into
// the text the window shows, into a plain table model with its caption
// row, each column's widest text kept and the columns sized to it; the
// rows' Mem_IDs kept as the window keeps them.
void rawReviewGrid(sqlite3* db, benchprogram::TextTable& table, const QStringList& captions, std::vector<qint64>& ids)
{
    QStringList names {QStringLiteral("Mem_ID")};
    for (const ReviewColumn& column : kReviewColumns)
        names << QLatin1String(column.field);
    benchprogram::RawMemberRows rows(db, names,
        QStringLiteral("FROM Members WHERE OtherMember IS NULL AND Cert IS NOT NULL AND BDUchange <> 0 "
                       "ORDER BY Last, First"));
    const int columns = int(captions.size());
    std::vector<int> at;
    for (const ReviewColumn& column : kReviewColumns)
        at.push_back(rows.column(QLatin1String(column.field)));
    const int id = rows.column(QStringLiteral("Mem_ID"));
    table.startFill(1, columns);
    benchprogram::ColumnWidths widths(columns);
    for (int c = 0; c < columns; ++c)
        table.setText(0, c, captions[c]);
    ids.assign(1, 0);
    while (rows.next()) {
        const int r = table.addRow();
        for (int c = 1; c < columns; ++c) {
            const QString cell = reviewCell(rows, at[size_t(c - 1)], kReviewColumns[c - 1].shown);
            widths.test(cell, c);
            table.setText(r, c, cell);
        }
        ids.push_back(rows.number(id));
    }
    widths.apply(table);
    table.finishFill();
}

void RawSelectIntoTable(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::ExportNat form;
    form.LoadFields();
    form.FillGrid();
    QStringList captions;
    for (int c = 0; c < form.Grid->Cols(); ++c)
        captions << form.Grid->TextMatrix(0, c);
    sqlite3* db = openRaw();
    benchprogram::TextTable table;
    std::vector<qint64> ids;
    benchprogram::timePasses(state, [&] {
        rawReviewGrid(db, table, captions, ids);
        benchmark::DoNotOptimize(table.text(table.rowCount() - 1, 31));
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
