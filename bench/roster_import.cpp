// The roster import on sample squadrons of 1,000, 10,000 and 50,000 members
// (the benchmark's argument): a roster exported by hqsim from the sample
// with a tenth of the lines changed (a new street), a fiftieth left out and
// 200 new members, with its course-module and job-code files, merged by
// ImportRoster; against raw SQLite doing the same statements in one
// transaction (for each roster and module line one SELECT of the member by
// certificate, the UPDATEs and INSERTs the import makes, prepared), with the
// same safety copy first and the window's two lists after. The safety copy
// and the window's lists are also timed apart (the lists growing as the
// members do). Makes its samples with mkdb and hqsim of the same build tree
// (build everything first).
#include "bench/BenchSample.h"
#include "bench/GridTexts.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/TextHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/ImportRoster.h"
#include "hqexchange/RosterLine.h"
#include "platform/jet/Dao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QString quoted(const QString& value, bool always = false)
{
    return always || value.contains(u',') ? u'"' + value + u'"' : value;
}

// The exported roster as a real download differs from the database.
QByteArray withChanges(const QByteArray& exported, QStringList& newLines)
{
    int damaged = 0;
    const QStringList lines = kb::DownloadLines(exported, damaged);
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList v = kb::SplitLine(lines[i], 69);
        if (i % 50 == 7)
            continue;
        if (i % 10 == 3)
            v[10] = QStringLiteral("%1 Harbour View Road").arg(i);
        if (i % 50 == 9 && newLines.size() < 200) {
            QStringList n = v;
            n[0] = QStringLiteral("N9%1").arg(newLines.size(), 5, 10, QLatin1Char('0'));
            n[1] = QStringLiteral("Newmember%1").arg(newLines.size());
            QStringList q;
            for (qsizetype k = 0; k < n.size(); ++k)
                q << quoted(n[k], k == 0);
            newLines << q.join(u',');
        }
        QStringList q;
        for (qsizetype k = 0; k < v.size(); ++k)
            q << quoted(v[k], k == 0);
        out += q.join(u',').toLatin1() + "\r\n";
    }
    for (const QString& line : newLines)
        out += line.toLatin1() + "\r\n";
    return out;
}

// The downloads the import reads, as the program holds them.
void holdDownloads(const QByteArray& roster, const QByteArray& modules, const QByteArray& jobs)
{
    const QByteArray end(2, '\0');
    kb::gRosterBytes = roster + end;
    kb::gModuleBytes = modules + end;
    kb::gJobCodeBytes = jobs + end;
}

// The sample with hqsim's export of it, brought by one import of the roster
// as exported to what an import stores, and kept as it is then; the measured
// import then finds only the changes.
struct Sample : benchprogram::SampleUnit {
    QString pristine = filePath(QStringLiteral("pristine.mdb"));
    QByteArray roster, modules, jobs;
    // The new members' lines.
    QStringList newLines;

    explicit Sample(int members)
        : SampleUnit(QStringLiteral("DBGWS.mdb"), members)
    {
        if (!error.isEmpty())
            return;
        QProcess hqsim;
        hqsim.start(benchprogram::binFolder() + QStringLiteral("hqsim"),
            {QStringLiteral("--export"), path, filePath(QStringLiteral("hq"))});
        if (!hqsim.waitForFinished(300000) || hqsim.exitCode() != 0) {
            error = QStringLiteral("hqsim: ") + QString::fromUtf8(hqsim.readAllStandardError());
            return;
        }
        const QByteArray exported = download(QStringLiteral("roster.dat"));
        modules = download(QStringLiteral("modules.cc"));
        jobs = download(QStringLiteral("jobcodes.dat"));
        roster = withChanges(exported, newLines);
        kb::gDBSection = QStringLiteral("DBGWS");
        kb::gSquadNo = 412;
        kb::gUpdater = false;
        kb::gRosterFileName = QStringLiteral("NEWGWS");
        kb::gCourseFileName = QStringLiteral("SQUADGWS");
        kb::gJobCodeFileName = QStringLiteral("JobcdGWS");
        use();
        runImport(exported);
        removeBackups();
        QFile::copy(path, pristine);
    }

