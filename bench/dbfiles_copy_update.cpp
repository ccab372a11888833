// The directory update from the district database and the copy of tagged
// records into another database, each against the same work done on the
// raw SQLite C API. On the 10,000-member sample of `mkdb` (build everything
// first: the benchmark runs the build tree's mkdb): the district file holds
// the sample with a tenth of its members changed; the copy target is a new
// database of another squadron, made from the template. Each benchmark
// counts what its last run left in the file.

#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "dbfiles/Copy2DB.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"
#include "shell/KV_Main.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <fcntl.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The eighteen columns the update takes over, as the district names them
// and as the directory does.
const char* const kDistrictColumns[] = {"Address", "Address2", "City", "State", "Zip", "Email", "Phone",
    "Busphone", "CellPhone", "BusExt", "Rank", "Grade", "Spouse", "Boatname", "GH_Senior", "GH_Life",
    "Nickname", "NickOK"};

// The sample kept aside (every member tagged), the district file with a
// tenth of its members changed, and the names of the directory and of the
// copy's target; every question is answered yes, every message closed.
struct Sample : benchprogram::SampleUnit {
    QString district = filePath(QStringLiteral("dbd4.mdb"));
    QString directory = filePath(QStringLiteral("DB4D.mdb"));
    QString target = filePath(QStringLiteral("DBQQQ.mdb"));
    QString lastMessage;

    Sample()
        : SampleUnit(QStringLiteral("sample.keep"))
    {
        if (!error.isEmpty())
            return;
        QFile::copy(path, district);
        if (!exec(district, "UPDATE Members SET City = 'Changed Town', Email = 'changed@example.org' "
                            "WHERE Mem_ID % 10 = 0")
            || !exec(path, "UPDATE Members SET Tag = -1")) {
            error = QStringLiteral("the sample could not be prepared");
            return;
        }
        // Each benchmark names its own current database, with no primary.
        kb::gPrimaryDBPath.clear();
        kb::setDialogHandler([this](const kb::DialogRequest& request) {
            lastMessage = request.text;
            kb::DialogAnswer answer;
            answer.accepted = true;
            answer.button = kb::vbYes;
            return answer;
        });
    }

    static bool exec(const QString& path, const char* sql)
    {
        sqlite3* raw = open(path);
        const bool done = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(raw);
        return done;
    }

    static long count(const QString& path, const char* sql)
    {
        sqlite3* raw = open(path);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
        const long n = sqlite3_step(stmt) == SQLITE_ROW ? long(sqlite3_column_int64(stmt, 0)) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        return n;
    }

    // The files' indexes use the layer's text collation, and their triggers
    // its functions: a raw connection needs them too.
    static sqlite3* open(const QString& path)
    {
        return benchprogram::openRaw(path, true);
    }

    // A fresh copy of the sample under `path`, the backups of earlier runs
    // gone.
    void fresh(const QString& path) const
    {
        QFile::remove(path);
        QFile::copy(this->path, path);
        for (const QString& name : datedBackups())
            QFile::remove(folder.filePath(name));
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("*.bak")}))
            QFile::remove(folder.filePath(name));
    }

    // The dated backups of the directory in the data folder ("A121726" and
    // the unit's code).
    QStringList datedBackups() const
    {
        static const QRegularExpression dated(QStringLiteral("^[A-Z]\\d{6}4D\\.mdb$"));
        return QDir(folder.path()).entryList({QStringLiteral("*.mdb")}).filter(dated);
    }

    // A new database of another squadron: the template with its unit
    // chosen, as the Start menu leaves it (the copy reads the target's unit).
    void emptyTarget() const
    {
        QFile::remove(target);
        QFile::copy(benchprogram::binFolder() + QStringLiteral("KeelbookMT.mdb"), target);
        exec(target, "INSERT INTO HomeSquad (Home_Name, Home_Code, Home_No, Home_Dist) "
                     "VALUES ('Quarry Quay', 'QQQ', 9999, 4)");
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

// The rows a statement gives, each as its values in one line (a Null told
// from an empty text), in the statement's order.
QStringList storedRows(const QString& path, const QString& sql)
{
    sqlite3* raw = Sample::open(path);
    sqlite3_stmt* stmt = benchprogram::prepareRaw(raw, sql);
    QStringList rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            values << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                    ? QStringLiteral("Null")
                    : u'"' + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))) + u'"');
        rows << values.join(u',');
    }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return rows;
}

