// The database layer against the raw SQLite C API doing the same work, on a
// Members table of 10,000 rows. (CompactDatabase is measured on its own, by
// bench_compact_database.)

#include "bench/BenchReport.h"
#include "bench/RawSqlite.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The row count also bounds the loops below: it is the modulus that spreads the last names, the
// wrap point for keys and positions, and a factor of the count checkRead expects.
constexpr int kMembers = 10000;

// The constructor puts Mem_ID in front of these, so SELECT * gives one column more than the array
// holds. The insert names some of them, and rawReadAll recognises the yes/no columns by the type
// word YESNO written here.
const char* const kColumns[] = {"Cert TEXT(7)", "Last TEXT(25)", "First TEXT(16)", "Rank TEXT(8)",
    "Grade TEXT(2)", "District TEXT(2)", "Squadron TEXT(4)", "MemTypeStat TEXT(4)", "Memsex TEXT(1)",
    "Address TEXT(30)", "Address2 TEXT(30)", "City TEXT(30)", "State TEXT(2)", "Zip TEXT(10)",
    "CertDate TEXT(8)", "Birthday TEXT(8)", "GH_Senior TEXT(4)", "GH_Life TEXT(4)", "Phone TEXT(12)",
    "BusPhone TEXT(12)", "BusExt TEXT(5)", "Phonetag TEXT(1)", "Fax TEXT(12)", "Email TEXT(40)",
    "PCert TEXT(7)", "BoatType TEXT(30)", "BoatName TEXT(30)", "BoatPort TEXT(30)", "PD TEXT(2)",
    "PS TEXT(4)", "OD TEXT(2)", "OS TEXT(4)", "TotYrs SHORT", "GH_Merit SHORT", "Spouse TEXT(30)",
    "SpoCert TEXT(7)", "Sposex TEXT(1)", "SquadRank TEXT(8)", "Squad1 TEXT(30)", "Squad2 TEXT(30)",
    "GH_S TEXT(6)", "GH_P TEXT(6)", "GH_AP TEXT(6)", "GH_JN TEXT(6)", "GH_N TEXT(6)", "GH_EM TEXT(6)",
    "GH_IQ TEXT(6)", "GH_ME TEXT(6)", "GH_Sail TEXT(6)", "GH_W TEXT(6)", "GH_IT TEXT(6)", "GH_IA TEXT(6)",
    "GH_OT TEXT(6)", "GH_CP TEXT(6)", "LastBDU TEXT(8)", "LastHQ TEXT(8)", "EmailOK TEXT(2)",
    "Nickname TEXT(12)", "NickOK YESNO", "mmsinum LONG", "CallSign TEXT(7)", "CellPhone TEXT(12)",
    "PinNumber TEXT(8)", "PinQuest LONG", "PinAns TEXT(25)", "Transfer TEXT(8)", "Seascout YESNO",
    "SB_Status YESNO", "SB_Where TEXT(1)", "SB_Address TEXT(30)", "SB_Address2 TEXT(30)", "SB_City TEXT(25)",
    "SB_State TEXT(2)", "SB_Zip TEXT(10)", "SB_Phone TEXT(12)", "SB_BusPhone TEXT(12)", "SB_BusExt TEXT(5)",
    "SB_BusOK TEXT(1)", "SB_Fax TEXT(12)", "SB_Email TEXT(40)", "SB_CellPhone TEXT(12)", "ED_PRO TEXT(8)",
    "BoatOAL TEXT(6)", "BoatBeam TEXT(6)", "BoatDraft TEXT(6)", "BoatPower TEXT(15)", "BoatFuelCap TEXT(10)",
    "BoatSpeed TEXT(10)", "BoatRange TEXT(10)", "BoatClearance TEXT(6)", "BoatBerths TEXT(15)",
    "BDUchange YESNO", "OtherMember TEXT(20)", "Tag YESNO", "Wedding TEXT(8)", "Partner YESNO",
    "Xcheck YESNO"};

