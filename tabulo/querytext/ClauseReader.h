#pragma once

// A stored query's clauses read on the engine's own tokens, as the engine
// reads them, into what the designer's grid holds: the WHERE clause into
// criteria rows. What the grid cannot hold is said in words, never read as
// some other query. Nothing here touches the database.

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

} // namespace tabulo
