// The member grids' raw work: member rows stepped straight through SQLite,
// only the columns a grid opens, their values made into the texts the grid
// shows, written into a FlexGrid; and the check that a raw grid shows what
// the program's grid shows, cell by cell.
#pragma once

#include "bench/RawSqlite.h"
#include "core/TextHelpers.h"
#include "platform/ui/FlexGrid.h"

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
// opens it, with each column's place by name and whether it is yes/no.
struct RawMemberRows {
    sqlite3_stmt* stmt = nullptr;
    QHash<QString, int> at;
    std::vector<bool> yesNo;

    RawMemberRows(sqlite3* db, const QStringList& columns,
        const QString& fromOn = QStringLiteral("FROM Members ORDER BY Last, First"))
    {
        QStringList distinct = columns;
        distinct.removeDuplicates();
        stmt = prepareRaw(db, QStringLiteral("SELECT %1, rowid %2").arg(distinct.join(QStringLiteral(", ")), fromOn));
        for (int i = 0; i < distinct.size(); ++i) {
            at.insert(distinct[i], i);
            const char* type = sqlite3_column_decltype(stmt, i);
            yesNo.push_back(type && sqlite3_stricmp(type, "YESNO") == 0);
        }
    }
    ~RawMemberRows() { sqlite3_finalize(stmt); }
    RawMemberRows(const RawMemberRows&) = delete;
    RawMemberRows& operator=(const RawMemberRows&) = delete;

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
    QString text(const QString& column) const { return text(at.value(column)); }
    qint64 number(const QString& column) const { return sqlite3_column_int64(stmt, at.value(column)); }

    // Columns 0 to 4 of a member grid's row: Mem_ID, the squadron's name,
    // "Last, First", the certificate (lower case for a cadet) and the tag.
    void fillFixed(kb::FlexGrid& grid, int r, const QHash<long, QString>& squadrons) const
    {
        grid.setTextMatrix(r, 0, QString::number(number(QStringLiteral("Mem_ID"))));
        grid.setTextMatrix(r, 1, squadrons.value(text(QStringLiteral("Squadron")).toLong()));
        grid.setTextMatrix(r, 2, text(QStringLiteral("Last")) + QStringLiteral(", ") + text(QStringLiteral("First")));
        const QString cert = text(QStringLiteral("Cert"));
        grid.setTextMatrix(r, 3, text(QStringLiteral("MemTypeStat")) == QLatin1String("ST10") ? cert.toLower() : cert);
        grid.setTextMatrix(r, 4, number(QStringLiteral("Tag")) != 0 ? QStringLiteral("*") : QString());
    }
};

// Counts the rows with a first pass, as a grid sizes itself before it
// fills, and clears the grid and sizes it to them below `fixedRows` rows;
// the count. Redraw stays off until the fill ends.
inline int startGrid(kb::FlexGrid& grid, RawMemberRows& rows, int columns, int fixedRows)
{
    int count = 0;
    while (rows.next())
        ++count;
    sqlite3_reset(rows.stmt);
    grid.Clear();
    grid.setRedraw(false);
    grid.setCols(columns);
    grid.setRows(count + fixedRows);
    grid.setFixedRows(fixedRows);
    return count;
}

// The squadrons' names by number from the reference database, the first
// of a number kept, as the member grids read them when they load.
inline QHash<long, QString> rawSquadronNames(const QString& referencePath)
{
    QHash<long, QString> names;
    sqlite3* db = openRaw(referencePath);
    sqlite3_stmt* stmt
        = prepareRaw(db, "SELECT Squad_No, Squad_Name FROM AllSquadrons ORDER BY Squad_District, Squad_Name");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const long number = long(sqlite3_column_int64(stmt, 0));
        if (!names.contains(number))
            names.insert(number, kb::TrimBlanks(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))));
    }
    sqlite3_finalize(stmt);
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
    void apply(kb::FlexGrid& grid) const
    {
        const QFontMetrics metrics(grid.font());
        for (int c = 0; c < int(widest.size()); ++c)
            grid.setColWidth(c, metrics.horizontalAdvance(widest[size_t(c)]) * 15);
    }
};

// Where two grids' texts first differ ("row r, column c: a / b"), their
// sizes included; empty when they show the same.
inline QString firstDifference(const kb::FlexGrid& program, const kb::FlexGrid& raw)
{
    if (program.Rows() != raw.Rows() || program.Cols() != raw.Cols())
        return QStringLiteral("%1 x %2 cells, raw %3 x %4")
            .arg(program.Rows())
            .arg(program.Cols())
            .arg(raw.Rows())
            .arg(raw.Cols());
    for (int r = 0; r < program.Rows(); ++r)
        for (int c = 0; c < program.Cols(); ++c)
            if (program.TextMatrix(r, c) != raw.TextMatrix(r, c))
                return QStringLiteral("row %1, column %2: \"%3\", raw \"%4\"")
                    .arg(r)
                    .arg(c)
                    .arg(program.TextMatrix(r, c), raw.TextMatrix(r, c));
    return {};
}

} // namespace benchprogram
