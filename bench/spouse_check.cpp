// The spouse cross-check over the 10,000-member sample squadron, every
// question answered Yes, against the raw work it stands on: the same
// certificate look-ups of each unchecked member, in name order, done as
// bound SQLite queries on the same file, and the same marks written. The cross-check should take at
// most three times as long. Makes its sample with the mkdb program of the
// same build tree (build everything first).
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "members/SpouseCheck.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The sample kept as made, with the program working on a copy beside it;
// every box says yes.
struct Sample : benchprogram::SampleUnit {
    QString workPath = filePath(QStringLiteral("DBGWS.mdb"));

    Sample()
        : SampleUnit(QStringLiteral("sample.mdb"))
    {
        kb::gCurDBPath = workPath;
        kb::gPrimaryDBPath = workPath;
        kb::setDialogHandler([](const kb::DialogRequest&) {
            kb::DialogAnswer yes;
            yes.accepted = true;
            yes.button = kb::vbYes;
            return yes;
        });
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

// A fresh copy of the sample: the check marks every row it handles.
void freshCopy()
{
    QFile::remove(sample().workPath);
    QFile::copy(sample().path, sample().workPath);
    QFile::setPermissions(sample().workPath, QFile::ReadOwner | QFile::WriteOwner);
}

// Rows marked as checked or as a partner: every member once a run is done.
long markedRows(sqlite3* db)
{
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT Count(*) FROM Members WHERE Xcheck <> 0 OR Partner <> 0", -1, &count, nullptr);
    const long rows = sqlite3_step(count) == SQLITE_ROW ? long(sqlite3_column_int64(count, 0)) : -1;
    sqlite3_finalize(count);
    return rows;
}

// What a run leaves in the columns the check writes, every member's in
// Mem_ID order, folded into one number.
size_t writtenState(sqlite3* db)
{
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db,
        "SELECT Mem_ID, Xcheck, Partner, Tag, BDUchange, SpoCert, Sposex, Spouse, Wedding FROM Members ORDER BY "
        "Mem_ID");
    size_t digest = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < 9; ++c) {
            const auto* text = sqlite3_column_text(stmt, c);
            digest = digest * 1000003u ^ (text ? qHash(QByteArray(reinterpret_cast<const char*>(text))) + 1u : 0u);
        }
    sqlite3_finalize(stmt);
    return digest;
}

// Both sides start from the same copy: whichever ran first leaves what the
// other must leave too.
void checkWritten(benchmark::State& state, sqlite3* db)
{
    static size_t first = 0;
    const size_t written = writtenState(db);
    state.counters["marked"] = static_cast<double>(markedRows(db));
    if (first == 0)
        first = written;
    else if (written != first)
        state.SkipWithError("the raw check and the program's left other values");
}

void SpouseCrossCheck(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    benchprogram::timePasses(state, [] { freshCopy(); }, [] { kb::SpouseCrossCheck(); });
    sqlite3* db = benchprogram::openRaw(sample().workPath);
    checkWritten(state, db);
    sqlite3_close(db);
}
TIMED_BENCHMARK(SpouseCrossCheck, 1);

QString textAt(sqlite3_stmt* stmt, int column)
{
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed() : QString();
}

// The raw work of the check, on a connection opened as the layer opens
// its own: the members in the name index's order, the same certificate
// look-ups of each unchecked member, and the same marks written, each
// member's on its own and a couple's two rows in one transaction.
struct RawCheck {
    sqlite3* db = nullptr;
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* byCert = nullptr;
    sqlite3_stmt* bySpoCert = nullptr;
    sqlite3_stmt* byPCert = nullptr;
    sqlite3_stmt* link = nullptr;
    sqlite3_stmt* untag = nullptr;
    sqlite3_stmt* noSpouse = nullptr;
    sqlite3_stmt* noSpouseCleared = nullptr;
    long lookups = 0;