// The members' columns of a file but Mem_ID, the key a copy gives anew.
QString membersButKey(const QString& path)
{
    QStringList names;
    for (const QString& row : storedRows(path, QStringLiteral("SELECT name FROM pragma_table_info('Members') "
                                                              "WHERE name <> 'Mem_ID'")))
        names << row.mid(1, row.size() - 2);
    return u'[' + names.join(QStringLiteral("], [")) + u']';
}

// What a side's last run left is checked equal to what the other side's
// left, row by row: a side that writes other values is not doing the same
// work. `mine` keeps this side's rows for the other's check.
void checkLeftAlike(benchmark::State& state, const QStringList& left, QStringList& mine, const QStringList& other)
{
    mine = left;
    if (other.isEmpty() || other == left)
        return;
    for (qsizetype i = 0; i < std::max(left.size(), other.size()); ++i) {
        if (left.value(i) != other.value(i)) {
            state.SkipWithError(qPrintable(QStringLiteral("row %1 differs between the sides: %2 / %3")
                                               .arg(i)
                                               .arg(left.value(i), other.value(i))));
            return;
        }
    }
}

// The directory's members as an update left them, by Mem_ID.
QStringList updateLeft()
{
    return storedRows(sample().directory, QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
}

QStringList updateByCommand;
QStringList updateByRaw;

// Each side's last run must have left one dated backup of the directory as
// it stood before the update: the sample's bytes.
void checkBackedUp(benchmark::State& state)
{
    const QStringList backups = sample().datedBackups();
    QFile backup(sample().filePath(backups.value(0))), before(sample().path);
    if (backups.size() != 1 || !backup.open(QIODevice::ReadOnly) || !before.open(QIODevice::ReadOnly)
        || backup.readAll() != before.readAll())
        state.SkipWithError(qPrintable(QStringLiteral("no dated backup of the directory as it was: %1")
                                           .arg(backups.join(QStringLiteral(", ")))));
}

// The target's members, but their new keys, in the order of their values,
// and each member's user row.
QStringList copyLeft()
{
    QStringList rows = storedRows(sample().target, QStringLiteral("SELECT %1 FROM Members").arg(membersButKey(sample().target)));
    std::sort(rows.begin(), rows.end());
    rows << storedRows(sample().target,
        QStringLiteral("SELECT (SELECT Count(*) FROM Members), Count(*), Count(DISTINCT m.Mem_ID) FROM Userfields u "
                       "JOIN Members m ON m.Mem_ID = u.Mem_ID"));
    return rows;
}

QStringList copyByWindow;
QStringList copyByRaw;

// Each copy must have added every tagged member of the sample to the empty
// target, or its time means nothing; and the two sides the same rows.
void checkCopied(benchmark::State& state, QStringList& mine, const QStringList& other)
{
    const long tagged = Sample::count(sample().path, "SELECT Count(*) FROM Members WHERE Tag <> 0");
    const long copied = Sample::count(sample().target, "SELECT Count(*) FROM Members");
    state.counters["copied"] = double(copied);
    if (copied != tagged)
        return state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 tagged members copied; last message: %3")
                                                  .arg(copied)
                                                  .arg(tagged)
                                                  .arg(sample().lastMessage)));
    checkLeftAlike(state, copyLeft(), mine, other);
}

void UpdateThroughCommand(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::KV_Main main;
    kb::gCurDBPath = sample().directory;
    kb::gUnitKind = QStringLiteral("4D ");
    benchprogram::timePasses(
        state, [] { sample().fresh(sample().directory); }, [&] { kb::mnuFileDDupdate_Click(main); });
    state.counters["changed"] = double(Sample::count(sample().directory, "SELECT Count(*) FROM Members WHERE Tag <> 0"));
    checkBackedUp(state);
    checkLeftAlike(state, updateLeft(), updateByCommand, updateByRaw);
}

