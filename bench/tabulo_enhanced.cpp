// Building Tabulo's enhanced members table over the 10,000-member sample,
// against the raw SQLite C API reading the same join and inserting the rows
// the build writes (dates of yyyymmdd texts as days, yes/no as -1 and 0,
// empty texts and the PIN columns as Null), into a table of the same
// columns with the indexes the build mirrors, in one transaction. The two
// tables are checked equal row by row, column by column. Tabulo should
// take at most twice as long.
#include "bench/RawSqlite.h"
#include "bench/TabuloSample.h"
#include "platform/jet/JetSql.h"

#include <QDate>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

void EnhancedMembersBuild(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample;
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    benchprogram::timePasses(state, [&] {
        if (!workspace.EnsureDatabaseOpen())
            return state.SkipWithError("cannot open the sample");
        // As the Rebuild command does it.
        if (!workspace.OpenJoinRecordset() || !workspace.RebuildEnhancedMembers(true))
            state.SkipWithError("the build failed");
    });
}
TIMED_BENCHMARK(EnhancedMembersBuild, 3);

// How the build writes a column of the join: its value as it is, a day
// from a yyyymmdd text, a yes/no as -1 or 0, or nothing (a PIN column).
enum class Kind { Plain, Day, YesNo, Blank };

struct RawColumn {
    int read = 0; // in the join
    QString name;
    QByteArray type; // as the new table declares it
    Kind kind = Kind::Plain;
};

// The dates among the join's columns, as the build takes them: the fixed
// names, the user fields FieldNames lists as dates, and texts of 8
// characters named like AB_123C.
QStringList listedDates(sqlite3* db)
{
    QStringList names = {"CertDate", "Birthday", "Wedding", "LastBDU", "LastHQ", "ID_001", "IDEXPR", "VSC_01ED_ACH",
        "ED_PRO"};
    sqlite3_stmt* listed = benchprogram::prepareRaw(db,
        "SELECT UserFieldName FROM FieldNames WHERE FieldTable = 'UserFields' COLLATE NOCASE AND BDUTYPE = 'D'");
    while (sqlite3_step(listed) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(listed, 0)));
    sqlite3_finalize(listed);
    return names;
}

std::vector<RawColumn> columnsOf(sqlite3_stmt* read, const QStringList& dates)
{
    static const QRegularExpression datePattern(QStringLiteral("^[A-Za-z]{2}_[0-9]{3}[A-Za-z]$"));
    std::vector<RawColumn> columns;
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(read); ++i) {
        RawColumn c;
        c.read = i;
        c.name = QString::fromUtf8(sqlite3_column_name(read, i));
        if (names.contains(c.name, Qt::CaseInsensitive))
            continue;
        names << c.name;
        c.type = QByteArray(sqlite3_column_decltype(read, i)).toUpper();
        if (c.name == QLatin1String("PinNumber") || c.name == QLatin1String("PinQuest")
            || c.name == QLatin1String("PinAns"))
            c.kind = Kind::Blank;
        else if (dates.contains(c.name, Qt::CaseInsensitive)
            || (c.type.startsWith("TEXT(8)") && datePattern.match(c.name).hasMatch()))
            c.kind = Kind::Day;
        else if (c.type == "YESNO")
            c.kind = Kind::YesNo;
        if (c.kind == Kind::Day)
            c.type = "DATETIME";
        else if (c.type.startsWith("INTEGER"))
            c.type = "LONG"; // the key, as a plain Long
        columns.push_back(c);
    }
    return columns;
}

// A yyyymmdd text (blanks around it allowed) as the day the file keeps,
// yyyy-MM-dd; empty when it is no day.
QByteArray dayOf(const char* text, int size)
{
    while (size > 0 && *text == ' ')
        ++text, --size;
    while (size > 0 && text[size - 1] == ' ')
        --size;
    if (size != 8)
        return {};
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return {};
        digits[i] = text[i] - '0';
    }
    const QDate day(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
        digits[6] * 10 + digits[7]);
    return day.isValid() ? day.toString(Qt::ISODate).toLatin1() : QByteArray();
}

