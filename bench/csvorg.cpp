// The organization CSV export in name order with every member ("Include
// All") on the 10,000-member sample, against one raw SQLite query that joins
// the same members and assignments and writes the same lines.

#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "organization/CSVorg.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The columns of the export: captions of the form and the member columns
// behind them, then the four organization columns.
const QStringList kCaptions {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Cert"),
    QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"),
    QStringLiteral("Home Phone"), QStringLiteral("Email"), QStringLiteral("Org: Level(SDN)"),
    QStringLiteral("Org: Department"), QStringLiteral("Org: Committee"), QStringLiteral("Org: Position")};

// One row comes out per member and assignment. The NewOD test sits in the ON clause, so a member
// with no matching assignment still gets one row with Null in the last four columns; in a WHERE
// clause it would drop that member. The join to UserFields is an inner one, so a member without a
// row there is left out. The select list follows the order of kCaptions, and rawLine picks out Zip
// and Phone by their places in it.
const char* const kRawSql
    = "SELECT m.Last, m.First, m.Cert, m.Address, m.City, m.State, m.Zip, m.Phone, m.Email, "
      "j.SDN, d.Dep_Title, c.Com_Title, p.Pos_Title "
      "FROM Members m JOIN UserFields u ON u.Mem_ID = m.Mem_ID "
      "LEFT JOIN MemberCom j ON j.Mem_ID = m.Mem_ID AND j.NewOD = 0 "
      "LEFT JOIN CommDept d ON d.Dep_Code = j.Department "
      "LEFT JOIN CommDesc c ON c.Com_Code = j.Committee "
      "LEFT JOIN CommPos p ON p.Pos_Code = j.Position "
      "ORDER BY m.Last, m.First, m.Mem_ID, j.SDN, j.rowid";

benchprogram::SampleUnit& sample()
{
    static benchprogram::SampleUnit s;
    return s;
}

QString cleanText(QString value)
{
    return u'"' + kb::FixQuotes(value) + u'"';
}

// One line of the raw query's row, cleaned and quoted as the export does.
QByteArray rawLine(sqlite3_stmt* stmt)
{
    QString line;
    // The bound is the length of the select list in kRawSql and must change with it and with
    // kCaptions.
    for (int c = 0; c < 13; ++c) {
        if (c > 0)
            line += u',';
        // A Null column has no bytes and so becomes an empty text; trimming drops blanks that fill
        // a column to its width.
        QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
            sqlite3_column_bytes(stmt, c))
                            .trimmed();
        // Phone: "000 555-1234" loses its zero area code and becomes "555-1234", while a number of
        // zeros alone is left empty.
        if (c == 7) {
            if (value == QLatin1String("000 000-0000"))
                value.clear();
            else if (value.startsWith(QLatin1String("000")))
                value = value.right(8);
        }
        // Zip: "123450000" is cut to "12345". A code that begins with five zeros or five nines is
        // then emptied, whatever follows.
        if (c == 6) {
            if (value.endsWith(QLatin1String("0000")))
                value = value.left(5);
            if (value.startsWith(QLatin1String("00000")) || value.startsWith(QLatin1String("99999")))
                value.clear();
        }
        // An empty value adds nothing between its commas, not even a pair of quotes.
        if (!value.isEmpty())
            line += cleanText(value);
    }
    return line.toLatin1() + "\r\n";
}

// The lines are gathered in memory and written in one go; the same bytes are returned so that a
// caller can compare them without reading the file back.
QByteArray rawExport(sqlite3* raw)
{
    QStringList header;
    for (const QString& caption : kCaptions)
        header << u'"' + caption + u'"';
    QByteArray out = header.join(u',').toLatin1() + "\r\n";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, kRawSql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out += rawLine(stmt);
    sqlite3_finalize(stmt);
    QFile file(sample().filePath(QStringLiteral("raw.csv")));
    file.open(QIODevice::WriteOnly);
    file.write(out);
    return out;
}

// Sorting makes the comparison blind to the order of lines, but a missing, extra or repeated line
// still shows.
QByteArray sortedLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    std::sort(lines.begin(), lines.end());
    return lines.join('\n');
}

void BM_RawQueryAndWrite(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    // Opened once, as the window exports from the database it holds open.
    sqlite3* raw = benchprogram::openRaw(sample().path);
    // Each pass prepares the statement again, so preparing, stepping, formatting and writing are
    // all timed.
    benchprogram::timePasses(state, [&] { benchmark::DoNotOptimize(rawExport(raw)); });
    sqlite3_close(raw);
}
TIMED_BENCHMARK(BM_RawQueryAndWrite, 10);

void BM_CSVorgByNameIncludeAll(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::gFormResult = QStringLiteral("M");
    kb::CSVorg form;
    form.optSort[1]->setChecked(true);
    form.chkAll->setChecked(true);
    form.optLevel[3]->setChecked(true);
    for (const QString& caption : kCaptions)
        form.List2->addItem(caption);
    const QString out = sample().filePath(QStringLiteral("org.csv"));
    // The form is built and filled before this call, so the passes time WriteFile alone.
    benchprogram::timePasses(state, [&] { form.WriteFile(out); });
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    const QByteArray written = file.readAll();
    sqlite3* raw = benchprogram::openRaw(sample().path);
    // The raw lines are made afresh here, outside the timing, so the check holds even when the raw
    // benchmark was not run.
    if (sortedLines(written) != sortedLines(rawExport(raw)))
        state.SkipWithError("the export and the raw lines differ");
    sqlite3_close(raw);
    // The header line is counted too: three exported rows give 4.
    state.counters["lines"] = written.count('\n');
}
TIMED_BENCHMARK(BM_CSVorgByNameIncludeAll, 10);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
