// Feeds arbitrary text to the SQL translator and the stored-query shaper.
// Anything but kb::Error is a fault; so is translated SQL that SQLite reads
// as more than the statement it was given.
#include "platform/Error.h"
#include "platform/jet/JetSql.h"

#include <cstdint>
#include <cstdlib>
#include <sqlite3.h>

namespace {

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        jet::registerJetFunctions(d);
        sqlite3_exec(d, "CREATE TABLE Members (Mem_ID, Cert, Last, First); CREATE TABLE T (A, B)", nullptr,
            nullptr, nullptr);
        return d;
    }();
    return db;
}

void checkOneStatement(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(database(), utf8.constData(), int(utf8.size()), &stmt, &tail) == SQLITE_OK) {
        const bool rest = tail && *tail;
        sqlite3_finalize(stmt);
        if (rest)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const QString& sql : jet::translateSqlStatements(text))
            checkOneStatement(sql);
    } catch (const kb::Error&) {
    }
    try {
        jet::normalizeQuerySql(text);
    } catch (const kb::Error&) {
    }
    return 0;
}