void bindWritten(sqlite3_stmt* insert, int at, sqlite3_stmt* read, const RawColumn& c)
{
    const int type = sqlite3_column_type(read, c.read);
    if (c.kind == Kind::Blank || type == SQLITE_NULL) {
        sqlite3_bind_null(insert, at);
        return;
    }
    if (c.kind == Kind::YesNo) {
        sqlite3_bind_int(insert, at, sqlite3_column_double(read, c.read) != 0 ? -1 : 0);
        return;
    }
    if (type != SQLITE_TEXT) {
        sqlite3_bind_value(insert, at, sqlite3_column_value(read, c.read));
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(read, c.read));
    const int size = sqlite3_column_bytes(read, c.read);
    if (c.kind == Kind::Day) {
        const QByteArray day = dayOf(text, size);
        if (day.isEmpty())
            sqlite3_bind_null(insert, at);
        else
            sqlite3_bind_text(insert, at, day.constData(), int(day.size()), SQLITE_TRANSIENT);
    } else if (size == 0) {
        sqlite3_bind_null(insert, at);
    } else {
        sqlite3_bind_text(insert, at, text, size, SQLITE_STATIC);
    }
}

// Makes RawEnhanced as the build makes its table, in the open transaction.
bool rawBuild(sqlite3* db)
{
    sqlite3_exec(db, "DROP TABLE IF EXISTS RawEnhanced", nullptr, nullptr, nullptr);
    const QStringList dates = listedDates(db);
    sqlite3_stmt* read = benchprogram::prepareRaw(
        db, "SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID");
    const std::vector<RawColumn> columns = columnsOf(read, dates);
    QStringList declared, marks;
    // The same table: a text column compares with the file's collation, and
    // one of a size refuses a longer text, as every table of the file does.
    static const QRegularExpression sized(QStringLiteral("^TEXT\\((\\d+)\\)$"));
    for (const RawColumn& c : columns) {
        QString column = QStringLiteral("\"%1\" %2").arg(c.name, QString::fromLatin1(c.type));
        if (c.type.startsWith("TEXT"))
            column += QStringLiteral(" COLLATE JETTEXT");
        if (const auto size = sized.match(QString::fromLatin1(c.type)); size.hasMatch())
            column += QStringLiteral(" CHECK (\"%1\" ISNULL OR length(\"%1\") <= %2)").arg(c.name, size.captured(1));
        declared << column;
        marks << QStringLiteral("?");
    }
    sqlite3_exec(db, QStringLiteral("CREATE TABLE RawEnhanced (%1)").arg(declared.join(u',')).toUtf8().constData(),
        nullptr, nullptr, nullptr);
    // Members' indexes, as the build mirrors them: its key, the
    // certificate and the name.
    sqlite3_exec(db,
        "CREATE UNIQUE INDEX RawEnhancedKey ON RawEnhanced (Mem_ID); "
        "CREATE INDEX RawEnhancedCert ON RawEnhanced (Cert); "
        "CREATE INDEX RawEnhancedName ON RawEnhanced (Last, First)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert
        = benchprogram::prepareRaw(db, QStringLiteral("INSERT INTO RawEnhanced VALUES (%1)").arg(marks.join(u',')));
    bool written = true;
    while (written && sqlite3_step(read) == SQLITE_ROW) {
        for (size_t k = 0; k < columns.size(); ++k)
            bindWritten(insert, int(k) + 1, read, columns[k]);
        written = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(read);
    return written;
}

// Where two tables' columns first differ: name, declared type, Null allowed,
// default, and the checks they carry; empty when they agree.
QString definitionDifference(sqlite3* db, const char* program, const char* raw)
{
    const auto definitionOf = [db](const char* table) {
        QStringList columns;
        sqlite3_stmt* info = benchprogram::prepareRaw(db,
            QByteArray("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('").append(table).append("')").constData());
        while (sqlite3_step(info) == SQLITE_ROW)
            columns << QStringList {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))),
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))),
                QString::number(sqlite3_column_int(info, 2)),
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 3)))}
                           .join(u' ');
        sqlite3_finalize(info);
        sqlite3_stmt* sql = benchprogram::prepareRaw(
            db, QByteArray("SELECT sql FROM sqlite_master WHERE name = '").append(table).append("'").constData());
        if (sqlite3_step(sql) == SQLITE_ROW)
            columns << QStringLiteral("%1 checks").arg(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sql, 0))).count(QStringLiteral("CHECK (")));
        sqlite3_finalize(sql);
        return columns;
    };
    const QStringList a = definitionOf(program);
    const QStringList b = definitionOf(raw);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("%1, not %2").arg(b.value(i), a.value(i));
    return {};
}

