/*
 * Runs translated Jet SQL on a real SQLite file and turns the results into strings that a test can
 * compare. Jet text enters at run(), which translates it and hands each resulting statement to
 * raw(), where SQLite prepares it, binds values and steps through the rows. SQL that SQLite
 * refuses fails the test there, while an exception from the translation passes to the caller,
 * where errorOf() can turn it into a number. columns() reads the declared types back through
 * raw(), and schema() wraps that as the look-up the translator takes. makeSquadron() fills a
 * database by the same path.
 */
#pragma once

#include "platform/Error.h"
#include "platform/jet/JetSql.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace QString
// lives in. Without it a failed comparison would not show the text plainly.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The rows stand unquoted: the rows 1|a and 2|b print as {1|a, 2|b}.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

// A database file with the Jet functions registered, on which translated
// SQL runs. Rows come back as "a|b|c" texts (Null as "NULL").
class JetSqlDb {
public:
    JetSqlDb()
    {
        // SQLite takes file names as UTF-8, whatever the platform's own encoding is.
        const QByteArray path = dir_.filePath(QStringLiteral("test.mdb")).toUtf8();
        EXPECT_EQ(sqlite3_open(path.constData(), &db_), SQLITE_OK);
        // SQLite keeps functions per connection, so they are registered on this one before any
        // translated SQL runs on it.
        jet::registerJetFunctions(db_);
        // The tests need no durability; this keeps them quick.
        sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    // The body runs before the members are destroyed, so the file is closed by the time dir_
    // removes its directory.
    ~JetSqlDb() { sqlite3_close(db_); }
    // A copy would close the same connection a second time.
    JetSqlDb(const JetSqlDb&) = delete;
    JetSqlDb& operator=(const JetSqlDb&) = delete;

    // The connection stays owned by this object; callers must not close it.
    sqlite3* handle() const { return db_; }

    // Runs Jet SQL; returns the rows of its last statement.
    QStringList run(const QString& jetSql, const jet::SchemaLookup& schema = {})
    {
        // Overwritten by each statement, so the rows of an earlier SELECT are lost when another
        // statement follows, and a last statement without rows gives an empty list.
        QStringList rows;
        for (const QString& sql : jet::translateSqlStatements(jetSql, schema))
            rows = raw(sql);
        return rows;
    }

    // Runs SQLite SQL as it stands; a failure fails the test with its text.
    QStringList raw(const QString& sql, const QVariantList& values = {})
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << "\n  in: " << sql.toStdString();
            return {};
        }
        // SQLite counts parameters from 1, the list from 0: values[0] goes to parameter 1.
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toString().toUtf8();
            if (values[i].isNull())
                sqlite3_bind_null(stmt, i + 1);
            else
                sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        QStringList rows;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // A null pointer is an SQL Null; an empty text comes back as an empty cell, so the
                // two stay apart.
                cells << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            rows << cells.join(u'|');
        }
        // The loop ends on a failure as well as after the last row; only SQLITE_DONE means that
        // all rows were read.
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sqlite3_errmsg(db_) << "\n  in: " << sql.toStdString();
        // Needed on the failing path too, since sqlite3_close() refuses to close a connection with
        // open statements.
        sqlite3_finalize(stmt);
        return rows;
    }

    // The columns of a table as the file declares them.
    std::vector<jet::ColumnInfo> columns(const QString& table)
    {
        std::vector<jet::ColumnInfo> out;
        for (const QString& row :
            raw(QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(table))) {
            // A column declared without a type still gives two cells, the second empty. An unknown
            // table gives no rows and so an empty vector.
            const QStringList cells = row.split(u'|');
            out.push_back({cells[0], cells[1]});
        }
        return out;
    }

    jet::SchemaLookup schema()
    {
        // The database is asked at each call, so tables made later are seen. The look-up holds a
        // bare pointer to this object and must not outlive it.
        return [this](const QString& table) { return columns(table); };
    }

private:
    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;
};

// The error number a call throws, 0 when it throws none.
template<typename F> long errorOf(F&& f)
{
    // Only kb::Error is turned into a number; other exceptions pass through and fail the test.
    try {
        f();
    } catch (const kb::Error& e) {
        return e.Number();
    }
    return 0;
}