    // The program's state pointed at this sample; the database of another
    // closed.
    void use() const
    {
        static const Sample* used = nullptr;
        if (used != this)
            kb::CloseDBObjects();
        used = this;
        kb::gDataFolder = folder.path() + u'/';
        kb::gCurDBPath = path;
        kb::gPrimaryDBPath = path;
    }

    // Imports `lines`; `after`, when given, reads the window once the run is done.
    void runImport(const QByteArray& lines, const std::function<void(const kb::ImportRoster&)>& after = {}) const
    {
        holdDownloads(lines, modules, jobs);
        kb::ImportRoster form;
        form.cmdImport_Click();
        if (after)
            after(form);
    }

    // The sample as it was before any measured import.
    void restore() const
    {
        use();
        QFile::remove(path);
        QFile::copy(pristine, path);
        removeBackups();
    }

    QByteArray download(const QString& name) const
    {
        QFile file(filePath(QStringLiteral("hq/0412/")) + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void removeBackups() const
    {
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("?*GWS.mdb")}))
            if (name != QLatin1String("DBGWS.mdb"))
                QFile::remove(filePath(name));
    }
};

// The sample of a benchmark's size, made at its first use.
Sample& sample(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<Sample>> samples;
    std::unique_ptr<Sample>& s = samples[int(state.range(0))];
    if (!s)
        s = std::make_unique<Sample>(int(state.range(0)));
    return *s;
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(50000);
}

void ImportRosterRun(benchmark::State& state)
{
    Sample& s = sample(state);
    if (!s.ready(state))
        return;
    benchprogram::timePasses(state, [&] { s.restore(); }, [&] { s.runImport(s.roster); });
    state.counters["lines"] = double(s.roster.count('\n'));
}
TIMED_BENCHMARK(ImportRosterRun, 2)->Apply(sizes);

// The safety copy the run makes of the database.
void SafetyCopy(benchmark::State& state)
{
    Sample& s = sample(state);
    if (!s.ready(state))
        return;
    const QString copy = s.filePath(QStringLiteral("copy.mdb"));
    benchprogram::timePasses(state, [&] {
        QFile::remove(copy);
        QFile::copy(s.pristine, copy);
    });
}
TIMED_BENCHMARK(SafetyCopy, 10)->Apply(sizes);

// The window's lists after a run: the updated members, the search for past
// members and their list, filled by a window that has not read them yet
// (given the run's lists of another).
void ImportLists(benchmark::State& state)
{
    Sample& s = sample(state);
    if (!s.ready(state))
        return;
    s.restore();
    holdDownloads(s.roster, s.modules, s.jobs);
    kb::ImportRoster run;
    run.cmdImport_Click();
    size_t past = 0;
    // Kept to the end: a window closing closes the database.
    std::vector<std::unique_ptr<kb::ImportRoster>> forms;
    kb::ImportRoster* form = nullptr;
    benchprogram::timePasses(
        state,
        [&] {
            form = forms.emplace_back(std::make_unique<kb::ImportRoster>()).get();
            form->CertList = run.CertList;
            form->ChangedList = run.ChangedList;
            form->FirstModuleRow = run.FirstModuleRow;
        },
        [&] {
            form->FillGrid1();
            form->ListPastMembers();
            form->FillGrid2();
        });
    if (form)
        past = form->PastList.size() - 1;
    if (past != run.PastList.size() - 1)
        state.SkipWithError("the lists found other past members than the run");
    state.counters["updated"] = double(run.ChangedList.size() - 1);
    state.counters["past"] = double(past);
}
TIMED_BENCHMARK(ImportLists, 5)->Apply(sizes);