// Both sides run this same text. The order matters because the digest depends on it, and it
// follows the columns of the ByName index.
const QString kSelect = QStringLiteral("SELECT * FROM Members ORDER BY Last, First");

struct Sample {
    // Declared before path, whose initializer calls dir.filePath(). The folder and the database in
    // it are removed when the Sample is destroyed.
    QTemporaryDir dir;
    QString path;

    Sample()
        : path(dir.filePath(QStringLiteral("bench.mdb")))
    {
        // The insert below leaves Mem_ID out, so the counter supplies it. BM_DaoFindFirst and
        // BM_RawUpdateByKey count on the keys running from 1 to kMembers.
        QStringList definitions {QStringLiteral("Mem_ID COUNTER PRIMARY KEY")};
        for (const char* column : kColumns)
            definitions << QString::fromLatin1(column);
        auto db = jet::CreateDatabase(path);
        db->Execute(QStringLiteral("CREATE TABLE Members (%1)").arg(definitions.join(QStringLiteral(", "))));
        db->Execute(QStringLiteral("CREATE INDEX ByName ON Members (Last, First)"));
        // The layer only makes the schema. It is closed before the raw connection opens to fill
        // the table.
        db->Close();

        sqlite3* raw = open();
        // One transaction holds all the inserts; without it SQLite would commit each row by
        // itself, which would make the set-up far slower.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
            "INSERT INTO Members (Cert, Last, First, City, Zip, Phone, Email, Birthday, TotYrs, Tag, "
            "BoatName) "
            "VALUES (?, ?, ?, 'Harbourtown', '12345-6789', '555-010-2030', ?, '19700101', ?, 0, 'Sea Fern')",
            -1, &insert, nullptr);
        for (int i = 1; i <= kMembers; ++i) {
            const QByteArray cert = QByteArray::number(1000000 + i);
            // 7919 and 10,000 share no factor, so every row gets a different last name, scattered
            // against Mem_ID: row 1 gets Last7919, row 2 gets Last5838 (15838 % 10000), row 10,000
            // gets Last0. With no ties in Last, the sort order is fully determined.
            const QByteArray last = "Last" + QByteArray::number((i * 7919) % kMembers);
            const QByteArray first = "First" + QByteArray::number(i % 97);
            const QByteArray email = "member" + QByteArray::number(i) + "@example.org";
            // SQLITE_TRANSIENT makes SQLite take its own copy, as these byte arrays are gone at
            // the end of each turn of the loop.
            sqlite3_bind_text(insert, 1, cert.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, last.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, first.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, email.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, i % 40);
            sqlite3_step(insert);
            // A statement that has been stepped must be reset before it takes new bindings.
            sqlite3_reset(insert);
        }
        // Finalized before the close, because sqlite3_close refuses a connection that still has
        // open statements.
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }

    // Each call gives a new connection, which the caller must close.
    sqlite3* open() const
    {
        return benchprogram::openRaw(path, true);
    }
};

Sample& sample()
{
    // Built on the first call and shared by the read and find benchmarks after that. They call it
    // before their timed passes, so making the rows is not measured.
    static Sample s;
    return s;
}

// The edits change their own copy: the reads, interleaved with them, then
// read the same rows in every repetition, on both sides.
Sample& editedSample()
{
    static Sample s;
    return s;
}

// Every value of a full read folded in order into one number, so that two
// reads that gave the same values in the same order agree.
void fold(size_t& digest, const QVariant& value)
{
    // The multiplication comes before the XOR, which makes the result depend on order. A null adds
    // 0 and any other value its hash plus 1, to keep a null apart from an empty text. Values are
    // hashed as text, so an integer 5 on one side and a text "5" on the other agree.
    digest = digest * 1000003u ^ (value.isNull() ? 0u : qHash(value.toString()) + 1u);
}

