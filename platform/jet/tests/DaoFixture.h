#pragma once

#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"
#include "testsupport/KbTest.h"

#include <functional>
#include <sqlite3.h>

namespace daotest {

// Runs a statement and gives the engine's error number (0 when it ran).
inline long errorOf(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const kb::Error& e) {
        return e.Number();
    }
    return 0;
}

// A unit database with a few members and their user fields, made with the
// layer's own SQL, in a fresh home folder per test.
class DaoTest : public kbtest::TempHomeTest {
protected:
    QString dbPath() const { return path(QStringLiteral("unit.mdb")); }

    jet::DatabasePtr makeDatabase()
    {
        auto db = jet::CreateDatabase(dbPath());
        db->Execute(
            QStringLiteral("CREATE TABLE Members (Mem_ID COUNTER PRIMARY KEY, Cert TEXT(7), Last TEXT(20), "
                           "First TEXT(20), Tag YESNO, Joined DATETIME, Dues CURRENCY, Notes MEMO)"));
        db->Execute(QStringLiteral(
            "CREATE TABLE UserFields (Mem_ID LONG PRIMARY KEY, Boat TEXT(30), Rank TEXT(10))"));
        const char* rows[][3] = {{"A000001", "Smith", "Anna"}, {"A000002", "Jones", "Bert"},
            {"A000003", "Brown", "Cora"}, {"A000004", "Adams", "Dirk"}};
        for (const auto& row : rows)
            db->Execute(QStringLiteral(
                "INSERT INTO Members (Cert, Last, First, Tag) VALUES ('%1', '%2', '%3', False)")
                            .arg(QLatin1String(row[0]), QLatin1String(row[1]), QLatin1String(row[2])));
        db->Execute(
            QStringLiteral("INSERT INTO UserFields (Mem_ID, Boat, Rank) SELECT Mem_ID, 'Boat ' & Last, 'R' "
                           "FROM Members"));
        return db;
    }

    // The first column of a statement's first row as another program on the
    // file reads it (one given the layer's collation and functions); empty
    // without a row.
    QString outsideText(const char* sql) const
    {
        sqlite3* outside = nullptr;
        sqlite3_open(dbPath().toUtf8().constData(), &outside);
        jet::registerJetFunctions(outside);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(outside, sql, -1, &stmt, nullptr);
        QString text;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(outside);
        return text;
    }

    // The values of one field over a whole recordset, in its order.
    static QStringList column(const jet::RecordsetPtr& rs, const QString& field)
    {
        QStringList values;
        if (rs->RecordCount() == 0)
            return values;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            values << rs->Fields(field).Value().toString();
        return values;
    }
};

} // namespace daotest
