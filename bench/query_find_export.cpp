// The query builder's FIND (grade and member-type boxes, with its result
// list) and the member CSV export of 20 fields of every member, each against
// the same work done straight through SQLite and plain Qt: opening the
// database, stepping the same statement and listing the same lines; the 20
// fields of the rows held open written as the same bytes. Both checked
// equal to the window's. On the 10,000-member sample of `mkdb` (build
// everything first: the benchmark runs the build tree's mkdb).

#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "core/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"
#include "query/ExportCSV.h"
#include "query/QueryDB.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace {

const QStringList ExportCaptions {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Cert"),
    QStringLiteral("Address"), QStringLiteral("Address 2"), QStringLiteral("City"), QStringLiteral("State"),
    QStringLiteral("Zip"), QStringLiteral("Home Phone"), QStringLiteral("Email"), QStringLiteral("Birthday"),
    QStringLiteral("Grade"), QStringLiteral("SQ Rank"), QStringLiteral("Status"), QStringLiteral("Squadron"),
    QStringLiteral("District"), QStringLiteral("Spouse"), QStringLiteral("Cell Phone"), QStringLiteral("Boat Name"),
    QStringLiteral("MM")};

// The sample, with every save dialog choosing the export file.
struct Sample : benchprogram::SampleUnit {
    QString csvPath = filePath(QStringLiteral("members.csv"));

    Sample()
    {
        // Every save dialog chooses the file; every box says yes.
        kb::setDialogHandler([this](const kb::DialogRequest&) {
            kb::DialogAnswer answer;
            answer.accepted = true;
            answer.button = kb::vbYes;
            answer.files = {csvPath};
            return answer;
        });
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

// A FIND of active members of the grades AP and JN.
std::unique_ptr<kb::QueryDB> findWindow()
{
    auto form = std::make_unique<kb::QueryDB>();
    for (QCheckBox* box : {form->CKG[3], form->CKG[4], form->ChkMem[0]})
        box->setChecked(true);
    return form;
}

void FindThroughWindow(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = findWindow();
    benchprogram::timePasses(state, [&] { form->Button1_Click(2); });
    state.counters["rows"] = form->List1->count();
}

QString rawText(sqlite3_stmt* stmt, int i)
{
    return kb::TrimBlanks(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i)));
}

int columnAt(sqlite3_stmt* stmt, const char* name)
{
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        if (sqlite3_stricmp(sqlite3_column_name(stmt, i), name) == 0)
            return i;
    qFatal("no column %s", name);
}

// The FIND's raw work: the database opened, the same statement (in the
// SQL SQLite runs) stepped, each row's "rank Last, First, grade" line
// listed.
QStringList rawFind(const QByteArray& sql, QListWidget& list)
{
    sqlite3* db = benchprogram::openRaw(kb::gCurDBPath);
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, sql.constData());
    const int rank = columnAt(stmt, "SquadRank");
    const int last = columnAt(stmt, "Last");
    const int first = columnAt(stmt, "First");
    const int grade = columnAt(stmt, "Grade");
    QStringList lines;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QString line = rawText(stmt, rank);
        if (!line.isEmpty())
            line += u' ';
        line += rawText(stmt, last) + QStringLiteral(", ") + rawText(stmt, first);
        const QString g = rawText(stmt, grade);
        if (!g.isEmpty())
            line += QStringLiteral(", ") + g;
        lines << line;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    list.clear();
    list.addItems(lines);
    return lines;
}

void FindRaw(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    QString sql;
    QStringList expected;
    {
        const auto form = findWindow();
        form->Button1_Click(2);
        sql = kb::gQuerySQL;
        for (int i = 0; i < form->List1->count(); ++i)
            expected << form->List1->item(i)->text();
    }
    kb::CloseDBObjects();
    const QByteArray translated = jet::translateSql(sql).toUtf8();
    QListWidget list;
    QStringList lines;
    benchprogram::timePasses(state, [&] { lines = rawFind(translated, list); });
    state.counters["rows"] = double(lines.size());
    if (lines != expected)
        state.SkipWithError("the raw FIND lists other lines than the window");
}

// The export window of every member with the 20 fields chosen.
std::unique_ptr<kb::ExportCSV> exportWindow()
{
    kb::gQuerySQL = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID  "
                                   "ORDER BY Last, First ");
    auto form = std::make_unique<kb::ExportCSV>();
    form->show();
    form->ExportFields = ExportCaptions;
    return form;
}