// The raw loop reads each column by its storage class into a QVariant, the
// form the program works with (a yes/no column as a truth value, as the
// layer gives it); the digest of the values, and their number in `read`.
size_t rawReadAll(sqlite3* raw, long& read)
{
    size_t digest = 0;
    // Started again on each call, so after many passes the caller holds the count of the last one,
    // not a sum.
    read = 0;
    sqlite3_stmt* stmt = benchprogram::prepareRaw(raw, kSelect);
    const int columns = sqlite3_column_count(stmt);
    // Worked out once, before the rows: SQLite stores a yes/no value as a plain integer, so only
    // the declared type tells it from a number. The declared type is null for a column that is an
    // expression, hence the test before the comparison.
    std::vector<bool> yesNo;
    for (int c = 0; c < columns; ++c) {
        const char* type = sqlite3_column_decltype(stmt, c);
        yesNo.push_back(type && sqlite3_stricmp(type, "YESNO") == 0);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            QVariant v;
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                // The distinction reaches the digest: a truth value folds as "true" or "false", a
                // number as its digits.
                if (yesNo[size_t(c)])
                    v = sqlite3_column_int64(stmt, c) != 0;
                else
                    v = qlonglong(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                v = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_TEXT:
                v = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
                break;
            // A NULL leaves v invalid, which fold counts as null.
            default:
                break;
            }
            fold(digest, v);
            ++read;
        }
    }
    sqlite3_finalize(stmt);
    return digest;
}

size_t layerReadAll(jet::Database& db, long& read)
{
    size_t digest = 0;
    read = 0;
    auto rs = db.OpenRecordset(kSelect);
    // Rows outside and fields inside, the same walk as rawReadAll; another order would give
    // another digest for equal data.
    for (; !rs->EOF_(); rs->MoveNext())
        for (const jet::FieldPtr& field : rs->Fields()) {
            fold(digest, field->Value());
            ++read;
        }
    rs->Close();
    return digest;
}

// A full read is every field of every row, Mem_ID and the 98 others; and
// the same values as the other side reads now (the edit benchmarks change
// rows between runs).
void checkRead(benchmark::State& state, long read, size_t digest, size_t otherDigest)
{
    // The 1 added is Mem_ID. kColumns has 97 entries, so a full read is 10,000 x 98 = 980,000
    // values.
    if (read != long(kMembers) * long(std::size(kColumns) + 1))
        state.SkipWithError("the read did not give every field of every row");
    else if (digest != otherDigest)
        state.SkipWithError("the raw loop and the recordset read other values");
}

void BM_RawReadAll(benchmark::State& state)
{
    sqlite3* raw = sample().open();
    long read = 0;
    size_t digest = 0;
    // Each pass overwrites read and digest, so the check below judges the last pass.
    benchprogram::timePasses(state, [&] { digest = rawReadAll(raw, read); });
    sqlite3_close(raw);
    auto db = jet::OpenDatabase(sample().path);
    long layerRead = 0;
    // The comparison read runs after the timing. Its own count is not looked at, since a short
    // read on that side would already give a different digest.
    checkRead(state, read, digest, layerReadAll(*db, layerRead));
    db->Close();
}
TIMED_BENCHMARK(BM_RawReadAll, 20);

void BM_DaoReadAll(benchmark::State& state)
{
    auto db = jet::OpenDatabase(sample().path);
    long read = 0;
    size_t digest = 0;
    // The database is opened once outside the timing, but each pass opens, walks and closes its
    // own recordset.
    benchprogram::timePasses(state, [&] { digest = layerReadAll(*db, read); });
    db->Close();
    sqlite3* raw = sample().open();
    long rawRead = 0;
    checkRead(state, read, digest, rawReadAll(raw, rawRead));
    sqlite3_close(raw);
}
TIMED_BENCHMARK(BM_DaoReadAll, 20);

void BM_DaoFindFirst(benchmark::State& state)
{
    auto db = jet::OpenDatabase(sample().path);
    auto rs = db->OpenRecordset(kSelect);
    int n = 0;
    benchprogram::timePasses(state, [&] {
        // Runs through the keys 1 to 10,000 and then starts at 1 again. The recordset is sorted by
        // name, so successive keys lie far apart in it.
        n = n % kMembers + 1;
        rs->FindFirst(QStringLiteral("Mem_ID = %1").arg(n));
        benchmark::DoNotOptimize(rs->NoMatch());
    });
    db->Close();
}
TIMED_BENCHMARK(BM_DaoFindFirst, 20000)->Unit(benchmark::kMicrosecond);