// A small squadron: members with mixed case, trailing blanks and Nulls,
// their user fields and their committee posts, made with Jet's own DDL.
inline void makeSquadron(JetSqlDb& db)
{
    // Tables come before the rows that fill them. Members 2 and 4 have no user fields, member 3
    // has a row with a Null Skype, and member 1 holds two posts, which gives joins both missing
    // and repeated matches.
    const char* const statements[] = {
        "CREATE TABLE Members (Mem_ID LONG CONSTRAINT PrimaryKey PRIMARY KEY, Cert TEXT(8), Last TEXT(30), "
        "First TEXT(30), MemTypeStat TEXT(4), OtherMember TEXT(10), Squadron TEXT(6), Birthday TEXT(8), "
        "Tag YESNO, BDUchange BIT, Transfer TEXT(4), LastBDU TEXT(8), Rank TEXT(10), SquadRank TEXT(10), "
        "Dues CURRENCY, Joined DATETIME)",
        "CREATE TABLE Userfields (Mem_ID LONG PRIMARY KEY, Skype TEXT(20))",
        "CREATE TABLE MemberCom (Mem_ID LONG, Department TEXT(1), Committee TEXT(3), Position TEXT(1), "
        "SDN TEXT(1), NewOD YESNO, Sqd_No LONG)",
        "CREATE TABLE CommDesc (Com_Code TEXT(3), Com_Title TEXT(40), Level_S YESNO)",
        "CREATE TABLE CommDept (Dep_Code TEXT(1), Dep_Title TEXT(20))",
        "CREATE TABLE CommPos (Pos_Code TEXT(1), Pos_Title TEXT(20))",
        "CREATE TABLE MeritMarks (Mem_ID LONG, MM_Squadron TEXT(40), MM_Prec TEXT(1))",
        "INSERT INTO Members VALUES (1, 'A100', 'Smith', 'John', 'AC01', NULL, '123', '19600105', True, "
        "False, '0', NULL, 'Lt', NULL, 25.5, #1/5/2020#)",
        "INSERT INTO Members VALUES (2, 'a200', 'smith ', 'Anne', 'WC02', NULL, '123', '19900310', False, "
        "True, NULL, NULL, 'Cdr', NULL, 30, #3/1/2021#)",
        "INSERT INTO Members VALUES (3, 'B300', 'Brown', 'Zed', 'ST01', NULL, '456', NULL, Yes, On, NULL, "
        "NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO Members VALUES (4, NULL, 'Adams', 'Amy', 'AP01', 'X9', '123', '20100101', No, Off, '0', "
        "NULL, NULL, NULL, 10, #12/31/2022 10:30:00 PM#)",
        "INSERT INTO Userfields VALUES (1, 'js')",
        "INSERT INTO Userfields (Mem_ID) VALUES (3)",
        "INSERT INTO MemberCom VALUES (1, '1', '1AB', 'C', 'S', False, 123)",
        "INSERT INTO MemberCom VALUES (2, '2', '2CD', 'M', 'D', False, 0)",
        "INSERT INTO MemberCom VALUES (1, '2', '2CD', 'C', 'S', True, 123)",
        "INSERT INTO CommDesc VALUES ('1AB', 'Boating', True)",
        "INSERT INTO CommDesc VALUES ('2CD', 'Cooking', False)",
        "INSERT INTO CommDept VALUES ('1', 'Admin')",
        "INSERT INTO CommDept VALUES ('2', 'Education')",
        "INSERT INTO CommPos VALUES ('C', 'Chair')",
        "INSERT INTO CommPos VALUES ('M', 'Member')",
        "INSERT INTO MeritMarks VALUES (1, 'Sq One', 'A')",
        "INSERT INTO MeritMarks VALUES (3, 'Sq Two', 'B')",
    };
    // One at a time through the translator, so the spellings True, Yes and On and the # dates are
    // put to the test as well.
    for (const char* sql : statements)
        db.run(QString::fromUtf8(sql));
}
