// The query text from a design: the clauses in both forms, aliases,
// aggregates, sort keys, criteria groups and the nested INNER JOINs.
#include "tabulo/querytext/QuerySql.h"

#include <gtest/gtest.h>

namespace {

using namespace tabulo;

// Designs made by source and column go through BuildQueryText, and the SQL that comes back is
// compared character for character, so a changed blank or bracket fails a test. A column finds its
// field by index in the field list given to source, which makes the order of those names matter.
// Tests that read the result columns, or pass false for the fourth argument, call BuildQueryText
// directly instead of through runText. The later tests take the helpers for names, aliases,
// criteria cells and joins on their own.
QuerySource source(const QString& name, const QStringList& fields)
{
    QuerySource s {name, {}};
    for (const QString& field : fields)
        s.fields.push_back({field, 10, 50, {}});
    return s;
}

// The field is a position in its source's list: over source("T", {"A", "B"}), column("T", 1)
// stands for B. The defaults give a shown column without sort or total.
DesignColumn column(
    const QString& table, int field, int sort = SortNo, int totals = TotalNone, bool show = true)
{
    DesignColumn d;
    d.table = table;
    d.fieldIndex = field;
    d.sortSelection = sort;
    d.totalsIndex = totals;
    d.show = show;
    return d;
}

// The fourth argument is fixed at true, the form that keeps a make-table's INTO. A failed build is
// reported here without stopping the test, and the text is still returned for the caller's
// comparison.
QString runText(const std::vector<DesignColumn>& columns, const QueryTextInput& input, bool display = false)
{
    QString text;
    std::vector<ResultColumn> results;
    EXPECT_TRUE(BuildQueryText(columns, input, display, true, text, results));
    return text;
}

TEST(QuerySql, TheSpecimenQueryInBothForms)
{
    QueryTextInput input {{source("T", {"A", "B"})}, {}, false, {}, {}};
    DesignColumn b = column("T", 1);
    // The cell holds a shortened form beside the full condition; the WHERE clause below must
    // receive the full one, [B] > 5.
    b.criteria << CriteriaCell("[B] > 5", "B");
    const std::vector<DesignColumn> design {column("T", 0, SortAscending), b};
    // A term has its own parentheses and its OR group has another pair, so even a single condition
    // comes out as (([B] > 5)). Ascending order is written without a keyword.
    EXPECT_EQ(runText(design, input), "SELECT [A],[B] FROM T WHERE (([B] > 5)) ORDER BY [A]");
    EXPECT_EQ(runText(design, input, true),
        "SELECT [A],[B]\r\nFROM T\r\nWHERE (([B] > 5))\r\nORDER BY [A]\r\n\r\n");
    QString text;
    std::vector<ResultColumn> results;
    EXPECT_FALSE(BuildQueryText({}, input, false, false, text, results)) << "no column, no text";
}

TEST(QuerySql, ColumnsOfTheFirstOfTwoSourcesNameItAloneAndQualifyTheirItems)
{
    // Dues exists only in Members and is still qualified, so it is the presence of a second
    // source, not a clash of names, that qualifies an item. Table and field share one pair of
    // brackets.
    QueryTextInput input {{source("Members", {"Cert", "Dues"}), source("Boats", {"Cert"})}, {}, false, {}, {}};
    EXPECT_EQ(runText({column("Members", 0), column("Members", 1, SortDescending)}, input),
        "SELECT [Members.Cert],[Members.Dues] FROM Members ORDER BY [Members.Dues]DESC");
}

TEST(QuerySql, AggregatesHiddenColumnsAndGroups)
{
    QueryTextInput input {{source("T", {"Rank", "Dues", "Cert"})}, {}, false, {}, {}};
    // Hidden and grouped, this column stays out of the SELECT list but still supplies a WHERE term
    // and a GROUP BY item. The Sum column below is also marked as not shown, yet its total is
    // selected.
    DesignColumn hidden = column("T", 2, SortNo, TotalGroupBy, false);
    // The empty first row puts the condition in the second OR group. The first group has no terms
    // and must vanish without leaving a stray OR.
    hidden.criteria << QString() << "[Cert] <> ''";
    const std::vector<DesignColumn> design {
        column("T", 0, SortNo, TotalGroupBy), column("T", 1, SortNo, TotalSum, false), hidden};
    QString text;
    std::vector<ResultColumn> results;
    ASSERT_TRUE(BuildQueryText(design, input, false, false, text, results));
    EXPECT_EQ(
        text, "SELECT [Rank],Sum([Dues]) AS SumOfDues FROM T WHERE (([Cert] <> '')) GROUP BY [Rank],[Cert]");
    EXPECT_EQ(results[1].outputName, "SumOfDues");

    // With two sources the total's argument is Members.Dues, and the alias made from it loses the
    // dot: SumOfMembersDues.
    input.sources = {source("Members", {"Dues"}), source("Other", {"X"})};
    EXPECT_EQ(runText({column("Members", 0, SortNo, TotalSum)}, input),
        "SELECT Sum([Members.Dues]) AS SumOfMembersDues FROM Members");
}

TEST(QuerySql, CalculatedColumnsSortByPositionOrBody)
{
    QueryTextInput input {{source("T", {"A", "DOB"})}, {}, false, {}, {}};
    DesignColumn year = column("T", 1, SortAscending);
    year.calcText = "Year([DOB]) AS BirthYear";
    // A hidden column has no position in the SELECT list to sort by, so its expression is repeated
    // in ORDER BY. The shown Year column is second in the list and sorts as 2.
    DesignColumn month = column("T", 1, SortDescending, TotalNone, false);
    month.calcText = "Month([DOB])";
    // A built sort is copied as it stands, its own DESC included, and the column's field adds no
    // further key.
    DesignColumn built = column("T", 0, SortBuild, TotalNone, false);
    built.sortExpression = "Left( [A] ,1)DESC";
    QString text;
    std::vector<ResultColumn> results;
    ASSERT_TRUE(BuildQueryText({column("T", 0), year, month, built}, input, false, false, text, results));
    EXPECT_EQ(
        text, "SELECT [A],Year([DOB]) AS BirthYear FROM T ORDER BY 2,Month([DOB]) DESC,Left( [A] ,1)DESC");
    EXPECT_EQ(results[1].outputName, "BirthYear");
    EXPECT_EQ(results[1].alias, "BirthYear");
}

TEST(QuerySql, CriteriaRowsAreOrGroupsOfAndedTerms)
{
    QueryTextInput input {{source("T", {"A", "B"})}, {}, false, {}, {}};
    // The row index is the OR group. Row 0 joins [A] = 1 and [B] = 2 with AND, the blank row 1
    // gives no group, and row 2 holds [A] = 3 alone because b's shorter list ends before it.
    DesignColumn a = column("T", 0), b = column("T", 1);
    a.criteria << "[A] = 1" << QString() << CriteriaCell("[A] = 3", "A");
    b.criteria << "[B] = 2";
    EXPECT_EQ(runText({a, b}, input), "SELECT [A],[B] FROM T WHERE (([A] = 1) AND ([B] = 2)) OR (([A] = 3))");
}

TEST(QuerySql, MakeTableIntoStandsOnTheSelectLineWhenSaving)
{
    QueryTextInput input {{source("T", {"A"})}, {}, true, "Target", {}};
    QString text;
    std::vector<ResultColumn> results;
    ASSERT_TRUE(BuildQueryText({column("T", 0)}, input, false, false, text, results));
    EXPECT_EQ(text, "SELECT [A] FROM T") << "a run for the data view makes no table";
    EXPECT_EQ(runText({column("T", 0)}, input), "SELECT [A] INTO Target FROM T");
    EXPECT_EQ(runText({column("T", 0)}, input, true), "SELECT [A]\r\nINTO Target\r\nFROM T\r\n\r\n");
}

// The name after INTO as the engine reads it, from the text it stores.
TEST(QuerySql, MakeTableTargetsLoseTheirBrackets)
{
    // An empty target means no name was found: INTO comes only after FROM, a bracket never closes,
    // the brackets hold just a blank, or a quoted value follows. IntoDate shows that INTO must be
    // a whole word.
    const struct {
        const char* sql;
        const char* target;
    } cases[] = {
        {"SELECT Last INTO [CommDesc]\r\nFROM Members;\r\n", "CommDesc"},
        {"SELECT Last INTO [Crew List] FROM Members", "Crew List"},
        {"SELECT Last INTO Roster\r\nFROM Members", "Roster"},
        {"SELECT Last INTO  Roster;", "Roster"},
        {"SELECT Last FROM Members", ""},
        {"SELECT Last INTO [Open FROM Members", ""},
        // Keywords in any letter case, names as the engine reads them.
        {"select [Last],[City] into [CommDesc]\r\nfrom EnhancedMembers;\r\n", "CommDesc"},
        {"SELECT Last Into\r\n[Crew List]\r\nFROM Members", "Crew List"},
        {"SELECT Last INTO Roster_2$ FROM Members", "Roster_2$"},
        // Quoted, bracketed and parenthesised text is not read for INTO.
        {"SELECT 'x INTO Fake' AS Note, Last INTO Real FROM Members", "Real"},
        {"SELECT \"it's INTO Fake\" AS Note, Last INTO Real FROM Members", "Real"},
        {"SELECT [Go INTO Fake], Last INTO Real FROM Members", "Real"},
        {"SELECT 'O''Brien INTO Fake' AS N INTO Real FROM Members", "Real"},
        {"SELECT (Last) AS L, (SELECT 1 INTO Fake) AS One INTO Real FROM Members", "Real"},
        {"SELECT Last FROM Members WHERE Note = 'x' OR Last INTO Fake", ""},
        {"SELECT Last INTO [ ] FROM Members", ""},
        {"SELECT Last INTO 'Fake' FROM Members", ""},
        {"SELECT IntoDate, Last FROM Members", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeTableTarget(QString::fromLatin1(c.sql)), QString::fromLatin1(c.target)) << c.sql;
}

// A name that is not a plain word (or is a word of SQL) stands in brackets
// wherever the text names it; the others are written as before.
TEST(QuerySql, NamesThatNeedBracketsGetThem)
{
    for (const char* plain : {"Members", "Crew_2", "EnhancedMembers"})
        EXPECT_EQ(SqlName(plain), plain);
    // Writing is stricter than reading: MakeTableTarget accepts Roster_2$ without brackets, while
    // Crew$ gets them here. A leading digit also needs them, though Crew_2 does not.
    for (const char* name : {"Crew List", "Order", "from", "Values", "exists", "Null", "2nd", "Dues-Paid", "Crew$"})
        EXPECT_EQ(SqlName(name), '[' + QString::fromLatin1(name) + ']');

    QueryTextInput input {{source("Crew List", {"Last", "Dues"})}, {}, true, "Crew Two", {}};
    EXPECT_EQ(runText({column("Crew List", 0, SortAscending)}, input),
        "SELECT [Last] INTO [Crew Two] FROM [Crew List] ORDER BY [Last]");
    EXPECT_EQ(runText({column("Crew List", 0)}, input, true), "SELECT [Last]\r\nINTO [Crew Two]\r\nFROM [Crew List]\r\n\r\n");

    // Replacing the whole input also clears the make-table flag and target. The second source now
    // qualifies the fields, and the total's alias loses its dot but keeps the blank from Crew
    // List, so the alias needs brackets too.
    input = {{source("Crew List", {"Last", "Dues"}), source("TA", {"Last"})}, {}, false, {}, {}};
    EXPECT_EQ(runText({column("Crew List", 0, SortNo, TotalGroupBy), column("Crew List", 1, SortNo, TotalSum)}, input),
        "SELECT [Crew List.Last],Sum([Crew List.Dues]) AS [SumOfCrew ListDues] FROM [Crew List] "
        "GROUP BY [Crew List.Last]");
}

TEST(QuerySql, AliasesAndFieldReferences)
{
    // SplitAlias returns the alias and puts the rest in body. When what follows AS is not a plain
    // name, as with Sum(B) or X.Y, the alias is empty and body is the entire text.
    const struct {
        const char* text;
        const char* alias;
        const char* body;
    } cases[] = {
        {"Year([DOB]) AS BirthYear", "BirthYear", "Year([DOB])"},
        {"[A]  AS  X ", "X", "[A]"},
        {"x AS", "", "x AS"}, // shorter than 6: no alias
        {"[A] AS Sum(B)", "", "[A] AS Sum(B)"},
        {"[A] AS X.Y", "", "[A] AS X.Y"},
        {"Year([DOB])", "", "Year([DOB])"},
    };
    for (const auto& c : cases) {
        QString body;
        EXPECT_EQ(SplitAlias(c.text, body), c.alias) << c.text;
        EXPECT_EQ(body, c.body) << c.text;
    }
    EXPECT_EQ(CleanAlias("SumOfMembers.Dues-(x)"), "SumOfMembersDuesx");
    // Both mentions of the column go while [Other] stays, and the blanks around them are kept,
    // which is why the cell below starts with a blank.
    EXPECT_EQ(StripFieldRefs("[Rank] = 'P' OR [Rank] = [Other]", "[Rank]"), " = 'P' OR  = [Other]");
    const QString cell = CriteriaCell("[Rank] = 'P'", "Rank");
    EXPECT_EQ(cell, " = 'P'" + kProperFormMarker + "[Rank] = 'P'");
    EXPECT_EQ(kProperFormMarker.size(), 49);
    // CriteriaSql gives what follows the marker, or the entire cell when there is no marker, so
    // plain conditions and two-part cells can be mixed.
    EXPECT_EQ(CriteriaSql(cell), "[Rank] = 'P'");
    EXPECT_EQ(CriteriaSql("[A] > 1"), "[A] > 1");
}

TEST(QuerySql, JoinsNestSharedForeignTablesChainsAndStars)
{
    // A link lists both tables, then their fields in the same order: A.x equals C.z. A and B are
    // unrelated, so B must join C first, inside the parentheses, before A has anything to join on.
    const std::vector<RelationLink> shared {{"A", "C", "x", "z"}, {"B", "C", "y", "w"}};
    EXPECT_EQ(BuildJoinClause({"A", "B", "C"}, shared),
        "[A] INNER JOIN ([B] INNER JOIN [C] ON [B].[y]=[C].[w]) ON [A].[x]=[C].[z]");
    const std::vector<RelationLink> chain {{"A", "B", "k", "k"}, {"B", "C", "m", "m"}};
    EXPECT_EQ(BuildJoinClause({"A", "B", "C"}, chain),
        "[A] INNER JOIN ([B] INNER JOIN [C] ON [B].[m]=[C].[m]) ON [A].[k]=[B].[k]");
    EXPECT_EQ(BuildJoinClause({"A", "B"}, {}), "");
    // The tables stand in the order of the list, whichever way they relate.
    EXPECT_EQ(BuildJoinClause({"C", "A", "B"}, chain),
        "[C] INNER JOIN ([A] INNER JOIN [B] ON [A].[k]=[B].[k]) ON [B].[m]=[C].[m]");
    // One table related to two others names each table once.
    const std::vector<RelationLink> star {{"A", "B", "x", "y"}, {"A", "C", "v", "w"}};
    // B and C share no relation, so the nesting moves to the left: A joins B first, and C then
    // joins on its link to A.
    EXPECT_EQ(BuildJoinClause({"A", "B", "C"}, star),
        "([A] INNER JOIN [B] ON [A].[x]=[B].[y]) INNER JOIN [C] ON [A].[v]=[C].[w]");
    // Only the tables follow the list's order. Each ON condition keeps its link's own sides, so
    // [A].[v] comes first although C is named before A.
    EXPECT_EQ(BuildJoinClause({"B", "C", "A"}, star),
        "[B] INNER JOIN ([C] INNER JOIN [A] ON [A].[v]=[C].[w]) ON [A].[x]=[B].[y]");
    // A ring's last relation adds nothing; unrelated pairs stand side by side.
    const std::vector<RelationLink> ring {{"A", "B", "k", "k"}, {"B", "C", "m", "m"}, {"A", "C", "n", "n"}};
    // Two joins already connect three tables, so the A to C link on n is dropped and the clause
    // equals the chain's.
    EXPECT_EQ(BuildJoinClause({"A", "B", "C"}, ring),
        "[A] INNER JOIN ([B] INNER JOIN [C] ON [B].[m]=[C].[m]) ON [A].[k]=[B].[k]");
    const std::vector<RelationLink> apart {{"A", "B", "k", "k"}, {"C", "D", "m", "m"}};
    EXPECT_EQ(BuildJoinClause({"A", "B", "C", "D"}, apart),
        "[A] INNER JOIN [B] ON [A].[k]=[B].[k], [C] INNER JOIN [D] ON [C].[m]=[D].[m]");
}

} // namespace
