// The member grids' raw work: member rows stepped once straight through
// SQLite, only the columns a grid opens, each found once, their values made
// into the texts the grid shows, written into a plain table model
// (`TextTable`, checked against the program's grid by `firstDifference`).
#pragma once

#include "bench/GridTexts.h"
#include "bench/RawSqlite.h"
#include "core/TextHelpers.h"
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QStringList>
#include <sqlite3.h>
#include <vector>

namespace benchprogram {

// The columns every member grid opens besides its own (Mem_ID, squadron,
// name, certificate, tag).
inline QStringList fixedMemberColumns()
{
    return {QStringLiteral("Mem_ID"), QStringLiteral("Squadron"), QStringLiteral("Last"), QStringLiteral("First"),
        QStringLiteral("Cert"), QStringLiteral("MemTypeStat"), QStringLiteral("Tag")};
}

// A statement over the named member columns of a selection ("FROM Members
// ORDER BY Last, First" unless given, in the SQL SQLite runs), as a grid
// opens it, with whether each column is yes/no. A raw fill finds the places
// of its columns once (`column`) and reads each cell by its place. In a
// selection that joins other tables, `members` names the members' table
// (its alias), and a column of another table is named with its own
// ("u.[Note]").
struct RawMemberRows {
    sqlite3_stmt* stmt = nullptr;
    QStringList names;
    std::vector<bool> yesNo;

    RawMemberRows(sqlite3* db, const QStringList& columns,
        const QString& fromOn = QStringLiteral("FROM Members ORDER BY Last, First"), const QString& members = {})
        : names(columns)
    {
        names.removeDuplicates();
        const QString prefix = members.isEmpty() ? QString() : members + u'.';
        QStringList selected;
        for (const QString& name : names)
            selected << (name.contains(u'.') ? name : prefix + name);
        stmt = prepareRaw(db,
            QStringLiteral("SELECT %1, %2rowid %3").arg(selected.join(QStringLiteral(", ")), prefix, fromOn));
        for (int i = 0; i < names.size(); ++i) {
            const char* type = sqlite3_column_decltype(stmt, i);
            yesNo.push_back(type && sqlite3_stricmp(type, "YESNO") == 0);
        }
    }
    ~RawMemberRows() { sqlite3_finalize(stmt); }
    RawMemberRows(const RawMemberRows&) = delete;
    RawMemberRows& operator=(const RawMemberRows&) = delete;

    // The place of a named column in the statement.
    int column(const QString& name) const { return int(names.indexOf(name)); }

    bool next() { return sqlite3_step(stmt) == SQLITE_ROW; }

    // The value as the grids read it: text without its blanks, numbers as
    // digits, yes/no as "true" or "false"; empty for NULL.
    QString text(int i) const
    {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            if (yesNo[size_t(i)])
                return sqlite3_column_int64(stmt, i) != 0 ? QStringLiteral("true") : QStringLiteral("false");
            return QString::number(sqlite3_column_int64(stmt, i));
        default:
            return kb::TrimBlanks(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i)));
        }
    }
    qint64 number(int i) const { return sqlite3_column_int64(stmt, i); }
};

// The places of the fixed member columns in a statement, found once, and
// columns 0 to 4 of a member grid's row: Mem_ID, the squadron's name,
// "Last, First", the certificate (lower case for a cadet) and the tag.
struct FixedMemberColumns {
    int id, squadron, last, first, cert, memType, tag;

    explicit FixedMemberColumns(const RawMemberRows& rows)
        : id(rows.column(QStringLiteral("Mem_ID")))
        , squadron(rows.column(QStringLiteral("Squadron")))
        , last(rows.column(QStringLiteral("Last")))
        , first(rows.column(QStringLiteral("First")))
        , cert(rows.column(QStringLiteral("Cert")))
        , memType(rows.column(QStringLiteral("MemTypeStat")))
        , tag(rows.column(QStringLiteral("Tag")))
    {
    }

    void fill(const RawMemberRows& rows, TextTable& table, int r, const QHash<long, QString>& squadrons) const
    {
        table.setText(r, 0, QString::number(rows.number(id)));
        table.setText(r, 1, squadrons.value(rows.text(squadron).toLong()));
        table.setText(r, 2, rows.text(last) + QStringLiteral(", ") + rows.text(first));
        const QString certificate = rows.text(cert);
        table.setText(r, 3, rows.text(memType) == QLatin1String("ST10") ? certificate.toLower() : certificate);
        table.setText(r, 4, rows.number(tag) != 0 ? QStringLiteral("*") : QString());
    }
};

// The squadrons' names by number from the reference database, the first
// of a number kept, as the member grids read them when they load.
inline QHash<long, QString> rawSquadronNames(sqlite3* db)
{
    QHash<long, QString> names;
    sqlite3_stmt* stmt
        = prepareRaw(db, "SELECT Squad_No, Squad_Name FROM AllSquadrons ORDER BY Squad_District, Squad_Name");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const long number = long(sqlite3_column_int64(stmt, 0));
        if (!names.contains(number))
            names.insert(number, kb::TrimBlanks(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))));
    }
    sqlite3_finalize(stmt);
    return names;
}

inline QHash<long, QString> rawSquadronNames(const QString& referencePath)
{
    sqlite3* db = openRaw(referencePath);
    QHash<long, QString> names = rawSquadronNames(db);
    sqlite3_close(db);
    return names;
}

// The widest text of each column, as a grid keeps it while it fills, and
// the column widths set from them when it is done.
struct ColumnWidths {
    std::vector<QString> widest;
    explicit ColumnWidths(int columns)
        : widest(size_t(columns))
    {
    }
    void test(const QString& text, int c)
    {
        if (text.size() > widest[size_t(c)].size())
            widest[size_t(c)] = text + u'O';
    }
    void apply(TextTable& table) const
    {
        const QFontMetrics metrics(QApplication::font());
        for (int c = 0; c < int(widest.size()); ++c)
            table.setColumnWidth(c, metrics.horizontalAdvance(widest[size_t(c)]));
    }
};

} // namespace benchprogram