// One value of a row as SQLite holds it, type included, so that a check
// tells the text "0412" from the number 412.
struct Cell {
    int type = SQLITE_NULL;
    QByteArray bytes;
};

Cell cellAt(sqlite3_stmt* stmt, int column)
{
    Cell cell;
    cell.type = sqlite3_column_type(stmt, column);
    if (cell.type != SQLITE_NULL)
        cell.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
            sqlite3_column_bytes(stmt, column));
    return cell;
}

bool operator==(const Cell& a, const Cell& b)
{
    return a.type == b.type && a.bytes == b.bytes;
}

void bindCell(sqlite3_stmt* stmt, int index, const Cell& cell)
{
    switch (cell.type) {
    case SQLITE_NULL:
        sqlite3_bind_null(stmt, index);
        break;
    case SQLITE_INTEGER:
        sqlite3_bind_int64(stmt, index, cell.bytes.toLongLong());
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(stmt, index, cell.bytes.toDouble());
        break;
    default:
        sqlite3_bind_text(stmt, index, cell.bytes.constData(), int(cell.bytes.size()), SQLITE_STATIC);
    }
}

// The rows an import leaves in the tables it writes, each row one text with
// its values' types; the rows of the tables without a key sorted.
QStringList importedRows(const QString& path)
{
    sqlite3* db = benchprogram::openRaw(path);
    QStringList rows;
    for (const char* sql :
        {"SELECT * FROM Members ORDER BY Mem_ID", "SELECT * FROM UserFields ORDER BY Mem_ID",
            "SELECT * FROM MemberCom ORDER BY 1, 2, 3, 4, 5, 6, 7, 8", "SELECT * FROM ODupload ORDER BY 1",
            "SELECT * FROM HomeSquad", "SELECT * FROM FieldNames ORDER BY 1"}) {
        sqlite3_stmt* stmt = benchprogram::prepareRaw(db, sql);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QString row = QString::fromLatin1(sql).section(u' ', 3, 3) + u':';
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const Cell cell = cellAt(stmt, c);
                row += QStringLiteral(" %1=%2/%3")
                           .arg(QString::fromUtf8(sqlite3_column_name(stmt, c)))
                           .arg(cell.type)
                           .arg(QString::fromUtf8(cell.bytes));
            }
            rows << row;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// The members' rows by Mem_ID, with the names of their columns.
struct MemberRows {
    QStringList columns;
    std::map<qint64, std::vector<Cell>> byId;
};

MemberRows memberRows(const QString& path)
{
    sqlite3* db = benchprogram::openRaw(path);
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, "SELECT * FROM Members");
    MemberRows rows;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        rows.columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    const int id = int(rows.columns.indexOf(QStringLiteral("Mem_ID")));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<Cell>& row = rows.byId[sqlite3_column_int64(stmt, id)];
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row.push_back(cellAt(stmt, c));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// One member's write: the statement (an UPDATE or INSERT of the columns
// written, as the program's record writes only the columns that differ
// from what the row holds) and the values it binds.
struct Write {
    size_t statement = 0;
    std::vector<Cell> values;
};

// What the program's import writes into Members, taken once from one run
// of it: for each member it changes the columns and their new values, and
// for each member it adds (in the order it adds them) every value that is
// not null. The raw side writes the same values by the same statements; it
// neither normalises the lines nor compares them with the rows, which is
// the program's own work.
struct ProgramWrites {
    QStringList rows; // what the run leaves, for the raw side's check
    QStringList lists; // what the window's lists show, for the same
    std::vector<QByteArray> statements; // each distinct one once
    std::map<qint64, Write> changed;
    std::vector<Write> added;
};

// The rows of the window's lists, updated members then past members, each
// row its cells joined by "|".
template<class Grid> QStringList listRows(const Grid& updated, int updatedRows, const Grid& past, int pastRows)
{
    QStringList rows;
    for (const auto& [grid, count] : {std::pair {&updated, updatedRows}, std::pair {&past, pastRows}})
        for (int r = 1; r < count; ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << grid->TextAt(c, r);
            rows << cells.join(u'|');
        }
    return rows;
}

// The program's grid as listRows reads a grid.
struct ShownGrid {
    const kb::FlexGrid* grid;
    QString TextAt(int col, int row) const { return grid->TextMatrix(row, col); }
};

// The write of `values` of a member by `sql`, its statement kept once in
// `w` among the others.
Write writeOf(ProgramWrites& w, std::map<QByteArray, size_t>& known, const QByteArray& sql,
    const std::vector<std::pair<QString, Cell>>& values)
{
    const auto statement = known.try_emplace(sql, w.statements.size());
    if (statement.second)
        w.statements.push_back(sql);
    Write write {statement.first->second, {}};
    for (const auto& value : values)
        write.values.push_back(value.second);
    return write;
}

ProgramWrites takeProgramWrites(const Sample& s)
{
    ProgramWrites w;
    std::map<QByteArray, size_t> known;
    s.restore();
    const MemberRows before = memberRows(s.path);
    s.runImport(s.roster, [&w](const kb::ImportRoster& form) {
        w.lists = listRows(ShownGrid {form.Grid1}, form.Grid1->Rows(), ShownGrid {form.Grid2}, form.Grid2->Rows());
    });
    kb::CloseDBObjects();
    w.rows = importedRows(s.path);
    const MemberRows after = memberRows(s.path);
    for (const auto& [id, row] : after.byId) {
        const auto old = before.byId.find(id);
        std::vector<std::pair<QString, Cell>> values;
        for (size_t c = 0; c < row.size(); ++c) {
            if (after.columns[qsizetype(c)] == QLatin1String("Mem_ID"))
                continue;
            if (old == before.byId.end() ? row[c].type != SQLITE_NULL : !(row[c] == old->second[c]))
                values.emplace_back(after.columns[qsizetype(c)], row[c]);
        }
        QStringList names, marks, sets;
        for (const auto& value : values) {
            names << value.first;
            marks << QStringLiteral("?");
            sets << value.first + QStringLiteral(" = ?");
        }
        if (old == before.byId.end())
            w.added.push_back(writeOf(w, known,
                QStringLiteral("INSERT INTO Members (%1) VALUES (%2)")
                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                    .toUtf8(),
                values));
        else if (!values.empty())
            w.changed[id] = writeOf(w, known,
                (QStringLiteral("UPDATE Members SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Mem_ID = ?"))
                    .toUtf8(),
                values);
    }
    return w;
}

const ProgramWrites& programWrites(const Sample& s)
{
    static std::map<const Sample*, ProgramWrites> writes;
    const auto found = writes.find(&s);
    return found != writes.end() ? found->second : writes.emplace(&s, takeProgramWrites(s)).first->second;
}

// A download written as the program saves it: whole, synced, then renamed
// into place.
void writeDownload(const Sample& s, const QString& path, const QByteArray& bytes)
{
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".part"));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write %s", temporary.constData());
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), QFile::encodeName(path).constData());
    const int folder = ::open(QFile::encodeName(s.folder.path()).constData(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
}

QByteArray savedDownload(const Sample& s, const QString& name, const QByteArray& bytes)
{
    const QString path = s.filePath(name);
    writeDownload(s, path, bytes + QByteArray(2, '\0'));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void run(sqlite3_stmt* stmt)
{
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
}

// The raw side's statements, prepared once per run: the member found by
// certificate (its key for a roster line, its row for a module line), the
// affiliate by name, and each write's statement at its first use.
struct RawStatements {
    sqlite3* db;
    const ProgramWrites& writes;
    sqlite3_stmt* find = benchprogram::prepareRaw(db, "SELECT Mem_ID FROM Members WHERE Cert = ?");
    sqlite3_stmt* findRow = benchprogram::prepareRaw(db, "SELECT * FROM Members WHERE Cert = ?");
    sqlite3_stmt* affiliate = benchprogram::prepareRaw(db,
        "SELECT Mem_ID FROM Members WHERE OtherMember IS NOT NULL AND Last = ? AND First = ? "
        "ORDER BY Cert LIMIT 1");
    std::vector<sqlite3_stmt*> prepared = std::vector<sqlite3_stmt*>(writes.statements.size());

    RawStatements(sqlite3* database, const ProgramWrites& programWrites)
        : db(database)
        , writes(programWrites)
    {
    }
    ~RawStatements()
    {
        sqlite3_finalize(find);
        sqlite3_finalize(findRow);
        sqlite3_finalize(affiliate);
        for (sqlite3_stmt* stmt : prepared)
            sqlite3_finalize(stmt);
    }

    // The write's values bound to its statement; the Mem_ID after them
    // when given.
    void write(const Write& write, qint64 id = 0)
    {
        sqlite3_stmt*& stmt = prepared[write.statement];
        if (!stmt)
            stmt = benchprogram::prepareRaw(db, writes.statements[write.statement].constData());
        for (size_t k = 0; k < write.values.size(); ++k)
            bindCell(stmt, int(k + 1), write.values[k]);
        if (id != 0)
            sqlite3_bind_int64(stmt, int(write.values.size() + 1), id);
        run(stmt);
    }
};

// What the roster lines leave for the window's lists: the members written,
// in the order written, and the roster's certificates.
struct RosterSeen {
    std::vector<qint64> written;
    QSet<QString> certs;
};

// Roster lines: the member by certificate, else the affiliate of the name;
// the changed columns written, or the new member added.
RosterSeen rawRoster(RawStatements& raw, const QByteArray& roster, const ProgramWrites& writes)
{
    RosterSeen seen;
    size_t added = 0;
    int damaged = 0;
    for (const QString& line : kb::DownloadLines(roster, damaged)) {
        // The line read into its values, as a raw import reads it; the
        // look-ups take the certificate and the name.
        const QStringList v = kb::SplitLine(line, 69);
        seen.certs.insert(v[0].trimmed().toUpper());
        bindText(raw.find, 1, v[0].trimmed());
        qint64 id = sqlite3_step(raw.find) == SQLITE_ROW ? sqlite3_column_int64(raw.find, 0) : 0;
        sqlite3_reset(raw.find);
        if (id == 0) {
            bindText(raw.affiliate, 1, v[1].trimmed());
            bindText(raw.affiliate, 2, v[2].trimmed());
            id = sqlite3_step(raw.affiliate) == SQLITE_ROW ? sqlite3_column_int64(raw.affiliate, 0) : 0;
            sqlite3_reset(raw.affiliate);
        }
        if (id == 0 && added < writes.added.size()) {
            raw.write(writes.added[added++]);
            seen.written.push_back(sqlite3_last_insert_rowid(raw.db));
        } else if (const auto changed = writes.changed.find(id); changed != writes.changed.end()) {
            raw.write(changed->second, id);
            seen.written.push_back(id);
        }
    }
    sqlite3_exec(raw.db,
        "INSERT INTO UserFields (Mem_ID) SELECT Mem_ID FROM Members WHERE Mem_ID NOT IN (SELECT Mem_ID FROM "
        "UserFields)",
        nullptr, nullptr, nullptr);
    return seen;
}

// Module lines: the member's entry by certificate, its column read alone
// (a statement a column, prepared at its first use), compared with the
// line's.
void rawModules(RawStatements& raw, const QByteArray& modules)
{
    QHash<QString, sqlite3_stmt*> entries;
    for (int c = 0; c < sqlite3_column_count(raw.findRow); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(raw.findRow, c));
        entries.insert(name.toLower(), nullptr);
    }
    int damaged = 0;
    for (const QString& line : kb::DownloadLines(modules, damaged)) {
        const QStringList v = kb::SplitLine(line, 3);
        const QString column = v[1].trimmed().replace(u'-', u'_').toLower();
        const auto entry = entries.find(column);
        if (entry == entries.end())
            qFatal("a module entry the sample does not hold: %s", qPrintable(line));
        if (!*entry)
            *entry = benchprogram::prepareRaw(raw.db, QStringLiteral("SELECT [%1] FROM Members WHERE Cert = ?").arg(column));
        bindText(*entry, 1, v[0].trimmed());
        if (sqlite3_step(*entry) == SQLITE_ROW
            && QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(*entry, 0))).trimmed()
                != v[2].trimmed())
            qFatal("a module entry the sample does not hold: %s", qPrintable(line));
        sqlite3_reset(*entry);
    }
    for (sqlite3_stmt* stmt : std::as_const(entries))
        sqlite3_finalize(stmt);
}