// Whether the member's row holds what an edit wrote, read back through
// SQLite.
void checkEdited(benchmark::State& state, qint64 memId, const QString& last)
{
    // A connection of its own, so the check sees only what the edit has committed.
    sqlite3* raw = editedSample().open();
    // Joining with || gives NULL if any part is NULL, so a missing field fails the comparison just
    // as a missing row does.
    sqlite3_stmt* stmt = benchprogram::prepareRaw(
        raw, "SELECT Last || '|' || First || '|' || City || '|' || Phone || '|' || Email FROM Members WHERE Mem_ID = ?");
    sqlite3_bind_int64(stmt, 1, memId);
    const QString row = sqlite3_step(stmt) == SQLITE_ROW
        ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
        : QString();
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    if (row != last + QStringLiteral("|Anna|Portside|555-010-9999|edited@example.org"))
        state.SkipWithError(qPrintable(QStringLiteral("member %1 holds %2").arg(memId).arg(row)));
}

void BM_RawUpdateByKey(benchmark::State& state)
{
    sqlite3* raw = editedSample().open();
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(raw,
        "UPDATE Members SET Last = ?, First = ?, City = ?, Phone = ?, Email = ? WHERE Mem_ID = ?", -1,
        &update, nullptr);
    int n = 0;
    benchprogram::timePasses(state, [&] {
        n = n % kMembers + 1;
        // A transaction for each edit, so every pass pays for its commit, to match BeginTrans and
        // CommitTrans in BM_DaoEdit.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        const QByteArray last = "Edited" + QByteArray::number(n);
        // Copied because last ends with the pass; the literals below outlive the statement and can
        // be bound without a copy.
        sqlite3_bind_text(update, 1, last.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, "Anna", -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 3, "Portside", -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 4, "555-010-9999", -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 5, "edited@example.org", -1, SQLITE_STATIC);
        sqlite3_bind_int(update, 6, n);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(update);
    sqlite3_close(raw);
    checkEdited(state, n, QStringLiteral("Edited%1").arg(n));
}
TIMED_BENCHMARK(BM_RawUpdateByKey, 500)->Unit(benchmark::kMicrosecond);

void BM_DaoEdit(benchmark::State& state)
{
    auto db = jet::OpenDatabase(editedSample().path);
    auto rs = db->OpenRecordset(kSelect);
    auto& workspace = jet::DBEngine::Workspaces(0);
    int n = 0;
    benchprogram::timePasses(state, [&] {
        // Positions count from 0, unlike the keys in BM_RawUpdateByKey: the first pass edits
        // position 1, and after 9,999 comes 0.
        n = (n + 1) % kMembers;
        rs->setAbsolutePosition(n);
        workspace.BeginTrans();
        rs->Edit();
        rs->Fields(QStringLiteral("Last")) = QStringLiteral("Edited%1").arg(n);
        rs->Fields(QStringLiteral("First")) = QStringLiteral("Anna");
        rs->Fields(QStringLiteral("City")) = QStringLiteral("Portside");
        rs->Fields(QStringLiteral("Phone")) = QStringLiteral("555-010-9999");
        rs->Fields(QStringLiteral("Email")) = QStringLiteral("edited@example.org");
        rs->Update();
        workspace.CommitTrans();
    });
    // n is a position in name order, not a key, so the edited member's Mem_ID is taken from the
    // current record, and before the database closes.
    const qint64 memId = rs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
    db->Close();
    checkEdited(state, memId, QStringLiteral("Edited%1").arg(n));
}
TIMED_BENCHMARK(BM_DaoEdit, 500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Kept alive for the whole run. The static samples outlive it, and their folders are removed
    // only after main returns.
    QCoreApplication app(argc, argv);
    const int code = benchprogram::runBenchmarks(argc, argv);
    return code;
}
