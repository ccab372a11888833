// Feeds arbitrary text to the criteria parser. Anything but kb::Error is a
// fault; so is an expression that SQLite reads as reaching beyond a WHERE.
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
        sqlite3_exec(d, "CREATE TABLE Members (Mem_ID, Cert, Last, First)", nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QByteArray sql
            = ("SELECT * FROM Members WHERE (" + jet::translateCriteria(text) + ")").toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(database(), sql.constData(), int(sql.size()), &stmt, &tail) == SQLITE_OK) {
            const bool rest = tail && *tail;
            sqlite3_finalize(stmt);
            if (rest)
                std::abort();
        }
    } catch (const kb::Error&) {
    }
    return 0;
}
