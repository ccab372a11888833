/*
 * Runs Jet SELECTs through the translation against the sample tables and compares the rows,
 * covering comparison rules, joins, grouping, truth values and the forms written by query
 * designers. A table of cases drives the main test. The tests after it look at the translated SQL
 * itself, at names SQLite must refuse, and at keywords used as names or inside strings. A row is
 * one string with its columns joined by '|', and a Null shows as NULL.
 */
#include "platform/jet/tests/JetSqlTest.h"

namespace {

// The expected rows are in the order the query returns them, so a case with more than one row
// needs an ORDER BY, or it rests on the order SQLite happens to use. An empty string stands for no
// rows at all.
struct QueryCase {
    // Shown only when the case fails; nothing is looked up by it.
    const char* what;
    const char* jet;
    const char* rows; // rows joined by ";"
};

// The queries only read, but each case still gets its own object and newly filled tables, so cases
// can be added, removed or reordered freely.
class JetSqlQueryTest : public ::testing::TestWithParam<QueryCase> {
protected:
    void SetUp() override { makeSquadron(db); }
    JetSqlDb db;
};

TEST_P(JetSqlQueryTest, GivesTheRowsJetGives)
{
    const QueryCase& c = GetParam();
    // The SQL is translated a second time just for the failure message, since run does not hand
    // back the text it executed.
    EXPECT_EQ(db.run(QString::fromUtf8(c.jet)).join(u';'), QString::fromUtf8(c.rows))
        << c.what << "\n  as: " << jet::translateSql(QString::fromUtf8(c.jet)).toStdString();
}

// Several results depend on small details of the sample rows. The last names are Smith, 'smith '
// with a trailing blank, Brown and Adams, so DISTINCT finds 3. In ORDER BY 2, Mem_ID DESC the
// letters s and S are equal, so the higher number comes first: 2, then 1. Avg(Dues) is 65.5 / 3
// because one member has no Dues. TOP 30 PERCENT of four rows is 1.2, rounded up to 2. The power
// binds before the minus sign, so -2 ^ 2 is -4.
const QueryCase kQueries[] = {
    {"yes/no column against TRUE", "SELECT Mem_ID FROM Members  WHERE BDUchange = TRUE ORDER BY Mem_ID",
        "2;3"},
    {"Yes, On as -1", "SELECT Mem_ID FROM Members WHERE Tag = Yes AND BDUchange = On", "3"},
    {"bare yes/no and NOT", "SELECT Mem_ID FROM Members WHERE NOT Tag ORDER BY Mem_ID", "2;4"},
    {"NOT LIKE with * and OR, order by names",
        "SELECT Mem_ID FROM Members WHERE (MemTypeStat NOT LIKE 'WC*' AND MemTypeStat NOT LIKE '0*' "
        "AND MemTypeStat NOT LIKE 'ST*' OR OtherMember IS NOT NULL) ORDER BY Last, First",
        "4;1"},
    {"text sorts without case and trailing blanks", "SELECT First FROM Members ORDER BY Last, First",
        "Amy;Zed;Anne;John"},
    {"text equals without case", "SELECT Mem_ID FROM Members WHERE Cert = 'a100'", "1"},
    {"text equals without trailing blanks", "SELECT Mem_ID FROM Members WHERE Last = 'SMITH' ORDER BY Mem_ID",
        "1;2"},
    {"text ranges without case", "SELECT Mem_ID FROM Members WHERE Cert >= 'a2' ORDER BY Mem_ID", "2;3"},
    {"function results compare as Jet text",
        "SELECT Mem_ID FROM Members WHERE UCase(Last) = 'smith' ORDER BY Mem_ID", "1;2"},
    {"<> NULL is Null", "SELECT * FROM Members WHERE Last <> NULL ORDER BY Last", ""},
    {"= NULL is Null", "SELECT * FROM Members WHERE Birthday = NULL", ""},
    {"Is Null", "SELECT Mem_ID FROM Members WHERE Birthday Is Null", "3"},
    {"& joins text, Null as empty",
        "SELECT Last & ', ' & First, OtherMember & Cert FROM Members WHERE Mem_ID = 4", "Adams, Amy|X9"},
    {"Null & Null is Null", "SELECT Birthday & Transfer FROM Members WHERE Mem_ID = 3", "NULL"},
    {"+ joins two texts", "SELECT First + ' ' + Last FROM Members WHERE Mem_ID = 3", "Zed Brown"},
    {"LIKE ? and #", "SELECT Mem_ID FROM Members WHERE MemTypeStat LIKE 'a?0#' ORDER BY Mem_ID", "1;4"},
    {"LIKE [!...]", "SELECT Mem_ID FROM Members WHERE MemTypeStat LIKE '[!A]*' ORDER BY Mem_ID", "2;3"},
    {"LIKE [a-b] ignores case", "SELECT Mem_ID FROM Members WHERE Cert LIKE '[a-b]#00' ORDER BY Mem_ID",
        "1;2;3"},
    {"% and _ are literals in LIKE, * and ? wildcards",
        "SELECT Last LIKE 'Smit%', Last LIKE 'Smit_', Last LIKE 'Smit*', Last LIKE 'Smit?', 'a%b_' LIKE "
        "'a%b_' FROM Members WHERE Mem_ID = 1",
        "0|0|-1|-1|-1"},
    {"DISTINCTROW over one table keeps every row",
        "SELECT DISTINCTROW Squadron FROM Members ORDER BY Squadron", "123;123;123;456"},
    {"DISTINCTROW over a join gives each row of the shown table once",
        "SELECT DISTINCTROW Members.Mem_ID, Members.Last FROM Members INNER JOIN MemberCom ON Members.Mem_ID "
        "= "
        "MemberCom.Mem_ID ORDER BY Members.Mem_ID",
        "1|Smith;2|smith "},
    {"a truth as a value is Jet's -1",
        "SELECT Mem_ID = 1, Last LIKE 'S*', Mem_ID IN (2, 3), NOT (Mem_ID = 1) "
        "FROM Members WHERE Mem_ID = 1",
        "-1|-1|0|0"},
    {"DISTINCT folds case", "SELECT Count(*) FROM (SELECT DISTINCT Last FROM Members) AS d", "3"},
    {"GROUP BY folds case", "SELECT Min(First), Count(*) AS N FROM Members GROUP BY Last HAVING Count(*) > 1",
        "Anne|2"},
    {"date literal", "SELECT Mem_ID FROM Members WHERE Joined < #1/1/2021#", "1"},
    {"Between dates", "SELECT Mem_ID FROM Members WHERE Joined Between #1/1/2021# And #12/31/2022#", "2"},
    {"In list takes the column's collation",
        "SELECT Mem_ID FROM Members WHERE Last In ('SMITH') ORDER BY Mem_ID", "1;2"},
    {"Not In subquery",
        "SELECT Mem_ID FROM Members WHERE Mem_ID NOT IN (SELECT Mem_ID FROM Userfields) ORDER BY Mem_ID",
        "2;4"},
    {"nested parenthesised joins of six tables",
        "SELECT DISTINCTROW Members.Mem_ID, Com_Title, Pos_Title, Dep_Title FROM (CommPos INNER JOIN "
        "(CommDept INNER "
        "JOIN (CommDesc INNER JOIN (Members INNER JOIN MemberCom ON Members.Mem_ID = MemberCom.Mem_ID) ON "
        "CommDesc.Com_Code = MemberCom.Committee) ON CommDept.Dep_Code = MemberCom.Department) ON "
        "CommPos.Pos_Code = "
        "MemberCom.Position) INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID WHERE "
        "(((MemberCom.NewOD)=False)) ORDER BY SDN, Committee, Position, Last, First;",
        "1|Boating|Chair|Admin"},
    {"district filter with redundant parentheses",
        "SELECT DISTINCTROW Members.Mem_ID, Committee FROM Members INNER JOIN MemberCom ON Members.Mem_ID = "
        "MemberCom.Mem_ID WHERE ((((MemberCom.Sqd_No)= 123) AND ((MemberCom.NewOD)=False)) OR "
        "(((MemberCom.Sqd_No)=0) AND ((MemberCom.NewOD)=False) AND ((Members.Squadron)='123'))) "
        "ORDER BY SDN, Committee, Position, Last, First;",
        "2|2CD;1|1AB"},
    {"comma join",
        "SELECT Members.Mem_ID, Skype FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID "
        "ORDER BY Members.Mem_ID",
        "1|js;3|NULL"},
    {"LEFT JOIN",
        "SELECT Members.Mem_ID FROM Members LEFT JOIN Userfields ON Members.Mem_ID = Userfields.Mem_ID "
        "WHERE Userfields.Mem_ID IS NULL ORDER BY Members.Mem_ID",
        "2;4"},
    {"RIGHT OUTER JOIN",
        "SELECT Userfields.Mem_ID FROM MemberCom RIGHT OUTER JOIN Userfields ON "
        "MemberCom.Mem_ID = Userfields.Mem_ID WHERE MemberCom.Mem_ID IS NULL",
        "3"},
    {"bracketed names", "SELECT [Last], [Members.First] FROM [Members] WHERE [Members].[Mem_ID] = 1",
        "Smith|John"},
    {"bang qualifier", "SELECT Members!Last FROM Members WHERE Members!Mem_ID = 3", "Brown"},
    {"aliases", "SELECT m.Last AS [Family Name] FROM Members AS m WHERE m.Mem_ID = 3", "Brown"},
    {"double-quoted strings", "SELECT Mem_ID FROM Members WHERE Last = \"Brown\" AND First <> \"it's\"", "3"},
    {"function with a blank before (", "SELECT Com_Title FROM Commdesc WHERE Left (Com_Code,1) = '1'",
        "Boating"},
    {"Right and Level = TRUE",
        "SELECT Com_Code, Com_Title FROM CommDesc WHERE Right(Com_Code,2) = 'ab' AND Level_S = TRUE ORDER BY "
        "Com_Title",
        "1AB|Boating"},
    {"IIf, Nz and IsNull",
        "SELECT IIf(Tag, 'T', 'F'), Nz(Rank, 'none'), IsNull(Birthday) FROM Members ORDER BY Mem_ID",
        "T|Lt|0;F|Cdr|0;T|none|-1;F|none|0"},
    {"Nz without a default is empty text", "SELECT '[' & Nz(Rank) & ']' FROM Members WHERE Mem_ID = 3", "[]"},
    {"TOP n", "SELECT TOP 2 Mem_ID FROM Members ORDER BY Mem_ID DESC", "4;3"},
    {"TOP n PERCENT rounds up", "SELECT TOP 30 PERCENT Mem_ID FROM Members ORDER BY Mem_ID", "1;2"},
    {"Mod, \\, ^ and /", "SELECT 7 Mod 3, 7 \\ 2, 2 ^ 3, 7 / 2, -2 ^ 2", "1|3|8|3.5|-4"},
    {"comparisons of numbers stay numeric",
        "SELECT Mem_ID FROM Members WHERE Dues > 9 AND Dues < 26 ORDER BY Mem_ID", "1;4"},
    {"EXISTS",
        "SELECT Mem_ID FROM Members WHERE EXISTS (SELECT * FROM MemberCom WHERE MemberCom.Mem_ID = "
        "Members.Mem_ID AND NewOD = TRUE)",
        "1"},
    {"SQL wrapped in parentheses", "(SELECT Mem_ID FROM Members WHERE Mem_ID = 2)", "2"},
    {"aggregates and their names",
        "SELECT Count(*), Sum(Dues), Min(Last), Max(Cert), First(Mem_ID), Last(Mem_ID), "
        "Avg(Dues) FROM Members",
        "4|65.5|Adams|B300|1|4|21.8333333333333"},
    {"GROUP BY after ORDER BY, as the designer writes it",
        "SELECT Squadron, Count(Mem_ID) AS CountOfMem_ID FROM Members ORDER BY Squadron GROUP BY Squadron",
        "123|3;456|1"},
    {"ORDER BY a position and an expression",
        "SELECT Mem_ID, Left(Last, 1) FROM Members ORDER BY 2, Mem_ID DESC", "4|A;3|B;2|s;1|S"},
    {"merit-mark worksheet join",
        "SELECT Members.Last, Members.First, Members.Cert, Members.Squadron, MeritMarks.* FROM Members, "
        "MeritMarks "
        "WHERE Members.Mem_ID = MeritMarks.Mem_ID  AND Members.Tag = TRUE ORDER BY Last, First ",
        "Brown|Zed|B300|456|3|Sq Two|B;Smith|John|A100|123|1|Sq One|A"},
    {"query window: base, any-of group with a kept blank, order",
        "SELECT Members.Mem_ID FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID AND ( "
        "MemTypeStat = "
        "'AC01 ' OR MemTypeStat = 'st01' ) AND [Skype] IS NULL  ORDER BY Squadron, Right(Birthday,4) DESC, "
        "Last, First",
        "3"},
    {"designer: bracketed output names, aggregate alias, GROUP BY",
        "SELECT [Members.Squadron],Sum([Members.Dues]) AS SumOfMembersDues FROM Members INNER JOIN "
        "Userfields ON "
        "Members.Mem_ID = Userfields.Mem_ID GROUP BY [Members.Squadron]",
        "123|25.5;456|NULL"},
    {"designer: WHERE rows and DESC without a blank",
        "SELECT [Last],[First] FROM Members WHERE (([Mem_ID] > 2)) ORDER BY [Last]DESC",
        "Brown|Zed;Adams|Amy"},
    {"<> null as written in a lookup",
        "SELECT * FROM CommDesc WHERE left(Com_Code,1) = '1' AND Com_Title <> null", ""},
    {"lower-case table names", "Select Dep_Title FROM commdept WHERE Dep_Code = '2'", "Education"},
    {"text range on a date text",
        "SELECT Birthday FROM Members WHERE Othermember IS NULL AND Birthday >= '19500101' AND Birthday <= "
        "'19951231' "
        "ORDER BY Birthday",
        "19600105;19900310"},
    {"office lookup with no match",
        "SELECT * FROM MemberCom WHERE SDN = 'N' AND Committee = '1AB' AND Position = '0'", ""},
};

// Every row of the table runs as a separate test, so a failure in one does not hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, JetSqlQueryTest, ::testing::ValuesIn(kQueries));

// Only columns that have neither a name nor an alias are numbered, starting at 1000. Mem_ID keeps
// its own name and uses up no number, so Left(Last, 1) becomes Expr1000 and the joined text
// Expr1001. The aliases have to be in the SQL, because SQLite would otherwise make up names of its
// own.
TEST(JetSqlQuery, ColumnsWithoutNameGetJetsNames)
{
    JetSqlDb db;
    makeSquadron(db);
    const QString sql
        = jet::translateSql(QStringLiteral("SELECT Mem_ID, Left(Last, 1), Last & '!' FROM Members"));
    EXPECT_TRUE(sql.contains(QLatin1String("AS \"Expr1000\""))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QLatin1String("AS \"Expr1001\""))) << sql.toStdString();
}