// Job lines: the offices headquarters keeps erased (by the reference
// table's rows, as the program erases them), the queue emptied, and each
// line's office marked on its holder's row or added.
void rawJobs(sqlite3* db, sqlite3* ref, const QByteArray& jobs)
{
    sqlite3_exec(db, "DELETE FROM ODupload", nullptr, nullptr, nullptr);
    sqlite3_stmt* erase = benchprogram::prepareRaw(db,
        "DELETE FROM MemberCom WHERE NewOD = 0 AND Department = ? AND Position = ? AND Committee = ? "
        "AND SDN = 'N'");
    sqlite3_stmt* eraseAll = benchprogram::prepareRaw(
        db, "DELETE FROM MemberCom WHERE NewOD = 0 AND Department = ? AND Position = ? AND Committee = ?");
    for (const auto& [sql, stmt] : {std::pair {"SELECT DBcode FROM Rosetta WHERE SDN = 'N'", erase},
             std::pair {"SELECT DBcode FROM Rosetta WHERE FOrder > 0", eraseAll}}) {
        sqlite3_stmt* rosetta = benchprogram::prepareRaw(ref, sql);
        while (sqlite3_step(rosetta) == SQLITE_ROW) {
            const QString code
                = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rosetta, 0))).trimmed();
            if (code.isEmpty() && stmt == erase)
                continue;
            bindText(stmt, 1, code.left(1));
            bindText(stmt, 2, code.mid(1, 1));
            bindText(stmt, 3, code.left(1) + code.mid(2));
            run(stmt);
        }
        sqlite3_finalize(rosetta);
    }
    sqlite3_stmt* office = benchprogram::prepareRaw(ref, "SELECT DBcode, SDN FROM Rosetta WHERE OrgNum = ?");
    sqlite3_stmt* member
        = benchprogram::prepareRaw(db, "SELECT Mem_ID FROM Members WHERE Cert = ? AND OtherMember IS NULL");
    sqlite3_stmt* held = benchprogram::prepareRaw(db,
        "SELECT rowid FROM MemberCom WHERE Mem_ID = ? AND Committee = ? AND SDN = ? AND NewOD = 0 "
        "AND Position = ? AND (SDN <> 'S' OR Sqd_No = ?)");
    sqlite3_stmt* mark = benchprogram::prepareRaw(db, "UPDATE MemberCom SET HQ_OD = -1 WHERE rowid = ?");
    sqlite3_stmt* add = benchprogram::prepareRaw(db,
        "INSERT INTO MemberCom (Mem_ID, SDN, Committee, Department, Position, NewOD, Sqd_No, HQ_OD) "
        "VALUES (?, ?, ?, ?, ?, 0, ?, -1)");
    int damaged = 0;
    for (const QString& line : kb::DownloadLines(jobs, damaged)) {
        const std::optional<kb::JobCodeLine> job = kb::ParseJobCodeLine(line);
        // A squadron's unit takes the squadron offices of its own number.
        if (!job || ((job->code.startsWith(u'1') || job->code.startsWith(u'2')) && job->unit != kb::gSquadNo))
            continue;
        bindText(office, 1, job->code);
        const bool known = sqlite3_step(office) == SQLITE_ROW;
        const QString code = known
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(office, 0))).trimmed()
            : QString();
        const QString level = known
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(office, 1))).trimmed()
            : QString();
        sqlite3_reset(office);
        bindText(member, 1, job->cert.trimmed());
        const qint64 id = sqlite3_step(member) == SQLITE_ROW ? sqlite3_column_int64(member, 0) : 0;
        sqlite3_reset(member);
        if (!known || id == 0)
            continue;
        const QString committee = code.left(1) + code.mid(2);
        const qint64 unit = level == QLatin1String("S") ? job->unit : 0;
        sqlite3_bind_int64(held, 1, id);
        bindText(held, 2, committee);
        bindText(held, 3, level);
        bindText(held, 4, code.mid(1, 1));
        sqlite3_bind_int64(held, 5, unit);
        const qint64 row = sqlite3_step(held) == SQLITE_ROW ? sqlite3_column_int64(held, 0) : 0;
        sqlite3_reset(held);
        if (row != 0) {
            sqlite3_bind_int64(mark, 1, row);
            run(mark);
            continue;
        }
        sqlite3_bind_int64(add, 1, id);
        bindText(add, 2, level);
        bindText(add, 3, committee);
        bindText(add, 4, code.left(1));
        bindText(add, 5, code.mid(1, 1));
        sqlite3_bind_int64(add, 6, unit);
        run(add);
    }
    for (sqlite3_stmt* stmt : {erase, eraseAll, office, member, held, mark, add})
        sqlite3_finalize(stmt);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// The window's two lists made by hand after the commit: the members
