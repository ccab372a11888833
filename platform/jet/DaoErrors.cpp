/*
 * Turns SQLite failures and the data layer's own refusals into kb::Error exceptions with the
 * engine's numbers and texts. A failed SQLite call enters through raiseSqlite, which collects the
 * code and message from the connection, and raiseFromMessage then picks the number by testing from
 * the most specific case to the most general. The other helpers raise one fixed error for a state
 * their callers have detected. Everything ends in raise, so control leaves by exception and no
 * helper returns after reporting.
 */
#include "platform/Error.h"
#include "platform/jet/DaoCore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace jet {

void throwItemNotFound(const QString&)
{
    detail::raise(3265, QStringLiteral("Item not found in this collection."));
}

namespace detail {

namespace {

const QString kSource = QStringLiteral("DAO");

// What SQLite says in its message, turned into the engine's error.
[[noreturn]] void raiseFromMessage(int rc, const QString& message, const QString& sql)
{
    // Triggers report through RAISE with a text of the form kb, number, bar, table.
    // "kb3200|Orders" yields 3200 and "Orders"; "kb3163|" yields 3163 and an empty table. This
    // must be tested before the result codes, because a trigger's abort is also a constraint
    // failure and would otherwise end as 3317.
    static const QRegularExpression related(QStringLiteral("^kb(\\d+)\\|(.*)$"));
    if (const auto m = related.match(message); m.hasMatch()) {
        const long number = m.captured(1).toLong();
        const QString table = m.captured(2);
        if (number == 3163)
            raiseTooLong();
        if (number == 3200)
            raise(3200,
                QStringLiteral(
                    "The record cannot be deleted or changed because table '%1' includes related records.")
                    .arg(table));
        raise(3201,
            QStringLiteral(
                "You cannot add or change a record because a related record is required in table '%1'.")
                .arg(table));
    }
    // An extended code keeps its primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xff gives 19, SQLITE_CONSTRAINT. The tests on rc need the full code, those on
    // primary accept the whole family.
    const int primary = rc & 0xff;
    // SQLite ends the message of a failed check with the constraint's name, which tells the size
    // check from other checks. Those fall through to 3317.
    if (rc == SQLITE_CONSTRAINT_CHECK && message.endsWith(QLatin1String(kSizeCheck)))
        raiseTooLong();
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        raise(3022,
            QStringLiteral(
                "The changes you requested to the table were not successful because they would create "
                "duplicate values in the index, primary key, or relationship."));
    if (rc == SQLITE_CONSTRAINT_NOTNULL) {
        // The message ends in table and column, so "NOT NULL constraint failed: Orders.Customer"
        // gives "Customer".
        const QString field = message.section(QLatin1Char('.'), -1);
        raise(3314,
            QStringLiteral(
                "The field '%1' cannot contain a Null value because the Required property for this field "
                "is set to True.")
                .arg(field));
    }
    // Catches the constraint failures not singled out above, so it has to stay below them.
    if (primary == SQLITE_CONSTRAINT)
        raise(3317,
            QStringLiteral("One or more values are prohibited by the validation rule set for the table."));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        raise(3218, QStringLiteral("Could not update; currently locked."));
    if (primary == SQLITE_READONLY)
        raise(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        raise(3049,
            QStringLiteral(
                "Cannot open database. It may not be a database that your application recognizes, or the "
                "file may be corrupt."));
    if (primary == SQLITE_FULL || primary == SQLITE_NOMEM)
        raise(3035, QStringLiteral("System resource exceeded."));
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
        raise(3043, QStringLiteral("Disk or network error."));
    // These messages arrive with the plain SQLITE_ERROR code, so the text tests from here on must
    // come before the SQLITE_ERROR case, which would report them all as syntax errors.
    if (message.startsWith(QLatin1String("no such table: "))
        || message.startsWith(QLatin1String("no such view: "))) {
        // Skips the colon and the space after it: "no such table: main.Orders" becomes
        // "main.Orders", and then "Orders" without the schema prefix.
        QString name = message.mid(message.indexOf(QLatin1Char(':')) + 2);
        if (name.startsWith(QLatin1String("main.")))
            name = name.mid(5);
        raiseNoInput(name);
    }
    // The engine takes a name it cannot resolve for a parameter without a value, hence this text.
    // SQLite stops at the first unknown column, so the count is fixed at 1.
    if (message.startsWith(QLatin1String("no such column: ")))
        raise(3061, QStringLiteral("Too few parameters. Expected 1."));
    // A field two tables of the FROM clause hold, named without its table,
    // or any field of a table named twice without another name.
    if (message.startsWith(QLatin1String("ambiguous column name: ")))
        raise(3079,
            QStringLiteral("The specified field '%1' could refer to more than one table listed in the FROM "
                           "clause of your SQL statement.")
                .arg(message.mid(23)));
    if (message.startsWith(QLatin1String("no such function: ")))
        raise(3085, QStringLiteral("Undefined function '%1' in expression.").arg(message.mid(18)));
    // The name is the second word of the message: "table Orders already exists" gives "Orders".
    if (message.contains(QLatin1String("already exists")))
        raise(
            3010, QStringLiteral("Table '%1' already exists.").arg(message.section(QLatin1Char(' '), 1, 1)));
    // Without the statement's text, SQLite's own message takes its place in the description.
    if (primary == SQLITE_ERROR || primary == SQLITE_RANGE || primary == SQLITE_MISMATCH)
        raise(3075,
            QStringLiteral("Syntax error in query expression '%1'.").arg(sql.isEmpty() ? message : sql));
    raise(3000, QStringLiteral("Reserved error (%1); %2").arg(rc).arg(message));
}

} // namespace

void raise(long number, const QString& description)
{
    throw kb::Error(number, description, kSource);
}

void raiseNoCurrentRecord()
{
    raise(3021, QStringLiteral("No current record."));
}

void raiseNoEdit()
{
    raise(3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

void raiseDeleted()
{
    raise(3167, QStringLiteral("Record is deleted."));
}

void raiseClosed()
{
    raise(3420, QStringLiteral("Object invalid or no longer set."));
}

// Shared by the trigger's marker and the named size check, so a text that is too long gives the
// same 3163 whichever of them refused it.
void raiseTooLong()
{
    raise(3163,
        QStringLiteral("The field is too small to accept the amount of data you attempted to add. Try "
                       "inserting or pasting less data."));
}

void raiseNoInput(const QString& name)
{
    raise(3078,
        QStringLiteral(
            "The Microsoft Jet database engine cannot find the input table or query '%1'. Make sure it "
            "exists and that its name is spelled correctly.")
            .arg(name));
}

// Same number as a corrupt file reported by SQLite, but with the path in the text.
void raiseNotDatabase(const QString& path)
{
    raise(3049,
        QStringLiteral(
            "Cannot open database '%1'. It may not be a database that your application recognizes, or "
            "the file may be corrupt.")
            .arg(path));
}

// Tests the folder only; the file itself may be missing. The error names the folder, not the file,
// and a relative path is resolved against the current directory.
void requireFolderOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        raise(3044,
            QStringLiteral(
                "'%1' is not a valid path. Make sure that the path name is spelled correctly and that you "
                "are connected to the server on which the file resides.")
                .arg(info.absolutePath()));
}

// Call this right after the failure: the connection remembers only its latest result, and another
// call on it would replace the code and message. Without a connection, the text is SQLite's
// general one for rc.
void raiseSqlite(sqlite3* db, int rc, const QString& sql)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message
        = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // If the connection holds no error of its own, the caller's rc still decides the case.
    raiseFromMessage(extended ? extended : rc, message, sql);
}

} // namespace detail
} // namespace jet
