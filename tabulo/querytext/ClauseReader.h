#pragma once

// A stored query's clauses read on the engine's own tokens, as the engine
// reads them, into what the designer's grid holds: the WHERE clause into
// criteria rows, the field list, GROUP BY and ORDER BY into their items.
// What the grid cannot hold is said in words, never read as some other
// query. Nothing here touches the database.

#include <QString>
#include <vector>

namespace tabulo {

// One criteria cell: a condition as the query writes it and the column it
// tests, written «T.F» or «F».
struct CriteriaTerm {
    QString sql;
    QString reference;
};

// A WHERE clause in the criteria grid's form: rows joined by OR, each of
// cells joined by AND; or what the grid cannot hold of it ("" when read).
struct CriteriaRows {
    std::vector<std::vector<CriteriaTerm>> rows;
    QString cannotShow;
};

// Reads a WHERE clause's text. A cell is one condition on a column (a
// comparison, Like, Between, Is Null), or conditions on one column joined
// by OR (the builder's Or). NOT before a condition, OR between conditions
// on different columns inside a row, IN and a query written inside the
// clause cannot be held. With `dropMemberJoin` the condition joining
// Members to UserFields by Mem_ID, ANDed to the whole clause, is left out
// (the query is read over EnhancedMembers, which joins them).
CriteriaRows ReadCriteriaRows(const QString& where, bool dropMemberJoin);

// One item of a field list, a GROUP BY or an ORDER BY.
struct ClauseItem {
    QString text; // as written, with its alias or its direction
    QString body; // without them
    QString alias; // a field's name after AS, as written; "" for none
    bool descending = false; // an ORDER BY item's DESC
    bool star = false; // «*», or «T.*» with T in `column`
    QString column; // the column the body is, «T.F» or «F»; "" when it is more
    QString firstColumn; // the first column the body names; "" for none
    int totalsIndex = 0; // a total, Sum 2 to Last 10 as the Total row counts
    QString argument; // a total's argument as written
    QString argumentColumn; // the column the argument is; "" when it is more
};

// A clause's items, or what the designer cannot show of them ("" when read):
// a query written inside them, DISTINCT or TOP before a field list.
struct ClauseItems {
    std::vector<ClauseItem> items;
    QString cannotShow;
};

enum class ItemList { Fields, GroupBy, OrderBy };
ClauseItems ReadClauseItems(const QString& text, ItemList list);

// The column a text is, «T.F» or «F»; "" when it is more than a column.
QString ColumnNamed(const QString& text);

// Two references to one column: alike but for case, or one the other's
// field named without its table.
bool SameColumn(const QString& a, const QString& b);

} // namespace tabulo