// The keyword has work to do only when a join has a table that shows no column, as in the query
// case that lists Members joined to MemberCom. Here the first statement shows both tables through
// *, the second through Members.* and the alias U, and the third has just one table. A search for
// DISTINCT also finds DISTINCTROW, so neither word may remain in the SQL.
TEST(JetSqlQuery, DistinctRowShowingEveryTableIsLeftOut)
{
    // Jet ignores it there; the rows stay rows of their tables.
    for (const char* sql :
        {"SELECT DISTINCTROW * FROM Members INNER JOIN Userfields ON Members.Mem_ID = Userfields.Mem_ID",
            "SELECT DISTINCTROW Members.*, U.Skype FROM Members INNER JOIN Userfields AS U ON Members.Mem_ID "
            "= U.Mem_ID",
            "SELECT DISTINCTROW Last FROM Members"})
        EXPECT_FALSE(jet::translateSql(QString::fromUtf8(sql)).contains(QLatin1String("DISTINCT"))) << sql;
}

// SQLite can read a double-quoted name that matches no column as a string, and the query would
// then return the word Nothing for each member. The translation has no schema here and cannot
// notice the wrong name, so it must write names in a way that makes SQLite report them.
TEST(JetSqlQuery, AnUnknownNameFailsRatherThanBecomingText)
{
    JetSqlDb db;
    makeSquadron(db);
    sqlite3_stmt* stmt = nullptr;
    // Kept in a variable because the statement below takes a bare pointer into these bytes.
    const QByteArray sql = jet::translateSql(QStringLiteral("SELECT Nothing FROM Members")).toUtf8();
    // The name is resolved while the statement is prepared, so no row has to be read to see the
    // failure.
    EXPECT_NE(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
    // The message belongs to the latest call on this connection, so it is read before anything
    // else uses the handle.
    EXPECT_STREQ(sqlite3_errmsg(db.handle()), "no such column: Nothing");
    // After the expected failure stmt is still null and this does nothing; should the statement
    // prepare after all, it is released here.
    sqlite3_finalize(stmt);
}

// The stored text contains FROM and WHERE, the table name has a blank, and the columns are called
// Select, Date and Year. The clauses must therefore be found from the tokens, not by searching the
// text for words.
TEST(JetSqlQuery, IsNotFooledByKeywordsInStringsAndNames)
{
    JetSqlDb db;
    db.run(QStringLiteral("CREATE TABLE [Odd Names] ([Select] TEXT(20), [Date] DATETIME, [Year] SHORT)"));
    // A doubled quote inside a string stands for one, so the stored text ends in 'y' with single
    // quotes around it.
    db.run(QStringLiteral("INSERT INTO [Odd Names] VALUES ('FROM x WHERE ''y''', #2/3/2020#, 2020)"));
    // Year is left without brackets here: with no parenthesis after it, it has to be read as the
    // column, not as the function. The pattern is a star followed by the quoted y, so it matches
    // the end of the text. The date literal must give the same value here as in the INSERT, or the
    // comparison would find no row.
    EXPECT_EQ(db.run(QStringLiteral("SELECT [Select], Year FROM [Odd Names] WHERE [Select] LIKE '*''y''' AND "
                                    "[Date] = #2/3/2020#")),
        QStringList {QStringLiteral("FROM x WHERE 'y'|2020")});
}

} // namespace
