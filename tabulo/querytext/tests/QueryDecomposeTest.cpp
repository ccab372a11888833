// Reading stored query texts back into query columns: the scanners' own
// examples, the texts the decomposer refuses, the OR groups' rows and the
// columns placed on the sources' fields.
#include "tabulo/querytext/QueryDecompose.h"

#include <gtest/gtest.h>

namespace {

using namespace tabulo;

DecomposedQuery read(const QString& text, bool makeTable = false)
{
    return DecomposeQuery(text, makeTable, {});
}

// Each item of the field list is a shown column: a column keeps its table
// however the text brackets it; an alias or an expression makes a
// calculated column, placed on the first column it names; a total is its
// argument, calculated when it is more than a column or has an alias.
TEST(QueryDecompose, FieldListItemsBecomeColumns)
{
    const struct {
        const char* item;
        const char* reference;
        const char* calc;
        int totals;
    } items[] = {
        {"[Members].[Cert]", "Members.Cert", "", 0},
        {"Members.Cert", "Members.Cert", "", 0},
        {"UserFields.[Dinner Choice]", "UserFields.Dinner Choice", "", 0},
        {"[Members.Cert]", "Members.Cert", "", 0},
        {"[TA].[Name] AS N", "TA.Name", "[TA].[Name] AS N", 0},
        {"Year([DOB]) AS BirthYear", "DOB", "Year([DOB]) AS BirthYear", 0},
        {"Year(DOB) AS BirthYear", "DOB", "Year(DOB) AS BirthYear", 0},
        {"[TA.Score] * 2", "TA.Score", "[TA.Score] * 2", 0},
        {"IIf([A]='x,y',1,2) AS Q", "A", "IIf([A]='x,y',1,2) AS Q", 0},
        {"1 AS One", "1", "1 AS One", 0},
        {"Sum([Dues]) AS SumOfDues", "Dues", "[Dues] AS SumOfDues", TotalSum},
        {"Avg(TA.Dues)", "TA.Dues", "", 3},
        {"count(TA.Dues * 2)", "TA.Dues", "TA.Dues * 2", 6},
        {"Count(*) AS N", "*", "* AS N", 6},
    };
    for (const auto& c : items) {
        const DecomposedQuery q = read(QStringLiteral("SELECT %1, [Next]\r\nFROM T").arg(QLatin1String(c.item)));
        if (c.totals >= TotalSum) {
            EXPECT_FALSE(q.read) << c.item << ": a field after a total";
            continue;
        }
        ASSERT_TRUE(q.read) << c.item << q.cannotShow.toStdString();
        ASSERT_EQ(q.columns.size(), 2u) << c.item;
        EXPECT_EQ(q.columns[0].fieldRef.toStdString(), c.reference) << c.item;
        EXPECT_EQ(q.columns[0].calcText.toStdString(), c.calc) << c.item;
        EXPECT_EQ(q.columns[1].fieldRef, "Next") << c.item;
    }
    for (const auto& c : items) {
        const DecomposedQuery q = read(QStringLiteral("SELECT [Rank], %1\r\nFROM T").arg(QLatin1String(c.item)));
        ASSERT_TRUE(q.read) << c.item << q.cannotShow.toStdString();
        ASSERT_EQ(q.columns.size(), 2u) << c.item;
        EXPECT_EQ(q.columns[1].fieldRef.toStdString(), c.reference) << c.item;
        EXPECT_EQ(q.columns[1].calcText.toStdString(), c.calc) << c.item;
        EXPECT_EQ(q.columns[1].totalsIndex, c.totals) << c.item;
    }
    const DecomposedQuery q = read("SELECT Cert, Last\r\nFROM [EnhancedMembers]");
    ASSERT_TRUE(q.read);
    EXPECT_EQ(q.from, "EnhancedMembers");
    EXPECT_EQ(q.fromClause, "[EnhancedMembers]");
}

// Every text another program may write ends with a message, never a
// loop or a read past its end.
TEST(QueryDecompose, TextsItCannotReadEndWithTheirMessage)
{
    const struct {
        const char* text;
        const char* message; // "" for what the designer cannot show
        const char* cannotShow;
    } cases[] = {
        {"SELECT DISTINCTROW Members.*\r\nFROM Members;\r\n", "Query wasn't created by Tabulo", ""},
        {"select distinctrow Cert\r\nfrom Members", "Query wasn't created by Tabulo", ""},
        {"SELECT Cert\r\nFROM Members\r\nUNION SELECT 1", "Unable to parse query", ""},
        {"SELECT Cert\r\nWHERE ((Cert = 'x'))", "Incomplete query - missing SELECT or FROM", ""},
        {"FROM Members", "Incomplete query - missing SELECT or FROM", ""},
        {"SELECT *\r\nFROM T", "Unable to decompose query", ""},
        {"\r\n\r\n", "Incomplete query - missing SELECT or FROM", ""},
        {"SELECT Rank, Count(Cert)\r\nFROM Members\r\nGROUP BY Rank\r\nHAVING Count(Cert) > 1;\r\n", "",
            "it tests its totals in a HAVING clause, which the designer has no place for"},
        {"SELECT [Rank],Sum([Dues]) AS S,[Cert]\r\nFROM T\r\nGROUP BY [Rank]", "",
            "its field list names [Cert] after a total, and the designer writes totals last"},
        {"SELECT DISTINCT [Rank]\r\nFROM T", "", "its field list asks for rows that differ with DISTINCT"},
        {"SELECT TOP 5 [Rank]\r\nFROM T", "", "its field list keeps only its first rows with TOP"},
        {"SELECT *, [Rank]\r\nFROM T", "", "its field list names all fields with * beside other fields"},
        {"SELECT [A], (SELECT Max(B) FROM U) AS M\r\nFROM T", "", "its field list holds a query written inside it"},
        {"SELECT [A]\r\nFROM T\r\nORDER BY 7", "", "its ORDER BY sorts by field 7 of a list of 1"},
        {"SELECT [A]\r\nFROM T\r\nORDER BY Rnd()", "", "its ORDER BY sorts by Rnd(), which names no field"},
        {"SELECT Count(*) AS N\r\nFROM T\r\nGROUP BY 1", "", "its GROUP BY groups by 1, which names no field"},
        {"SELECT Sum(([Dues]) AS S\r\nFROM T", "", "it cannot read its field list, \"Sum(([Dues]) AS S\""},
        {"SELECT [A],\r\nFROM T", "", "it cannot read its field list, \"[A],\""},
        {"SELECT [A]\r\nFROM T\r\nORDER BY [A] DESC,", "", "it cannot read its ORDER BY, \"[A] DESC,\""},
    };
    for (const auto& c : cases) {
        const DecomposedQuery q = read(QString::fromLatin1(c.text));
        EXPECT_FALSE(q.read) << c.text;
        EXPECT_EQ(q.error.toStdString(), c.message) << c.text;
        EXPECT_EQ(q.cannotShow.toStdString(), c.cannotShow) << c.text;
    }
    // Unbalanced parentheses and quotes are read to their end, and what
    // cannot be read is said.
    for (const char* text : {"SELECT [A\r\nFROM T\r\nWHERE ((([A] = 'x)\r\nORDER BY (((",
             "SELECT 'a,b\r\nFROM T\r\nWHERE (([A] = \"x)) OR ((", "SELECT [A]\r\nFROM T\r\nWHERE )))((("}) {
        const DecomposedQuery q = read(QString::fromLatin1(text));
        EXPECT_FALSE(q.read) << text;
        EXPECT_TRUE(q.cannotShow.startsWith(QLatin1String("it cannot read its "))) << text;
    }
    // Parentheses nested past what the engine reads are refused as it
    // refuses them, whatever their depth.
    for (const int depth : {300, 100000}) {
        const QString open(depth, u'('), close(depth, u')');
        const DecomposedQuery from = read("SELECT [A]\r\nFROM " + open + "T" + close);
        EXPECT_TRUE(from.cannotShow.startsWith(QLatin1String("it cannot read its FROM clause"))) << depth;
        const DecomposedQuery where = read("SELECT [A]\r\nFROM T\r\nWHERE " + open + "[A] = 1" + close);
        EXPECT_TRUE(where.cannotShow.startsWith(QLatin1String("it cannot read its WHERE clause"))) << depth;
    }
    const QString open(150, u'('), close(150, u')');
    EXPECT_TRUE(read("SELECT [A]\r\nFROM " + open + "T" + close + "\r\nWHERE " + open + "[A] = 1" + close).read);
    // A line break inside a quoted value is the value's, not a clause's end.
    const DecomposedQuery q = read("SELECT [A]\r\nFROM T\r\nWHERE [A] = 'two\r\nlines'\r\nORDER BY [A];\r\n");
    ASSERT_TRUE(q.read) << q.error.toStdString() << q.cannotShow.toStdString();
    EXPECT_EQ(q.columns[0].criteria, "[A] = 'two\r\nlines';");
    EXPECT_EQ(q.columns[0].sortCode, 1);
}

// The tables of a FROM clause in the order it first names them, whatever
// its joins' kinds and conditions; what the designer cannot show of one is
// said, never read as some other query.
TEST(QueryDecompose, FromClausesGiveTheirTablesOrWhatCannotBeShown)
{
    const struct {
        const char* from;
        QStringList tables;
        const char* cannotShow;
    } cases[] = {
        {"Members", {"Members"}, ""},
        {"[EnhancedMembers]", {"EnhancedMembers"}, ""},
        {"[A], B", {"A", "B"}, ""},
        {"TA INNER JOIN TB ON TA.K = TB.K AND TA.Dues > 2.5", {"TA", "TB"}, ""},
        {"TA INNER JOIN TB ON (TA.K = TB.K) AND (TB.Rank IS NOT NULL)", {"TA", "TB"}, ""},
        {"TA INNER JOIN TB ON TA.K = TB.K AND TB.Rank IN ('P', \"AP\") AND TA.DOB > #1/2/1970#", {"TA", "TB"}, ""},
        {"TA INNER JOIN TB ON TA.K = TB.K AND [Dues] > 3 AND Visits BETWEEN 1 AND 9", {"TA", "TB"}, ""},
        {"TA INNER JOIN TB ON Left(TA.Name, 1) = TB.Rank", {"TA", "TB"}, ""},
        {"(TA INNER JOIN TB ON TA.K = TB.K AND TA.Dues > 2.5) INNER JOIN TC ON TB.M = TC.M", {"TA", "TB", "TC"}, ""},
        {"[A] INNER JOIN ([B] INNER JOIN [C] ON [B].[y]=[C].[w]) ON [A].[x]=[C].[z]", {"A", "B", "C"}, ""},
        {"([A] INNER JOIN [B] ON [B].[k]=[A].[k]) INNER JOIN [Crew List] ON [A].[v]=[Crew List].[w], "
         "[E] INNER JOIN [F] ON [F].[j]=[E].[j]",
            {"A", "B", "Crew List", "E", "F"}, ""},
        {"TA LEFT OUTER JOIN TB ON TA.K = TB.K AND TB.Rank = 'P', TE", {"TA", "TB", "TE"}, ""},
        {"TA RIGHT JOIN TB ON TA.K = TB.K", {"TA", "TB"}, ""},
        {"TA AS A INNER JOIN TB AS B ON A.K = B.K", {}, "calls table TA by another name, A"},
        {"TA INNER JOIN TB B ON TA.K = B.K", {}, "calls table TB by another name, B"},
        {"TA INNER JOIN (SELECT K FROM TB) AS X ON TA.K = X.K", {}, "holds a query written inside it"},
        {"TA INNER JOIN TB ON TA.K = TB.K AND TB.M IN (SELECT M FROM TC)", {"TA", "TB"}, ""},
        {"TA IN 'other.mdb'", {}, "reads TA from another database"},
        {"TA FULL JOIN TB ON TA.K = TB.K", {}, "cannot read its FROM clause"},
        {"TA INNER JOIN TB", {}, "cannot read its FROM clause"},
        {"(TA INNER JOIN TB ON TA.K = TB.K", {}, "cannot read its FROM clause"},
        {"TA LEFT OUTER", {}, "cannot read its FROM clause"},
        {"[TA", {}, "cannot read its FROM clause"},
    };
    for (const auto& c : cases) {
        const FromTables read = ReadFromTables(QString::fromLatin1(c.from));
        EXPECT_EQ(read.tables, c.tables) << c.from;
        if (*c.cannotShow)
            EXPECT_TRUE(read.cannotShow.contains(QLatin1String(c.cannotShow))) << read.cannotShow.toStdString();
        else
            EXPECT_TRUE(read.cannotShow.isEmpty()) << read.cannotShow.toStdString();
    }
    // The clause is kept as it stands, for the designer to write back.
    const QString from = "TA INNER JOIN TB ON TA.K = TB.K AND TA.Dues > 2.5";
    DecomposedQuery q = read("SELECT TA.Name\r\nFROM " + from + ";\r\n");
    ASSERT_TRUE(q.read);
    EXPECT_EQ(q.fromClause, from);
    EXPECT_EQ(q.sources, (QStringList {"TA", "TB"}));
    q = read("SELECT A.Name\r\nFROM TA AS A");
    EXPECT_FALSE(q.read);
    EXPECT_TRUE(q.error.isEmpty());
    EXPECT_EQ(q.cannotShow, "its FROM clause calls table TA by another name, A");
    EXPECT_EQ(CannotShowMessage("Q", q.cannotShow, true),
        "The query designer cannot show the query Q: its FROM clause calls table TA by another name, A.\n"
        "The query stays as it was saved, and reports can still use it.\n\nShow its rows in the data view?");
}

// A make-table target is cut out whole, a bracketed name with a blank or a
// keyword in lower case included, and a FROM of one bracketed name is it.
TEST(QueryDecompose, AnyMakeTableTargetTheEngineReadsIsCutOut)
{
    DecomposedQuery q = read("SELECT [Last], [First] INTO [Crew List]\r\nFROM [Crew List Old]\r\nORDER BY [Last];\r\n", true);
    ASSERT_TRUE(q.read) << q.error.toStdString();
    EXPECT_EQ(q.into, "Crew List");
    EXPECT_EQ(q.from, "Crew List Old");
    ASSERT_EQ(q.columns.size(), 2u);
    EXPECT_EQ(q.columns[0].fieldRef, "Last");
    EXPECT_EQ(q.columns[0].sortCode, 1);
    EXPECT_EQ(q.columns[1].fieldRef, "First");

    q = read("select [Last],[City] into [CommDesc]\r\nfrom EnhancedMembers;\r\n", true);
    ASSERT_TRUE(q.read) << q.error.toStdString();
    EXPECT_EQ(q.into, "CommDesc");
    EXPECT_EQ(q.from, "EnhancedMembers");
    EXPECT_EQ(q.columns.size(), 2u);
}

TEST(QueryDecompose, MakeTableIntoIsCutOutFirst)
{
    const DecomposedQuery q = read("SELECT Members.Cert INTO Target\r\nFROM Members;\r\n", true);
    ASSERT_TRUE(q.read);
    EXPECT_EQ(q.into, "Target");
    EXPECT_EQ(q.from, "Members");
    ASSERT_EQ(q.columns.size(), 1u);
    EXPECT_EQ(q.columns[0].fieldRef, "Members.Cert");
}

TEST(QueryDecompose, DescendingAfterABlankSortsDescending)
{
    const DecomposedQuery q
        = read("SELECT Members.Cert, Members.Last\r\nFROM Members\r\nORDER BY Members.Cert DESC;\r\n");
    ASSERT_EQ(q.columns.size(), 2u);
    EXPECT_EQ(q.columns[0].sortCode, 2);
    EXPECT_EQ(q.columns[1].sortCode, 0);
}

// The designer sorts its columns in their order: a key by position or
// alias sorts its field, and a key that comes before the last one sorted,
// or sorts a field again, takes a hidden column of its own at the end.
TEST(QueryDecompose, OrderByKeysSortTheirColumnsInOrder)
{
    DecomposedQuery q = read("SELECT [A],[B],[C]\r\nFROM T\r\nORDER BY 2");
    ASSERT_EQ(q.columns.size(), 3u);
    EXPECT_EQ(q.columns[1].sortCode, 1);
    q = read("SELECT [A],[B]\r\nFROM T\r\nORDER BY Len( [B] )DESC");
    ASSERT_EQ(q.columns.size(), 2u);
    EXPECT_EQ(q.columns[1].sortCode, 3) << "the sort built on the column of its field";
    EXPECT_EQ(q.columns[1].sortText, "Len( [B] )DESC");
    q = read("SELECT A AS X, B, C * 2 AS Y\r\nFROM T\r\nORDER BY X, [B] DESC, 1 DESC, Len(A), 3, C");
    ASSERT_TRUE(q.read) << q.cannotShow.toStdString();
    const struct {
        const char* reference;
        int show, sort;
        const char* sortText;
    } columns[] = {{"A", 1, 1, ""}, {"B", 1, 2, ""}, {"C", 1, 0, ""}, {"A", 0, 2, ""}, {"A", 0, 3, "Len(A)"},
        {"C", 0, 3, "C * 2"}, {"C", 0, 1, ""}};
    ASSERT_EQ(q.columns.size(), std::size(columns));
    for (size_t i = 0; i < std::size(columns); ++i) {
        EXPECT_EQ(q.columns[i].fieldRef.toStdString(), columns[i].reference) << i;
        EXPECT_EQ(q.columns[i].show, columns[i].show) << i;
        EXPECT_EQ(q.columns[i].sortCode, columns[i].sort) << i;
        EXPECT_EQ(q.columns[i].sortText.toStdString(), columns[i].sortText) << i;
    }
}

// Each term comes back in row 6 + its group: a column with no criteria,
// a new hidden column and a column whose criteria stop short of the group
// are all padded, and a second term of a column in one group takes a
// hidden column of its own.
TEST(QueryDecompose, EveryTermKeepsItsOrGroup)
{
    const DecomposedQuery q
        = read("SELECT [A],[B]\r\nFROM T\r\n"
               "WHERE (([A] = 1)) OR (([C] = 2)) OR (([A] = 3) AND ([A] = 4) AND ([B] = 5))");
    ASSERT_TRUE(q.read);
    ASSERT_EQ(q.columns.size(), 4u);
    EXPECT_EQ(q.columns[0].criteria, "[A] = 1;;[A] = 3;");
    EXPECT_EQ(q.columns[1].criteria, ";;[B] = 5;");
    EXPECT_EQ(q.columns[2].fieldRef, "C");
    EXPECT_EQ(q.columns[2].criteria, ";[C] = 2;");
    EXPECT_EQ(q.columns[3].fieldRef, "A");
    EXPECT_EQ(q.columns[3].show, 0);
    EXPECT_EQ(q.columns[3].criteria, ";;[A] = 4;");
}

// Quoted text is one piece: a ";" or a parenthesis inside a value neither
// ends a criteria entry nor opens or closes a group.
TEST(QueryDecompose, QuotedValuesStayWholeInTheirTerms)
{
    DecomposedQuery q = read("SELECT [Note],[N]\r\nFROM T\r\n"
                             "WHERE (([Note] = 'a;b')) OR (([N] = 2)) OR (([Note] = ';(c'))");
    ASSERT_TRUE(q.read);
    ASSERT_EQ(q.columns.size(), 2u);
    EXPECT_EQ(q.columns[0].criteria, "[Note] = 'a;b';;[Note] = ';(c';");
    const std::vector<QuerySource> sources {{"T", {{"Note", 10, 20, {}}, {"N", 4, 4, {}}}}};
    std::vector<DesignColumn> design;
    LoadFailure failure;
    ASSERT_TRUE(LoadDesignColumns(q.columns, sources, "T", false, design, failure));
    ASSERT_EQ(design[0].criteria.size(), 3);
    EXPECT_EQ(CriteriaSql(design[0].criteria[0]), "[Note] = 'a;b'");
    EXPECT_TRUE(design[0].criteria[1].isEmpty());
    EXPECT_EQ(CriteriaSql(design[0].criteria[2]), "[Note] = ';(c'");
}

TEST(QueryDecompose, GroupByItemsFindTheirColumns)
{
    const DecomposedQuery q = read("SELECT [Rank],Year([DOB]) AS Y,Sum([Dues]) AS SumOfDues\r\nFROM T\r\n"
                                   "GROUP BY [Rank],Year([DOB]),Month([DOB])");
    ASSERT_TRUE(q.read) << q.error.toStdString();
    ASSERT_EQ(q.columns.size(), 4u);
    EXPECT_EQ(q.columns[0].totalsIndex, TotalGroupBy);
    EXPECT_EQ(q.columns[1].calcText, "Year([DOB]) AS Y");
    EXPECT_EQ(q.columns[1].totalsIndex, TotalGroupBy);
    EXPECT_EQ(q.columns[2].calcText, "[Dues] AS SumOfDues");
    EXPECT_EQ(q.columns[2].totalsIndex, TotalSum);
    EXPECT_EQ(q.columns[3].fieldRef, "DOB");
    EXPECT_EQ(q.columns[3].calcText, "Month([DOB])") << "a grouped expression without a select item";
    EXPECT_EQ(q.columns[3].show, 0);
    EXPECT_EQ(q.columns[3].totalsIndex, TotalGroupBy);
}

TEST(QueryDecompose, TheMemberTablesSideBySideBecomeEnhancedMembers)
{
    int conversions = 0;
    DecomposeHooks hooks;
    hooks.convertMembers = [&] { return ++conversions > 0; };
    const DecomposedQuery q = DecomposeQuery(
        "SELECT Members.Cert\r\nFROM Members, UserFields\r\nWHERE Members.Mem_ID = UserFields.Mem_ID AND "
        "(([Members.Rank] = 'P'))",
        false, hooks);
    ASSERT_TRUE(q.read);
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(q.from, "EnhancedMembers");
    ASSERT_EQ(q.columns.size(), 2u);
    EXPECT_EQ(q.columns[1].fieldRef, "Members.Rank");
    hooks.convertMembers = [] { return false; };
    EXPECT_FALSE(DecomposeQuery("SELECT Cert\r\nFROM Members , UserFields", false, hooks).read);
    // A third table, or EnhancedMembers beside UserFields, is no such pair.
    for (const char* from : {"EnhancedMembers, UserFields", "Members, UserFields, MemberCom"}) {
        const DecomposedQuery other = DecomposeQuery(
            QStringLiteral("SELECT Members.Cert\r\nFROM %1").arg(QLatin1String(from)), false, hooks);
        ASSERT_TRUE(other.read) << from;
        EXPECT_FALSE(other.converted) << from;
        EXPECT_EQ(other.fromClause, from);
    }
}

TEST(QueryDecompose, ColumnsArePlacedOnTheSourcesFields)
{
    const auto source = [](const QString& name, const QStringList& fields) {
        QuerySource s {name, {}};
        for (const QString& field : fields)
            s.fields.push_back({field, 10, 50, {}});
        return s;
    };
    const std::vector<QuerySource> sources {source("EnhancedMembers", {"Mem_ID", "Cert", "DOB"}),
        source("Boats", {"Cert", "Hull"}), source("UserFields", {"Mem_ID", "Dinner Choice"})};
    const struct {
        const char* reference;
        bool startedWithPath;
        int source, field;
    } cases[] = {
        {"cert", false, 0, 1},
        {"Boats.Cert", false, 1, 0},
        {"boats.cert", false, 1, 0},
        {"Hull", false, 1, 1}, // a field of the second source, named alone
        {"Members.Cert", true, 0, 1},
        {"Members.DOB", false, 0, 2}, // a member table over EnhancedMembers
        {"UserFields.Dinner Choice", true, 2, 1}, // a member table that is a source
        {"Crew.Cert", false, -1, -1}, // a name that is no data source
        {"Boats.Gone", false, 1, -1},
        {"Year([DOB])", false, 0, 2},
    };
    for (const auto& c : cases) {
        CQueryColumn column;
        column.fieldRef = c.reference;
        const ColumnField place = ResolveColumnField(column, sources, c.startedWithPath);
        EXPECT_EQ(place.source, c.source) << c.reference;
        EXPECT_EQ(place.field, c.field) << c.reference;
    }

    // A field gone names the table it was in; a table the query does not
    // read is what the designer cannot show, for nothing changed.
    const struct {
        const char* reference;
        const char* from;
        const char* message;
        const char* cannotShow;
    } failures[] = {
        {"Gone", "EnhancedMembers", "EnhancedMembers has changed since this query was created.", ""},
        {"Gone", "Join_Members_UserFields", "Members or UserFields has changed since this query was created.", ""},
        {"Boats.Gone", "EnhancedMembers INNER JOIN Boats ON EnhancedMembers.Cert = Boats.Cert",
            "Boats has changed since this query was created.", ""},
        {"Crew.Cert", "EnhancedMembers", "", "it names Crew.Cert, and Crew is none of the tables in its FROM clause"},
    };
    for (const auto& f : failures) {
        QueryColumns columns(2);
        columns[0].fieldRef = "Cert";
        columns[1].fieldRef = f.reference;
        std::vector<DesignColumn> design;
        LoadFailure failure;
        EXPECT_FALSE(LoadDesignColumns(columns, sources, f.from, true, design, failure)) << f.reference;
        EXPECT_EQ(failure.message, f.message);
        EXPECT_EQ(failure.cannotShow, f.cannotShow);
        EXPECT_TRUE(columns.empty());
    }

    QueryColumns columns(1);
    std::vector<DesignColumn> design;
    LoadFailure failure;
    columns[0].fieldRef = "Cert";
    columns[0].criteria = ";[Cert] = 'x';";
    ASSERT_TRUE(LoadDesignColumns(columns, sources, "EnhancedMembers", true, design, failure));
    ASSERT_EQ(design.size(), 1u);
    EXPECT_EQ(design[0].criteria, (QStringList {"", CriteriaCell("[Cert] = 'x'", "Cert")}));
    EXPECT_EQ(design[0].label, "Cert");
}

} // namespace
