// WHERE clauses read on the engine's tokens into the criteria grid's rows,
// or refused for what the grid cannot hold.
#include "tabulo/querytext/ClauseReader.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace tabulo;

// Rows written «ref: sql & ref: sql | ref: sql», or "!" and the refusal.
QString written(const CriteriaRows& read)
{
    // The "!" lets one string comparison cover both outcomes. A refusal hides whatever rows came
    // with it, and a read without rows gives "", so an empty clause is expected as "".
    if (!read.cannotShow.isEmpty())
        return u'!' + read.cannotShow;
    QStringList rows;
    for (const auto& row : read.rows) {
        QStringList cells;
        // The reference is the reader's own spelling of the column, while the SQL keeps the
        // clause's: `T![G] = 2` is written as "T.G: T![G] = 2".
        for (const CriteriaTerm& term : row)
            cells << term.reference + QStringLiteral(": ") + term.sql;
        rows << cells.join(QStringLiteral(" & "));
    }
    return rows.join(QStringLiteral(" | "));
}

TEST(ClauseReader, WhereClausesBecomeTheGridsRowsOrAreRefused)
{
    // An OR group in parentheses stays in one cell when its conditions share a field, a name
    // without its table and in another letter case counting as the same: `T.A = 1 OR a = 2` goes
    // under T.A. On different fields it can only spread over rows, which works under a further OR
    // but not under AND: `(A = 1 OR B = 2) OR C = 3` gives three rows, while the same group
    // followed by `AND C = 3` is refused. A condition naming several columns goes under its first,
    // so `[A] > [B]` belongs to A.
    const struct {
        const char* where;
        const char* rows;
    } cases[] = {
        // The designer's own text, a cell holding the builder's Or too.
        {"(([A] = 1) AND ([B] = 2)) OR (([C] = 3))", "A: [A] = 1 & B: [B] = 2 | C: [C] = 3"},
        {"(([Name] = 'Cy (x' OR [Name] = 'Ann')) OR (([Name] = 'O''Brien'))",
            "Name: [Name] = 'Cy (x' OR [Name] = 'Ann' | Name: [Name] = 'O''Brien'"},
        // A condition beside a group on one field, a group then a condition.
        {"T.V > 20 AND (T.G = 'S' OR T.G = 'P')", "T.V: T.V > 20 & T.G: T.G = 'S' OR T.G = 'P'"},
        {"(B.Rank = 'P') AND A.Dues > 110", "B.Rank: B.Rank = 'P' & A.Dues: A.Dues > 110"},
        {"((A = 1)) OR B = 2 AND C = 3", "A: A = 1 | B: B = 2 & C: C = 3"},
        {"(A = 1 OR B = 2) OR C = 3", "A: A = 1 | B: B = 2 | C: C = 3"},
        {"(A = 1 OR A = 2) OR C = 3", "A: A = 1 OR A = 2 | C: C = 3"},
        // Tests of their own: the And of Between, Not Like, Is Not Null.
        {"A Between 1 And 5 AND B = 2", "A: A Between 1 And 5 & B: B = 2"},
        {"A Not Between 1 And 5 OR B Not Like 'x*' AND C Is Not Null",
            "A: A Not Between 1 And 5 | B: B Not Like 'x*' & C: C Is Not Null"},
        // Columns however written; values that are no column.
        {"[T].[F] = 1 OR T![G] = 2 OR [T.H] = 3 OR T.[Dinner Choice] = 'x'",
            "T.F: [T].[F] = 1 | T.G: T![G] = 2 | T.H: [T.H] = 3 | T.Dinner Choice: T.[Dinner Choice] = 'x'"},
        {"A = True AND B Is Null AND C = #1/2/2020# AND Left(D, 1) = 'x' AND (E + 1) > 2",
            "A: A = True & B: B Is Null & C: C = #1/2/2020# & D: Left(D, 1) = 'x' & E: (E + 1) > 2"},
        {"[A] > [B]", "A: [A] > [B]"},
        {"(T.A = 1 OR a = 2) AND B = 'x AND (y OR'", "T.A: T.A = 1 OR a = 2 & B: B = 'x AND (y OR'"},
        {"", ""},
        // What the grid cannot hold.
        {"NOT (G = 'S' OR G = 'P')",
            "!its WHERE clause puts NOT before a condition, \"NOT (G = 'S' OR G = 'P')\""},
        {"A = 1 AND NOT B = 2", "!its WHERE clause puts NOT before a condition, \"NOT B = 2\""},
        {"A = 1 AND IIf(NOT B, 1, 0) = 1",
            "!its WHERE clause puts NOT before a condition, \"IIf(NOT B, 1, 0) = 1\""},
        {"A IN (1, 2)", "!its WHERE clause tests a field against a list with IN, \"A IN (1, 2)\""},
        {"A NOT IN (1, 2)", "!its WHERE clause tests a field against a list with IN, \"A NOT IN (1, 2)\""},
        {"A IN (SELECT B FROM T)",
            "!its WHERE clause holds a query written inside it, \"A IN (SELECT B FROM T)\""},
        {"EXISTS (SELECT * FROM T)",
            "!its WHERE clause holds a query written inside it, \"EXISTS (SELECT * FROM T)\""},
        {"A = (SELECT Max(B) FROM T)",
            "!its WHERE clause holds a query written inside it, \"A = (SELECT Max(B) FROM T)\""},
        {"1 = 1 AND A = 2", "!its WHERE clause has a condition that tests no field, \"1 = 1\""},
        {"(A = 1 OR B = 2) AND C = 3",
            "!its WHERE clause joins conditions on different fields with OR inside a group joined by AND, "
            "\"A = 1 OR B = 2\""},
        {"A = 1 OR (B = 2 AND (C = 3 OR D = 4))",
            "!its WHERE clause joins conditions on different fields with OR inside a group joined by AND, "
            "\"C = 3 OR D = 4\""},
        {"A = 1 AND", "!it cannot read its WHERE clause, \"A = 1 AND\""},
        {"A = 'x", "!it cannot read its WHERE clause, \"A = 'x\""},
        {"A = 1 XOR B = 2", "!it cannot read its WHERE clause, \"A = 1 XOR B = 2\""},
        {"(A = 1", "!it cannot read its WHERE clause, \"(A = 1\""},
        {"A = 1)", "!it cannot read its WHERE clause, \"A = 1)\""},
    };
    // The false keeps a join of the member tables as an ordinary condition; the next test passes
    // true. A failing case prints its clause and the loop goes on to the others.
    for (const auto& c : cases)
        EXPECT_EQ(written(ReadCriteriaRows(QString::fromLatin1(c.where), false)).toStdString(), c.rows)
            << c.where;
}

