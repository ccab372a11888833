// The roster import on the 10,000-member sample squadron: a roster exported
// by hqsim from the sample with a tenth of the lines changed (a new street),
// 200 members left out and 200 new members, with its course-module and
// job-code files, merged by ImportRoster; against raw SQLite doing the same
// statements in one transaction (for each roster and module line one SELECT
// of the member by certificate, the UPDATEs and INSERTs the import makes,
// prepared). The safety copy and the window's lists are timed apart, so the
// run can be told without them (target: at most 3x the raw work). Makes its
// sample with mkdb and hqsim of the same build tree (build everything first).
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/ImportRoster.h"
#include "hqexchange/RosterLine.h"
#include "platform/jet/Dao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QByteArray gRoster, gModules, gJobs;
// Certificates of the changed and of the new lines, with the new street.
QHash<QString, QString> gChangedStreets;
QStringList gNewLines;

QString quoted(const QString& value, bool always = false)
{
    return always || value.contains(u',') ? u'"' + value + u'"' : value;
}

// The exported roster as a real download differs from the database.
QByteArray withChanges(const QByteArray& exported)
{
    int damaged = 0;
    const QStringList lines = kb::DownloadLines(exported, damaged);
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList v = kb::SplitLine(lines[i], 69);
        if (i % 50 == 7)
            continue;
        if (i % 10 == 3) {
            v[10] = QStringLiteral("%1 Harbour View Road").arg(i);
            gChangedStreets.insert(v[0], v[10]);
        }
        if (i % 50 == 9 && gNewLines.size() < 200) {
            QStringList n = v;
            n[0] = QStringLiteral("N9%1").arg(gNewLines.size(), 5, 10, QLatin1Char('0'));
            n[1] = QStringLiteral("Newmember%1").arg(gNewLines.size());
            QStringList q;
            for (qsizetype k = 0; k < n.size(); ++k)
                q << quoted(n[k], k == 0);
            gNewLines << q.join(u',');
        }
        QStringList q;
        for (qsizetype k = 0; k < v.size(); ++k)
            q << quoted(v[k], k == 0);
        out += q.join(u',').toLatin1() + "\r\n";
    }
    for (const QString& line : gNewLines)
        out += line.toLatin1() + "\r\n";
    return out;
}

void runImport(const QByteArray& roster)
{
    const QByteArray end(2, '\0');
    kb::gRosterBytes = roster + end;
    kb::gModuleBytes = gModules + end;
    kb::gJobCodeBytes = gJobs + end;
    kb::ImportRoster form;
    form.cmdImport_Click();
}

// The sample with hqsim's export of it, brought by one import of the roster
// as exported to what an import stores, and kept as it is then; the measured
// import then finds only the changes.
struct Sample : benchprogram::SampleUnit {
    QString pristine = filePath(QStringLiteral("pristine.mdb"));

    Sample()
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
        gModules = download(QStringLiteral("modules.cc"));
        gJobs = download(QStringLiteral("jobcodes.dat"));
        gRoster = withChanges(exported);
        kb::gDBSection = QStringLiteral("DBGWS");
        kb::gSquadNo = 412;
        kb::gUpdater = false;
        kb::gRosterFileName = QStringLiteral("NEWGWS");
        kb::gCourseFileName = QStringLiteral("SQUADGWS");
        kb::gJobCodeFileName = QStringLiteral("JobcdGWS");
        runImport(exported);
        removeBackups();
        QFile::copy(path, pristine);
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

Sample& sample()
{
    static Sample s;
    return s;
}

void restore()
{
    QFile::remove(sample().path);
    QFile::copy(sample().pristine, sample().path);
    sample().removeBackups();
}

void ImportRosterRun(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        state.ResumeTiming();
        runImport(gRoster);
    }
    state.counters["lines"] = double(gRoster.count('\n'));
}
BENCHMARK(ImportRosterRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The safety copy the run makes of the database.
void SafetyCopy(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const QString copy = sample().filePath(QStringLiteral("copy.mdb"));
    for (auto _ : state) {
        QFile::remove(copy);
        QFile::copy(sample().pristine, copy);
    }
}
BENCHMARK(SafetyCopy)->Unit(benchmark::kMillisecond);

// The window's lists after a run: the updated members, the search for past
// members and their list.
void ImportLists(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    restore();
    const QByteArray end(2, '\0');
    kb::gRosterBytes = gRoster + end;
    kb::gModuleBytes = gModules + end;
    kb::gJobCodeBytes = gJobs + end;
    kb::ImportRoster form;
    form.cmdImport_Click();
    for (auto _ : state) {
        form.FillGrid1();
        form.ListPastMembers();
        form.FillGrid2();
    }
    state.counters["updated"] = double(form.ChangedList.size() - 1);
    state.counters["past"] = double(form.PastList.size() - 1);
}
BENCHMARK(ImportLists)->Unit(benchmark::kMillisecond);

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
        return stmt;
    }
};