// written, then the members with no line in the roster (affiliates apart),
// each with its squadron (by name where the district has it), name and
// certificate (a cadet's in small letters in the first list).
void rawLists(sqlite3* db, sqlite3* ref, const RosterSeen& seen, benchprogram::TextTable& updated,
    benchprogram::TextTable& past)
{
    QHash<long, QString> squadrons;
    sqlite3_stmt* district
        = benchprogram::prepareRaw(ref, "SELECT Squad_No, Squad_Name FROM AllSquadrons WHERE Squad_District = ?");
    sqlite3_bind_int64(district, 1, kb::gDistrict);
    while (sqlite3_step(district) == SQLITE_ROW)
        squadrons.insert(kb::TrimBlanks(columnText(district, 0)).toLong(), kb::TrimBlanks(columnText(district, 1)));
    sqlite3_finalize(district);

    struct Listed {
        QString squadron, name, cert, shownCert;
    };
    QHash<qint64, Listed> members;
    sqlite3_stmt* stmt
        = benchprogram::prepareRaw(db, "SELECT Mem_ID, Squadron, Last, First, Cert, MemTypeStat FROM Members");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString cert = kb::TrimBlanks(columnText(stmt, 4));
        members.insert(sqlite3_column_int64(stmt, 0),
            {kb::TrimBlanks(columnText(stmt, 1)),
                kb::TrimBlanks(columnText(stmt, 2)) + QStringLiteral(", ") + kb::TrimBlanks(columnText(stmt, 3)), cert,
                kb::TrimBlanks(columnText(stmt, 5)) == QLatin1String("ST10") ? cert.toLower() : cert});
    }
    sqlite3_finalize(stmt);

    std::vector<qint64> gone;
    stmt = benchprogram::prepareRaw(db, "SELECT Mem_ID, Cert, OtherMember FROM Members ORDER BY Cert");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(stmt, 0);
        if (!seen.certs.contains(kb::TrimBlanks(columnText(stmt, 1)).toUpper()) && id > 0
            && kb::TrimBlanks(columnText(stmt, 2)).isEmpty())
            gone.push_back(id);
    }
    sqlite3_finalize(stmt);

    const auto fill = [&](benchprogram::TextTable& table, const std::vector<qint64>& ids, bool shownCert,
                          const QString& mark) {
        table.resize(int(ids.size()) + 1, 5);
        for (size_t k = 0; k < ids.size(); ++k) {
            const int row = int(k) + 1;
            table.setText(row, 4, mark);
            const auto member = members.constFind(ids[k]);
            if (member == members.constEnd())
                continue;
            table.setText(row, 0, QString::number(ids[k]));
            table.setText(row, 1, squadrons.value(member->squadron.toLong(), member->squadron));
            table.setText(row, 2, member->name);
            table.setText(row, 3, shownCert ? member->shownCert : member->cert);
        }
    };
    fill(updated, seen.written, true, QString());
    fill(past, gone, false, QStringLiteral("No"));
}