// The width of a text column by its declared type ("TEXT(30)"); 0 for
// any other.
int textWidth(const char* declared)
{
    const QByteArray type(declared ? declared : "");
    return type.startsWith("TEXT(") ? type.mid(5, type.size() - 6).toInt() : 0;
}

// A text as the member record writes it: empty as Null, any other filled
// with blanks to the column's width.
void bindFitted(sqlite3_stmt* write, int place, const QString& text, int width)
{
    if (text.isEmpty()) {
        sqlite3_bind_null(write, place);
        return;
    }
    const QByteArray bytes = text.left(width).leftJustified(width).toUtf8();
    sqlite3_bind_text(write, place, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The dated backup the update makes first: the directory copied whole under
// the first name free today ("A" to "Z", the day, the unit's code) in the
// data folder, synced, renamed into place and the rename synced.
void rawBackup()
{
    const QString day = QDate::currentDate().toString(QStringLiteral("MMddyy"));
    QString name;
    for (char letter = 'A'; letter <= 'Z' && name.isEmpty(); ++letter)
        if (const QString free = QChar::fromLatin1(letter) + day + QStringLiteral("4D.mdb");
            !QFile::exists(sample().filePath(free)))
            name = free;
    QFile directory(sample().directory);
    QSaveFile backup(sample().filePath(name));
    if (!directory.open(QIODevice::ReadOnly) || !backup.open(QIODevice::WriteOnly))
        return;
    backup.write(directory.readAll());
    backup.commit();
    const int folder = ::open(QFile::encodeName(sample().folder.path()).constData(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
}

// One statement reads the directory's members beside their district rows
// (SQLite matches the certificates); each changed member is written in its
// own transaction, a changed text filled to its column's width as the
// member record writes it, the others as they are; the dated backup made
// first, as the update makes it.
void UpdateThroughRawSqlite(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    QByteArray select = "SELECT m.Mem_ID";
    QByteArray update = "UPDATE Members SET Tag = -1";
    for (const char* column : kDistrictColumns) {
        select += QByteArray(", m.") + column + ", d." + column;
        update += QByteArray(", ") + column + " = ?";
    }
    select += " FROM Members m JOIN district.Members d ON d.Cert = m.Cert";
    update += " WHERE Mem_ID = ?";
    const int columns = int(std::size(kDistrictColumns));
    std::vector<int> widths;
    benchprogram::timePasses(state, [] { sample().fresh(sample().directory); }, [&] {
        rawBackup();
        sqlite3* raw = Sample::open(sample().directory);
        sqlite3_exec(raw, ("ATTACH '" + QFile::encodeName(sample().district) + "' AS district").constData(), nullptr,
            nullptr, nullptr);
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        sqlite3_exec(raw, "UPDATE Members SET Tag = 0", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(raw, select.constData(), -1, &read, nullptr);
        sqlite3_prepare_v2(raw, update.constData(), -1, &write, nullptr);
        widths.clear();
        for (int c = 0; c < columns; ++c)
            widths.push_back(textWidth(sqlite3_column_decltype(read, 1 + 2 * c)));
        while (sqlite3_step(read) == SQLITE_ROW) {
            bool differs = false;
            for (int c = 0; c < columns; ++c) {
                const QString own = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 1 + 2 * c))).trimmed();
                const QString theirs = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 2 + 2 * c))).trimmed();
                if (own == theirs) {
                    sqlite3_bind_value(write, 1 + c, sqlite3_column_value(read, 1 + 2 * c));
                    continue;
                }
                differs = true;
                if (widths[size_t(c)] > 0)
                    bindFitted(write, 1 + c, theirs, widths[size_t(c)]);
                else
                    sqlite3_bind_value(write, 1 + c, sqlite3_column_value(read, 2 + 2 * c));
            }
            if (!differs)
                continue;
            sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_int64(write, 1 + columns, sqlite3_column_int64(read, 0));
            sqlite3_step(write);
            sqlite3_reset(write);
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        sqlite3_close(raw);
    });
    state.counters["changed"] = double(Sample::count(sample().directory, "SELECT Count(*) FROM Members WHERE Tag <> 0"));
    checkBackedUp(state);
    checkLeftAlike(state, updateLeft(), updateByRaw, updateByCommand);
}