// Where two tables' rows in key order first differ, value by value (the
// storage class and the value as SQLite keeps it); empty when they agree.
QString firstDifference(sqlite3* db, const char* program, const char* raw)
{
    const auto rowsOf = [db](const char* table) {
        return benchprogram::prepareRaw(db, QByteArray("SELECT * FROM ").append(table).append(" ORDER BY Mem_ID").constData());
    };
    sqlite3_stmt* a = rowsOf(program);
    sqlite3_stmt* b = rowsOf(raw);
    QString difference;
    const int count = sqlite3_column_count(a);
    if (count != sqlite3_column_count(b))
        difference = QStringLiteral("%1 columns, not %2").arg(sqlite3_column_count(b)).arg(count);
    for (int i = 0; difference.isEmpty() && i < count; ++i)
        if (qstrcmp(sqlite3_column_name(a, i), sqlite3_column_name(b, i)) != 0)
            difference = QStringLiteral("column %1 is %2").arg(i).arg(QString::fromUtf8(sqlite3_column_name(b, i)));
    long row = 0;
    while (difference.isEmpty()) {
        const int stepA = sqlite3_step(a);
        if (stepA != sqlite3_step(b)) {
            difference = QStringLiteral("a different number of rows");
            break;
        }
        if (stepA != SQLITE_ROW)
            break;
        for (int i = 0; i < count; ++i) {
            sqlite3_value* x = sqlite3_column_value(a, i);
            sqlite3_value* y = sqlite3_column_value(b, i);
            const bool same = sqlite3_value_type(x) == sqlite3_value_type(y)
                && sqlite3_value_bytes(x) == sqlite3_value_bytes(y)
                && (sqlite3_value_type(x) == SQLITE_INTEGER ? sqlite3_value_int64(x) == sqlite3_value_int64(y)
                        : sqlite3_value_type(x) == SQLITE_FLOAT
                        ? sqlite3_value_double(x) == sqlite3_value_double(y)
                        : memcmp(sqlite3_value_blob(x), sqlite3_value_blob(y), size_t(sqlite3_value_bytes(x))) == 0);
            if (!same) {
                difference = QStringLiteral("row %1, %2: %3, not %4")
                                 .arg(row)
                                 .arg(QString::fromUtf8(sqlite3_column_name(a, i)),
                                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(y))),
                                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(x))));
                break;
            }
        }
        ++row;
    }
    sqlite3_finalize(a);
    sqlite3_finalize(b);
    return difference;
}

void RawSqliteBuild(benchmark::State& state)
{
    {
        // The program's table, to check the raw one against.
        benchprogram::SampleWorkspace sample;
        if (!benchprogram::buildEnhancedMembers(sample.workspace)) {
            state.SkipWithError("the program's build failed");
            return;
        }
    }
    sqlite3* db = benchprogram::openRaw(benchprogram::sampleFile(), true);
    benchprogram::timePasses(state, [&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        if (!rawBuild(db) || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    });
    QString difference = definitionDifference(db, "EnhancedMembers", "RawEnhanced");
    if (difference.isEmpty())
        difference = firstDifference(db, "EnhancedMembers", "RawEnhanced");
    sqlite3_close(db);
    if (!difference.isEmpty()) {
        const QByteArray complaint = ("the raw table differs from the program's: " + difference).toUtf8();
        state.SkipWithError(complaint.constData());
    }
}
TIMED_BENCHMARK(RawSqliteBuild, 3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv);
}