// A query over the member tables side by side loses the condition that
// joins them, wherever it stands in the AND; a row of 95 is refused.
TEST(ClauseReader, TheMemberJoinIsLeftOutAndRowsEndAtTheGrids)
{
    // The join is recognised without brackets here and, in the next check, with brackets and its
    // sides exchanged.
    EXPECT_EQ(
        written(ReadCriteriaRows("Members.Mem_ID = UserFields.Mem_ID AND (([Members.Rank] = 'P'))", true)),
        "Members.Rank: [Members.Rank] = 'P'");
    // Once the join is dropped the OR group no longer stands under an AND, so it may spread over
    // two rows. With any other condition in the join's place, as in `(A = 1 OR B = 2) AND C = 3`
    // above, the clause is refused.
    EXPECT_EQ(
        written(ReadCriteriaRows("(A = 1 OR B = 2) AND [UserFields].[Mem_ID]=[Members].[Mem_ID]", true)),
        "A: A = 1 | B: B = 2");
    // A clause that is nothing but the join leaves no criteria, and that is no refusal. With
    // false, the same text is a condition filed under its left column.
    EXPECT_EQ(written(ReadCriteriaRows("Members.Mem_ID = UserFields.Mem_ID", true)), "");
    EXPECT_EQ(written(ReadCriteriaRows("Members.Mem_ID = UserFields.Mem_ID", false)),
        "Members.Mem_ID: Members.Mem_ID = UserFields.Mem_ID");

    // 94 is the number of criteria rows in the grid, 6 to 99. The conditions all test A but stand
    // in no parentheses, so each takes a row of its own instead of sharing one cell as a group
    // would.
    QStringList rows;
    for (int i = 0; i < 94; ++i)
        rows << QStringLiteral("A = %1").arg(i);
    EXPECT_EQ(ReadCriteriaRows(rows.join(QStringLiteral(" OR ")), false).rows.size(), 94u);
    // Counting began at 0, so this is the 95th condition, one more than the grid holds.
    rows << QStringLiteral("A = 94");
    EXPECT_EQ(written(ReadCriteriaRows(rows.join(QStringLiteral(" OR ")), false)),
        "!its WHERE clause has 95 groups joined by OR, more than the criteria grid's 94 rows");
}