void CopyThroughWindow(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const QString source = sample().filePath(QStringLiteral("DBGWS.mdb"));
    QFile::copy(sample().path, source);
    kb::gCurDBPath = source;
    kb::gUnitKind = QStringLiteral("GWS");
    kb::gUnitName = QStringLiteral("Gullwing Sound");
    std::unique_ptr<kb::Copy2DB> form;
    benchprogram::timePasses(
        state,
        [&] {
            form.reset();
            sample().emptyTarget();
            form = std::make_unique<kb::Copy2DB>();
            form->show();
            form->List1->setCurrentItem(form->List1->findItems(QStringLiteral("DBQQQ.mdb"), Qt::MatchExactly).value(0));
            form->optCopy[0]->click();
        },
        [&] { form->cmdCopy_Click(); });
    form.reset();
    checkCopied(state, copyByWindow, copyByRaw);
}

// The same rows inserted with one prepared statement in one transaction,
// each text as the member record writes it (empty as Null, any other
// filled with blanks to the target's width) and the affiliation of another
// unit's members as the copy gives it: their own when they have one, else
// the day of the copy.
void CopyThroughRawSqlite(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const QByteArray affiliation = "Date: " + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toLatin1();
    benchprogram::timePasses(state, [] { sample().emptyTarget(); }, [&] {
        sqlite3* raw = Sample::open(sample().target);
        sqlite3_exec(raw, ("ATTACH '" + QFile::encodeName(sample().path) + "' AS source").constData(), nullptr,
            nullptr, nullptr);
        sqlite3_stmt* columns = nullptr;
        sqlite3_prepare_v2(raw, "SELECT name, type FROM main.pragma_table_info('Members') WHERE name <> 'Mem_ID'", -1,
            &columns, nullptr);
        QByteArray names;
        QByteArray values;
        QByteArray marks;
        int count = 0;
        while (sqlite3_step(columns) == SQLITE_ROW) {
            const QByteArray name = QByteArray("\"") + reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)) + '"';
            const int width = textWidth(reinterpret_cast<const char*>(sqlite3_column_text(columns, 1)));
            const QByteArray blanks = "'" + QByteArray(width, ' ') + "'";
            QByteArray value = name;
            if (name == "\"OtherMember\"")
                value = "substr(coalesce(nullif(trim(" + name + "), ''), '" + affiliation + "') || " + blanks + ", 1, "
                    + QByteArray::number(width) + ")";
            else if (width > 0)
                value = "CASE WHEN " + name + " = '' THEN NULL ELSE substr(" + name + " || " + blanks + ", 1, "
                    + QByteArray::number(width) + ") END";
            names += (count ? ", " : "") + name;
            values += (count ? ", " : "") + value;
            marks += count ? ", ?" : "?";
            ++count;
        }
        sqlite3_finalize(columns);
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw, "SELECT " + values + " FROM source.Members WHERE Tag <> 0", -1, &read, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO main.Members (" + names + ") VALUES (" + marks + ")", -1, &insert, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 0; c < count; ++c)
                sqlite3_bind_value(insert, 1 + c, sqlite3_column_value(read, c));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(raw, "INSERT INTO Userfields (Mem_ID) SELECT Mem_ID FROM Members WHERE Mem_ID NOT IN "
                          "(SELECT Mem_ID FROM Userfields)",
            nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(read);
        sqlite3_finalize(insert);
        sqlite3_close(raw);
    });
    checkCopied(state, copyByRaw, copyByWindow);
}

} // namespace

// An update's pass is a thousand transactions, each synced: some 10 to 20
// seconds of the disk's on this machine. One timed pass a repetition, five
// repetitions whatever the options say.
TIMED_BENCHMARK(UpdateThroughCommand, 1)->Repetitions(5);
TIMED_BENCHMARK(UpdateThroughRawSqlite, 1)->Repetitions(5);
TIMED_BENCHMARK(CopyThroughWindow, 5);
TIMED_BENCHMARK(CopyThroughRawSqlite, 5);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