    explicit RawCheck(const QString& path)
        : db(benchprogram::openRaw(path, true))
    {
        rows = prepare("SELECT Mem_ID, PCert, Cert, SpoCert, Xcheck, Partner, Tag FROM Members ORDER BY Last, First");
        byCert = prepare("SELECT Mem_ID FROM Members WHERE Cert = ? AND Mem_ID <> ?");
        bySpoCert = prepare("SELECT Mem_ID FROM Members WHERE SpoCert = ? AND Mem_ID <> ?");
        byPCert = prepare("SELECT Mem_ID FROM Members WHERE PCert = ? AND Mem_ID <> ?");
        link = prepare("SELECT Cert, First, Memsex, Sposex, Spouse, SpoCert, Wedding FROM Members WHERE Mem_ID = ?");
        untag = prepare("UPDATE Members SET Tag = 0 WHERE Mem_ID = ?");
        noSpouse = prepare("UPDATE Members SET Partner = 0, Xcheck = -1, Tag = -1 WHERE Mem_ID = ?");
        noSpouseCleared = prepare(
            "UPDATE Members SET SpoCert = NULL, BDUchange = -1, Partner = 0, Xcheck = -1, Tag = -1 WHERE Mem_ID = ?");
    }
    ~RawCheck()
    {
        for (sqlite3_stmt* stmt : {rows, byCert, bySpoCert, byPCert, link, untag, noSpouse, noSpouseCleared})
            sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    RawCheck(const RawCheck&) = delete;
    RawCheck& operator=(const RawCheck&) = delete;

    sqlite3_stmt* prepare(const char* sql) const
    {
        return benchprogram::prepareRaw(db, sql);
    }

    static void run(sqlite3_stmt* stmt, sqlite3_int64 id)
    {
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }

    // The other member the value names, or 0.
    static sqlite3_int64 other(sqlite3_stmt* stmt, const QString& value, sqlite3_int64 self)
    {
        if (value.isEmpty())
            return 0;
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, self);
        const sqlite3_int64 id = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_reset(stmt);
        return id;
    }

    QStringList linkData(sqlite3_int64 id) const
    {
        QStringList values;
        sqlite3_bind_int64(link, 1, id);
        if (sqlite3_step(link) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c)
                values << textAt(link, c);
        sqlite3_reset(link);
        return values;
    }

    // One side of a couple, as the check writes it.
    void writeSide(sqlite3_int64 id, const QStringList& self, const QStringList& other, const QString& wedding) const
    {
        enum { Cert, First, Memsex, Sposex, Spouse, SpoCert };
        QString sql = QStringLiteral("UPDATE Members SET Partner = -1");
        QStringList values;
        const auto set = [&](const char* column, const QString& value) {
            sql += QStringLiteral(", %1 = ?").arg(QLatin1String(column));
            values << value;
        };
        bool mark = !wedding.isEmpty();
        if (mark)
            set("Wedding", wedding);
        bool changed = false;
        if (self.value(SpoCert) != other.value(Cert))
            set("SpoCert", other.value(Cert)), changed = true;
        if (self.value(Sposex) != other.value(Memsex))
            set("Sposex", other.value(Memsex)), changed = true;
        if (self.value(Spouse).isEmpty())
            set("Spouse", other.value(First)), changed = true;
        if (changed)
            sql += QStringLiteral(", BDUchange = -1");
        if (mark || changed)
            sql += QStringLiteral(", Xcheck = -1, Tag = -1");
        sql += QStringLiteral(" WHERE Mem_ID = ?");
        sqlite3_stmt* stmt = prepare(sql.toUtf8().constData());
        int i = 0;
        for (const QString& value : values) {
            const QByteArray utf8 = value.toUtf8();
            if (value.isEmpty())
                sqlite3_bind_null(stmt, ++i);
            else
                sqlite3_bind_text(stmt, ++i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int64(stmt, ++i, id);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    }

    void linkPair(sqlite3_int64 member, sqlite3_int64 spouse) const
    {
        const QStringList m = linkData(member);
        const QStringList s = linkData(spouse);
        const QString wedding = m.value(6).isEmpty() ? s.value(6) : m.value(6);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        writeSide(spouse, s, m, wedding);
        writeSide(member, m, s, wedding);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    void checkAll()
    {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const sqlite3_int64 self = sqlite3_column_int64(rows, 0);
            if (sqlite3_column_int(rows, 6) != 0)
                run(untag, self);
            if (sqlite3_column_int(rows, 4) != 0 || sqlite3_column_int(rows, 5) != 0)
                continue;
            const QString pcert = textAt(rows, 1);
            const QString cert = textAt(rows, 2);
            const QString spocert = textAt(rows, 3);
            ++lookups;
            sqlite3_int64 spouse = other(byCert, spocert, self);
            if (!spouse)
                spouse = other(bySpoCert, cert, self);
            if (!spouse)
                spouse = other(byPCert, cert, self);
            if (!spouse)
                spouse = other(byCert, pcert, self);
            if (spouse)
                linkPair(self, spouse);
            else
                run(spocert.isEmpty() ? noSpouse : noSpouseCleared, self);
        }
        sqlite3_reset(rows);
    }
};

void RawCertificateLookups(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    long lookups = 0;
    benchprogram::timePasses(state, [] { freshCopy(); }, [&] {
        RawCheck check(sample().workPath);
        check.checkAll();
        lookups = check.lookups;
    });
    state.counters["members"] = static_cast<double>(lookups);
    sqlite3* db = benchprogram::openRaw(sample().workPath);
    checkWritten(state, db);
    sqlite3_close(db);
}
TIMED_BENCHMARK(RawCertificateLookups, 1);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::setDialogHandler({}); });
}
