// Building Tabulo's enhanced members table over the 10,000-member sample,
// against the raw SQLite C API reading the same join and inserting the
// converted rows, with the indexes the build mirrors, in one transaction.
// Tabulo should take at most three times as long.
#include "bench/RawSqlite.h"
#include "bench/TabuloSample.h"
#include "platform/jet/JetSql.h"

#include <QDate>
#include <sqlite3.h>

namespace {

const QStringList& dateColumns()
{
    static const QStringList names = {"CertDate", "Birthday", "Wedding", "LastBDU", "LastHQ", "ID_001", "IDEXPR",
        "VSC_01ED_ACH", "ED_PRO"};
    return names;
}

void EnhancedMembersBuild(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample;
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    for (auto _ : state) {
        if (!workspace.EnsureDatabaseOpen()) {
            state.SkipWithError("cannot open the sample");
            return;
        }
        workspace.DeleteEnhancedRelations();
        workspace.DeleteEnhancedTable();
        if (!workspace.OpenJoinRecordset() || !workspace.RebuildEnhancedMembers()) {
            state.SkipWithError("the build failed");
            return;
        }
    }
}
BENCHMARK(EnhancedMembersBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

long rowCount(sqlite3* db, const char* from)
{
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, QByteArray("SELECT Count(*) FROM ").append(from).constData(), -1, &count, nullptr);
    const long rows = sqlite3_step(count) == SQLITE_ROW ? long(sqlite3_column_int64(count, 0)) : -1;
    sqlite3_finalize(count);
    return rows;
}

void RawSqliteBuild(benchmark::State& state)
{
    sqlite3* db = benchprogram::openRaw(benchprogram::sampleFile(), true);
    for (auto _ : state) {
        sqlite3_exec(db, "DROP TABLE IF EXISTS RawEnhanced", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID", -1,
            &read, nullptr);
        const int columns = sqlite3_column_count(read);
        QStringList names;
        std::vector<bool> isDate;
        std::vector<int> kept;
        for (int i = 0; i < columns; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(read, i));
            if (names.contains(name, Qt::CaseInsensitive))
                continue;
            names << name;
            kept.push_back(i);
            isDate.push_back(dateColumns().contains(name, Qt::CaseInsensitive));
        }
        const QString create = QStringLiteral("CREATE TABLE RawEnhanced (\"%1\")").arg(names.join(QStringLiteral("\", \"")));
        sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
        // Members' indexes, as the build mirrors them (its key, the
        // certificate and the name, the texts in the layer's collation).
        sqlite3_exec(db,
            "CREATE UNIQUE INDEX RawEnhancedKey ON RawEnhanced (Mem_ID); "
            "CREATE INDEX RawEnhancedCert ON RawEnhanced (Cert COLLATE JETTEXT); "
            "CREATE INDEX RawEnhancedName ON RawEnhanced (Last COLLATE JETTEXT, First COLLATE JETTEXT)",
            nullptr, nullptr, nullptr);
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO RawEnhanced VALUES (%1)").arg(marks.join(u',')).toUtf8().constData(),
            -1, &insert, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (size_t k = 0; k < kept.size(); ++k) {
                const int i = kept[k];
                if (sqlite3_column_type(read, i) == SQLITE_NULL) {
                    sqlite3_bind_null(insert, int(k) + 1);
                    continue;
                }
                QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, i)));
                if (isDate[k]) {
                    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
                    if (!date.isValid()) {
                        sqlite3_bind_null(insert, int(k) + 1);
                        continue;
                    }
                    text = date.toString(Qt::ISODate);
                }
                const QByteArray bytes = text.toUtf8();
                sqlite3_bind_text(insert, int(k) + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(read);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    if (rowCount(db, "RawEnhanced") != rowCount(db, "Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID"))
        state.SkipWithError("the raw build did not write every member");
    sqlite3_close(db);
}
BENCHMARK(RawSqliteBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv);
}