void ExportThroughWindow(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = exportWindow();
    benchprogram::timePasses(state, [&] { form->MakeFile(); });
    state.counters["bytes"] = QFileInfo(sample().csvPath).size();
}

// The export's rows as the window holds them open: the 20 fields of every
// member, read once through SQLite, with which of them are written bare.
struct ExportSet {
    std::vector<QStringList> rows;
    std::vector<bool> bare;
    std::vector<bool> phone; // a phone column: "000" numbers lose the area code
    std::vector<bool> zip; // a ZIP column: no empty extension, no placeholder
};

ExportSet rawExportSet()
{
    sqlite3* db = benchprogram::openRaw(kb::gCurDBPath);
    QStringList columns;
    ExportSet set;
    sqlite3_stmt* names
        = benchprogram::prepareRaw(db, "SELECT MyFieldName, BDUType FROM FieldNames WHERE UserFieldName = ?");
    for (const QString& caption : ExportCaptions) {
        const QByteArray utf8 = caption.toUtf8();
        sqlite3_bind_text(names, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(names) == SQLITE_ROW) {
            const QString name = rawText(names, 0);
            columns << u'[' + name + u']';
            set.phone.push_back(rawText(names, 1) == QLatin1String("N"));
            set.zip.push_back(name.compare(QLatin1String("Zip"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("SB_Zip"), Qt::CaseInsensitive) == 0);
        }
        sqlite3_reset(names);
    }
    sqlite3_finalize(names);
    QString sql = jet::translateSql(kb::gQuerySQL);
    sql.replace(QStringLiteral("SELECT *"), QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, sql);
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const QByteArray type = QByteArray(sqlite3_column_decltype(stmt, i)).toUpper();
        set.bare.push_back(type == "LONG" || type == "SHORT");
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))).trimmed();
        set.rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return set;
}

// The export's raw work: every held row's fields written as a CSV line, the
// numbers bare and the texts quoted, phones and ZIP codes as the export
// writes them, into the file.
void rawExport(const ExportSet& set, const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (const QStringList& row : set.rows) {
        QString line;
        for (qsizetype k = 0; k < row.size(); ++k) {
            QString value = row[k];
            if (set.phone[size_t(k)])
                kb::CsvPhoneRules(value);
            if (set.zip[size_t(k)]) {
                if (value.endsWith(QLatin1String("0000")))
                    value = value.left(5);
                if (value.endsWith(QLatin1String("00000")) || value.endsWith(QLatin1String("99999")))
                    value.clear();
            }
            if (!value.isEmpty())
                line += set.bare[size_t(k)] ? value : u'"' + QString(value).replace(u'"', u'\'') + u'"';
            line += u',';
        }
        line.chop(1);
        file.write(kb::encodeWindows1252(line + QStringLiteral("\r\n")));
    }
}

void ExportRaw(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    {
        // The window's own file, to compare with.
        const auto form = exportWindow();
        form->MakeFile();
    }
    kb::CloseDBObjects();
    const ExportSet set = rawExportSet();
    const QString path = sample().csvPath + QStringLiteral(".plain");
    benchprogram::timePasses(state, [&] { rawExport(set, path); });
    state.counters["bytes"] = QFileInfo(path).size();
    QFile plain(path), window(sample().csvPath);
    if (!plain.open(QIODevice::ReadOnly) || !window.open(QIODevice::ReadOnly))
        return state.SkipWithError("the files cannot be read");
    const QList<QByteArray> raw = plain.readAll().split('\n');
    const QList<QByteArray> shown = window.readAll().split('\n');
    for (qsizetype i = 0; i < std::max(raw.size(), shown.size()); ++i)
        if (raw.value(i) != shown.value(i))
            return state.SkipWithError(qPrintable(QStringLiteral("line %1 differs: %2 / window: %3")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(raw.value(i)), QString::fromLatin1(shown.value(i)))));
}

} // namespace

TIMED_BENCHMARK(FindThroughWindow, 20);
TIMED_BENCHMARK(FindRaw, 20);
TIMED_BENCHMARK(ExportThroughWindow, 10);
TIMED_BENCHMARK(ExportRaw, 10);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