// The items of a list apart at the commas outside parentheses and quotes,
// each with its alias, direction, column and total.
TEST(ClauseReader, ListsGiveTheirItems)
{
    // Writes each item as eight slots parted by slashes: body, alias, column, first column, total,
    // the total's argument column, star and direction. An empty slot still keeps its slash, so
    // `[C]` in an ORDER BY reads "[C]//C/C/0///".
    const auto items = [](const char* text, ItemList list) {
        QStringList found;
        const ClauseItems read = ReadClauseItems(QString::fromLatin1(text), list);
        for (const ClauseItem& i : read.items)
            found << QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8")
                         .arg(i.body, i.alias, i.column, i.firstColumn)
                         .arg(i.totalsIndex)
                         .arg(i.argumentColumn)
                         .arg(i.star ? "*" : "")
                         .arg(i.descending ? "desc" : "");
        return (read.cannotShow.isEmpty() ? found.join(QStringLiteral(" , ")) : u'!' + read.cannotShow)
            .toStdString();
    };
    // Commas inside IIf's parentheses and its quoted 'x, y' do not split the item. The column slot
    // is filled only when the whole body is a column, the first column also from inside an
    // expression. Sum(T.[Dues]) has total 2 and argument T.Dues; First(Left(N, 1)) has total 9 but
    // no argument column, since its argument is an expression, though N is still its first column.
    // The star of count(*) does not make it a star item.
    EXPECT_EQ(
        items("[T].[F] AS [Out 1], count(*), IIf(A = 'x, y', B, C), Sum(T.[Dues]) AS S, First(Left(N, 1))",
            ItemList::Fields),
        "[T].[F]/[Out 1]/T.F/T.F/0/// , count(*)////6/// , IIf(A = 'x, y', B, C)///A/0/// , "
        "Sum(T.[Dues])/S//T.Dues/2/T.Dues// , First(Left(N, 1))///N/9///");
    // The leading ALL is no part of the item, and the column slot of a star item holds its table.
    EXPECT_EQ(items("ALL T.*", ItemList::Fields), "T.*//T//0//*/");
    // DESC is found even directly after a parenthesis, and asc is taken off the body but leaves
    // the direction slot empty, as no direction does. The 2 is a body without a column.
    EXPECT_EQ(items("A DESC, 2 asc, Len(B)DESC, [C]", ItemList::OrderBy),
        "A//A/A/0///desc , 2////0/// , Len(B)///B/0///desc , [C]//C/C/0///");
    // One unclosed parenthesis refuses the whole list, the readable A included, and the refusal
    // names the clause by the list kind passed in.
    EXPECT_EQ(items("A, (B", ItemList::GroupBy), "!it cannot read its GROUP BY, \"A, (B\"");
    EXPECT_EQ(ColumnNamed("[Crew List].[Sail No]"), "Crew List.Sail No");
    // A column inside a function call does not make the text a column, so the answer is empty.
    EXPECT_EQ(ColumnNamed("Len([A])"), "");
}

} // namespace