// A raw list as listRows reads a grid.
struct RawGrid {
    const benchprogram::TextTable* table;
    QString TextAt(int col, int row) const { return table->text(row, col); }
};

// The same work by hand on one connection in one transaction: the downloads
// saved and read back, the roster, module and job lines, the download date.
// The reference database is opened once and kept, as the program keeps it.
void RawImport(benchmark::State& state)
{
    Sample& s = sample(state);
    if (!s.ready(state))
        return;
    const ProgramWrites& writes = programWrites(s);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> ref(
        benchprogram::openRaw(s.filePath(QStringLiteral("hqref.mdb"))), sqlite3_close);
    // New tables a run, as each run's window fills new grids.
    std::unique_ptr<benchprogram::TextTable> updated, past;
    benchprogram::timePasses(state, [&] { s.restore(); }, [&] {
        const QByteArray roster = savedDownload(s, QStringLiteral("NEWGWS.dat"), s.roster);
        const QByteArray modules = savedDownload(s, QStringLiteral("SQUADGWS.cc"), s.modules);
        const QByteArray jobs = savedDownload(s, QStringLiteral("JobcdGWS.dat"), s.jobs);
        sqlite3* db = benchprogram::openRaw(s.path, true);
        const QString copy = s.filePath(QStringLiteral("SafetyGWS.mdb"));
        QFile::remove(copy);
        QFile::copy(s.path, copy);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        RosterSeen seen;
        {
            RawStatements raw(db, writes);
            seen = rawRoster(raw, roster, writes);
            rawModules(raw, modules);
        }
        rawJobs(db, ref.get(), jobs);
        const QByteArray today = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toLatin1();
        sqlite3_exec(db, "UPDATE HomeSquad SET LastBDUdown = '" + today + "'", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        updated = std::make_unique<benchprogram::TextTable>();
        past = std::make_unique<benchprogram::TextTable>();
        rawLists(db, ref.get(), seen, *updated, *past);
        sqlite3_close(db);
    });
    if (!updated)
        return;
    if (listRows(RawGrid {updated.get()}, updated->rowCount(), RawGrid {past.get()}, past->rowCount()) != writes.lists)
        return state.SkipWithError("the raw lists show other rows than the window's");
    const QStringList rows = importedRows(s.path);
    if (rows != writes.rows) {
        const QSet<QString> raw(rows.begin(), rows.end());
        const QSet<QString> program(writes.rows.begin(), writes.rows.end());
        const QStringList rawOnly = (raw - program).values();
        const QStringList programOnly = (program - raw).values();
        state.SkipWithError(
            qPrintable(QStringLiteral("the raw side leaves other rows than the program (%1 against "
                                      "%2); the raw side's own:\n%3\nthe program's own:\n%4")
                           .arg(rows.size())
                           .arg(writes.rows.size())
                           .arg(rawOnly.mid(0, 5).join(u'\n'), programOnly.mid(0, 5).join(u'\n'))));
    }
}
TIMED_BENCHMARK(RawImport, 2)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(
        argc, argv, [] {},
        [] {
            kb::CloseDBObjects();
            kb::gRefDB.reset();
        });
}