void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The same statements by hand: member by certificate for every roster and
// module line, the new street of the changed, the new members with their
// user-field rows, and the job codes' office rows erased and written again.
void RawImport(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        state.ResumeTiming();
        Raw raw;
        raw.db = benchprogram::openRaw(sample().path, true);
        sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* find = raw.prepare("SELECT * FROM Members WHERE Cert = ?");
        sqlite3_stmt* street = raw.prepare("UPDATE Members SET Address = ? WHERE Mem_ID = ?");
        sqlite3_stmt* add = raw.prepare(
            "INSERT INTO Members (Cert, Last, First, Rank, Grade, District, Squadron, MemTypeStat, Address, City, "
            "State, Zip, CertDate, Email) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt* fields = raw.prepare("INSERT INTO UserFields (Mem_ID) VALUES (?)");
        int damaged = 0;
        for (const QString& line : kb::DownloadLines(gRoster, damaged)) {
            const QStringList v = kb::SplitLine(line, 69);
            bindText(find, 1, v[0]);
            const bool known = sqlite3_step(find) == SQLITE_ROW;
            const qint64 id = known ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);
            if (known && gChangedStreets.contains(v[0])) {
                bindText(street, 1, v[10]);
                sqlite3_bind_int64(street, 2, id);
                sqlite3_step(street);
                sqlite3_reset(street);
            } else if (!known) {
                static const int kValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14, 16, 25};
                for (int i = 0; i < 14; ++i)
                    bindText(add, i + 1, v[kValues[i]]);
                sqlite3_step(add);
                sqlite3_reset(add);
                sqlite3_bind_int64(fields, 1, sqlite3_last_insert_rowid(raw.db));
                sqlite3_step(fields);
                sqlite3_reset(fields);
            }
        }
        for (const QString& line : kb::DownloadLines(gModules, damaged)) {
            const QStringList v = kb::SplitLine(line, 3);
            bindText(find, 1, v[0].trimmed());
            sqlite3_step(find);
            sqlite3_reset(find);
        }
        sqlite3_exec(raw.db, "DELETE FROM ODupload", nullptr, nullptr, nullptr);
        sqlite3_exec(raw.db,
            "DELETE FROM MemberCom WHERE NewOD = 0 AND (SDN = 'N' OR SDN = 'S' OR SDN = 'D') AND Position IN ('0', '7')",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* office = raw.prepare(
            "INSERT INTO MemberCom (Mem_ID, SDN, Committee, Department, Position, NewOD, Sqd_No, HQ_OD) "
            "VALUES (?, 'S', ?, ?, ?, 0, 412, -1)");
        for (const QString& line : kb::DownloadLines(gJobs, damaged)) {
            bindText(find, 1, line.mid(9, 7));
            const bool known = sqlite3_step(find) == SQLITE_ROW;
            const qint64 id = known ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);
            const QString code = line.mid(2, 4);
            sqlite3_bind_int64(office, 1, id);
            bindText(office, 2, code.left(1) + code.mid(2));
            bindText(office, 3, code.left(1));
            bindText(office, 4, code.mid(1, 1));
            sqlite3_step(office);
            sqlite3_reset(office);
        }
        sqlite3_exec(raw.db, "UPDATE HomeSquad SET LastBDUdown = '07-04-2026'", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* stmt : {find, street, add, fields, office})
            sqlite3_finalize(stmt);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw.db);
    }
}
BENCHMARK(RawImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] {
        kb::CloseDBObjects();
        kb::gRefDB.reset();
    });
}
