#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace jet {

// What a SELECT (in SQLite's dialect, after translation) reads, so that a
// recordset can tie each row to the rows of its base tables.
struct SelectShape {
    struct Source {
        QString table; // as written, without quotes
        QString alias; // empty when none
        // Inside a parenthesized join that follows another table ("A JOIN
        // (B JOIN C ON ...) ON ..."): SQLite names its columns but not its
        // rowid there.
        bool nested = false;
        QString reference() const { return alias.isEmpty() ? table : alias; }
    };

    // An item of the top-level select list: its SQL and the name AS gives
    // it (empty when none); "*" and "t.*" are items too.
    struct Item {
        QString sql;
        QString alias;
    };

    bool isSelect = false;
    // One plain SELECT whose rows are rows of its tables: no DISTINCT, GROUP
    // BY, aggregate or set operation.
    bool rowsOfTables = false;
    std::vector<Source> sources;
    std::vector<Item> items;
    // Where the top-level FROM keyword starts, and where its clause ends.
    qsizetype fromPos = -1;
    qsizetype fromEnd = -1;
};

SelectShape analyseSelect(const QString& sql);

// The words outside quotes and parentheses, upper-cased, in order.
QStringList topLevelWords(const QString& sql);

} // namespace jet
