// A raw SQLite connection opened as the database layer opens its own: the
// same page cache and the layer's text collation and functions, so that a
// raw side measures SQLite's own work, not a smaller cache re-reading pages
// or a sort the layer's index makes unneeded.
#pragma once

#include "platform/jet/JetSql.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace benchprogram {

inline sqlite3* openRaw(const QString& path, bool writable = false)
{
    sqlite3* db = nullptr;
    // One thread per connection, as the layer opens them.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
        (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    jet::registerJetFunctions(db);
    return db;
}

// A statement of a raw side. One that does not prepare stops the run: a raw
// side that silently does nothing would flatter nobody but the ratio.
inline sqlite3_stmt* prepareRaw(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s\n  in: %s", sqlite3_errmsg(db), sql);
    return stmt;
}

inline sqlite3_stmt* prepareRaw(sqlite3* db, const QString& sql)
{
    return prepareRaw(db, sql.toUtf8().constData());
}

} // namespace benchprogram
