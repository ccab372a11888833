// There and back: each design is saved, opened again with File > Open >
// Query and saved under another name; the database stores the same text
// twice. And the texts that cannot come back.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/ui/SpreadGrid.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/SaveAsDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QCheckBox>

namespace {

using namespace tabulo;
using querytest::queries;
using querytest::QueryTest;

// One case for roundTrip(). The columns are a function, not a list, because they are built through
// the running test, and roundTrip() calls it after designer() has started Tabulo on the database.
struct Design {
    const char* name;
    QStringList tables;
    std::function<std::vector<DesignColumn>(QueryTest&)> columns;
    // Empty for a select query. A name here makes roundTrip() set MakeTable and TargetTable, and
    // expect both again when the query is reopened.
    QString target; // a make-table query's table
    // Must be listed in text order, since roundTrip() sorts the rows it finds before comparing,
    // whatever the design sorts by. An empty list means the rows are not compared.
    QStringList result; // the rows the query gives (after the first save)
};

// The using declaration makes the fixture's protected column() public here. The lambdas in
// designs() are not members of the test, so they cast their QueryTest& to this class to reach it.
class QueryRoundTrip : public QueryTest {
public:
    using QueryTest::column;

protected:
    // Saves the design, opens it with File > Open > Query and saves it
    // again under another name: the database stores the same text twice.
    void roundTrip(const Design& design);
};

// The criteria cell for the condition `sql`; `reference` is the tested column as `sql` names it,
// without brackets: "Dues" for "[Dues] > 90", but "Crew List.Sail No" where the condition names
// the table too.
QString criteria(const QString& sql, const QString& reference)
{
    return CriteriaCell(sql, reference);
}

// Takes a copy, so the caller's rows keep their order. It lets rows be compared where a text has
// no ORDER BY; the expected rows must then be written in sorted order themselves.
QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

// The names become the names of saved queries in one database, with "Again" added for the second
// save. They must therefore differ from each other, and none may be another's name plus "Again".
std::vector<Design> designs()
{
    return {
        {"OneSource", {"TA"},
            [](QueryTest& t) {
                // The cast holds because roundTrip(), a member of QueryRoundTrip, passes *this to
                // the function. Calling a design's function with another kind of QueryTest would
                // be undefined.
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn dues = q.column("TA", "Dues", SortDescending);
                // Leaves out Bob, whose dues are 80, and keeps Ann with 120 and Cy with 100.
                dues.criteria << criteria("[Dues] > 90", "Dues");
                return std::vector {q.column("TA", "Name", SortAscending), dues};
            },
            {}, {"Ann|120.000000", "Cy|100.000000"}},
        {"TwoSources", {"TA", "TB"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("TA", "Name"), q.column("TB", "Rank", SortDescending)};
            },
            {}, {"Ann|P", "Bob|AP", "Cy|P"}},
        {"NestedJoins", {"TA", "TB", "TC"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("TA", "Name", SortDescending),
                    q.column("TB", "Rank", SortAscending), q.column("TC", "Boat")};
            },
            {}, {"Ann|P|Gull", "Bob|AP|Tern", "Cy|P|Gull"}},
        {"StarJoin", {"TA", "TB", "TD"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // TD has no row for Cy, so joining it leaves two of the three members. TB and TD
                // both hang on TA here, where the case before chains its tables.
                return std::vector {q.column("TA", "Name", SortAscending), q.column("TB", "Rank"),
                    q.column("TD", "Slip")};
            },
            {}, {"Ann|P|North 4", "Bob|AP|East 9"}},
        {"StarAndChain", {"TA", "TB", "TC", "TD"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // The sort puts North 4 before East 9, yet the expected rows start with East 9, as
                // they are compared in text order.
                return std::vector {q.column("TD", "Slip", SortDescending), q.column("TC", "Boat"),
                    q.column("TA", "Name")};
            },
            {}, {"East 9|Tern|Bob", "North 4|Gull|Ann"}},
        {"ChainAddedFromItsEnd", {"TC", "TB", "TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // TB gives no column but is needed to link TA to TC. The sources are compared in
                // the order they were added, so the reopened designer must list TC, TB, TA and not
                // start from TA.
                return std::vector {q.column("TA", "Name", SortAscending), q.column("TC", "Boat")};
            },
            {}, {"Ann|Gull", "Bob|Tern", "Cy|Gull"}},
        {"TwoGroups", {"TA", "TB", "TE", "TF"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // No join links TA and TB to TE and TF, so the two groups multiply: three names
                // times two towns give six rows.
                return std::vector {q.column("TA", "Name", SortAscending), q.column("TF", "Town", SortAscending)};
            },
            {}, {"Ann|Mystic", "Ann|Noank", "Bob|Mystic", "Bob|Noank", "Cy|Mystic", "Cy|Noank"}},
        {"HiddenJoinedSort", {"TA", "TB", "TC"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // Both sorts are on columns that are not shown, so the rows hold the name alone,
                // while the sorts must still be in the stored text and come back from it.
                return std::vector {q.column("TA", "Name"),
                    q.column("TC", "Boat", SortDescending, TotalNone, false),
                    q.column("TB", "Rank", SortAscending, TotalNone, false)};
            },
            {}, {"Ann", "Bob", "Cy"}},
        {"Calculated", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn year = q.column("TA", "DOB", SortDescending);
                // The alias in calcText and the label are set to the same name by hand. A column
                // with calcText is left out of the label check at the end of roundTrip(), which
                // compares with the field's name.
                year.calcText = "Year([DOB]) AS BirthYear";
                year.label = "BirthYear";
                DesignColumn initial = q.column("TA", "Name");
                initial.calcText = "Left([Name],1)";
                return std::vector {q.column("TA", "Name"), year, initial};
            },
            {}, {}},
        {"Aggregates", {"TB"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // The two P rows of TB sum to 20 and the single AP row gives 20 as well, so it is
                // this third column, 2 against 1, that tells the groups apart.
                DesignColumn count = q.column("TB", "K", SortNo, 6);
                count.calcText = "[K] AS Members";
                return std::vector {q.column("TB", "Rank", SortNo, TotalGroupBy),
                    q.column("TB", "M", SortNo, TotalSum), count};
            },
            {}, {"AP|20|1", "P|20|2"}},
        {"Sorts", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // With SortBuild the order comes from sortExpression, which carries its own
                // direction. DESC follows the parenthesis with no blank between, and must still be
                // told apart from the expression.
                DesignColumn name = q.column("TA", "Name", SortBuild);
                name.sortExpression = "Len( [Name] )DESC";
                DesignColumn year = q.column("TA", "DOB", SortAscending);
                year.calcText = "Year([DOB]) AS BirthYear";
                return std::vector {name, year, q.column("TA", "Dues", SortDescending)};
            },
            {}, {"Ann|1970|120.000000", "Bob|1981|80.000000", "Cy|1970|100.000000"}},
        {"OrGroups", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // A cell's index in criteria is its row in the grid: cells in one row are joined
                // by AND, rows by OR. Row 0 asks for Ann with 3 visits, row 1 for a score under 1,
                // which lets Cy in, and row 3 for Bob with 4 visits. Row 2 is empty in every
                // column, and the blank strings keep the later cells in their places.
                DesignColumn name = q.column("TA", "Name");
                name.criteria << criteria("[Name] = 'Ann'", "Name") << QString() << QString()
                              << criteria("[Name] = 'Bob'", "Name");
                DesignColumn score = q.column("TA", "Score", SortNo, TotalNone, false);
                score.criteria << QString() << criteria("[Score] < 1", "Score");
                DesignColumn visits = q.column("TA", "Visits", SortNo, TotalNone, false);
                visits.criteria << criteria("[Visits] = 3", "Visits") << QString() << QString()
                                << criteria("[Visits] = 4", "Visits");
                return std::vector {name, q.column("TA", "Dues"), score, visits};
            },
            {}, {"Ann|120.000000", "Bob|80.000000", "Cy|100.000000"}},
        {"QuotedCriteria", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn name = q.column("TA", "Name");
                // A semicolon, an unclosed parenthesis and a doubled quote stand inside string
                // literals here, so whatever splits the stored text must not take them for syntax.
                // The second cell also has an OR of its own on one column, and must stay one cell.
                // Of the names asked for only Ann is in TA.
                name.criteria << criteria("[Name] = 'a;b'", "Name")
                              << criteria("[Name] = 'Cy (x' OR [Name] = 'Ann'", "Name")
                              << criteria("[Name] = 'O''Brien'", "Name");
                return std::vector {name, q.column("TA", "Dues")};
            },
            {}, {"Ann|120.000000"}},
        {"MakeTable", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // The result is left empty, so roundTrip() reads no rows from this text; the
                // calling test looks at the table Made once the designs are through.
                return std::vector {q.column("TA", "Name"), q.column("TA", "Visits")};
            },
            "Made", {}},
    };
}

// `text` is what the first save stored. It is checked against the expected rows, then the reopened
// designer saves under the second name, and that stored text must equal `text`. What the designer
// loaded is copied out in the callback and compared after it has closed.
void QueryRoundTrip::roundTrip(const Design& design)
{
    SCOPED_TRACE(design.name);
    const QString first = QString::fromLatin1(design.name);
    const QString second = first + QStringLiteral("Again");
    QString text;
    {
        // The block destroys this designer before openQuery() opens another, so the two never
        // exist together.
        auto dlg = designer(design.tables);
        for (const DesignColumn& c : design.columns(*this))
            dlg->AddDesignColumn(c);
        if (!design.target.isEmpty()) {
            dlg->MakeTable = true;
            dlg->TargetTable = design.target;
        }
        text = save(*dlg, first);
        // Leaves roundTrip() alone, not the test that called it: the caller's loop goes on with
        // the next design.
        ASSERT_FALSE(text.isEmpty());
    }
    if (!design.result.isEmpty()) {
        // Sorting drops the order the query gave, so a lost ORDER BY would not show here. It shows
        // in the comparison of the two stored texts.
        QStringList found = rows(text);
        found.sort();
        EXPECT_EQ(found, design.result) << text.toStdString();
    }
    // Outlives the designer opened below, whose callback hands this same script on to save().
    kbtest::DialogScript script;
    std::vector<DesignColumn> loaded;
    QStringList sources;
    openQuery(script, first, [&](CQueryDesignerDlg& dlg) {
        // Read while the designer is open, since `dlg` is only valid inside the callback.
        loaded = dlg.ReadDesign();
        for (int k = 0; k < workspace().GetDataSourceCount(); ++k)
            sources << workspace().GetDataSource(k)->Name;
        EXPECT_EQ(dlg.MakeTableCheck->isChecked(), !design.target.isEmpty());
        EXPECT_EQ(dlg.TargetTable, design.target);
        // A picture of one design with several joins; it changes nothing that is checked.
        if (first == QLatin1String("StarAndChain")) {
            dlg.resize(900, 560);
            kbtest::grabShot(dlg, QStringLiteral("tabulo-query-designer-reopened"));
        }
        // The name dialog comes up while openQuery() is still running the script, so its answer
        // has to go to that script and not to a second one.
        save(dlg, second, &script);
    });
    // Compares the whole text, so a changed order of columns, joins, sorts or criteria fails even
    // where the rows would be the same.
    EXPECT_EQ(stored(second), text) << text.toStdString();
    EXPECT_EQ(sources, design.tables) << "the tables as they were added";
    // A field's cell shows it as adding it from its list did.
    for (const DesignColumn& c : loaded) {
        // Plain fields only: a calculated column's label is its own and need not be a field's
        // name. The field is looked up by the table and index the reopened designer gave.
        if (c.calcText.isEmpty()) {
            EXPECT_EQ(c.label, workspace().Database->TableDefs(c.table)->Fields(c.fieldIndex).Name());
        }
    }
}

TEST_F(QueryRoundTrip, EveryDesignComesBackAsItWasSaved)
{
    for (const Design& design : designs())
        roundTrip(design);
    // The table made by the MakeTable design holds a row for each member, with the visits the
    // OrGroups criteria rely on: 3 for Ann and 4 for Bob.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Visits FROM Made ORDER BY Name")),
        (QStringList {"Ann|3", "Bob|4", "Cy|5"}));
}

// Tables, fields and targets whose names hold a blank: each text names them
// so that the database runs it, the data view shows its rows, and it comes
// back as it was saved.
TEST_F(QueryRoundTrip, NamesWithBlanksComeBackAsTheyWereSaved)
{
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("CREATE TABLE [Crew List] (K LONG, [Sail No] TEXT(10), Fee CURRENCY)"));
        // K links each row to a member: Ann (1) gets US 4 and US 12, Bob (2) gets US 9, and Cy has
        // none and so drops out of the joined cases below.
        for (const char* values : {"1, 'US 4', 10", "2, 'US 9', 15", "1, 'US 12', 5"})
            db->Execute(QStringLiteral("INSERT INTO [Crew List] VALUES (%1)").arg(QLatin1String(values)));
        // The relation is what gives the designer a join between TA and Crew List. CreateField
        // takes the field's name in TA, ForeignName the one in Crew List; the field must be
        // appended to the relation before the relation is appended to the database.
        const jet::RelationPtr r
            = db->CreateRelation(QStringLiteral("TA_Crew"), QStringLiteral("TA"), QStringLiteral("Crew List"), 0);
        const jet::FieldPtr pair = r->CreateField(QStringLiteral("K"));
        pair->setForeignName(QStringLiteral("K"));
        r->Fields().Append(pair);
        db->Relations().Append(r);
        // Closed before the first roundTrip() starts Tabulo on the same database.
        db->Close();
    }
    const std::vector<Design> blanks {
        {"OneTableWithABlank", {"Crew List"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // The numbers are text, so descending puts US 4 before US 12: "4" sorts after "1".
                // The data view at the end of this test relies on that order.
                DesignColumn sail = q.column("Crew List", "Sail No", SortDescending);
                sail.criteria << criteria("[Sail No] <> 'US 9'", "Sail No");
                return std::vector {sail, q.column("Crew List", "Fee")};
            },
            {}, {"US 12|5.000000", "US 4|10.000000"}},
        {"JoinedWithCriteria", {"TA", "Crew List"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn sail = q.column("Crew List", "Sail No", SortAscending);
                // With two tables the reference carries the table's name, and the bracketed name
                // holds table and field together. The two cells are two rows joined by OR: the
                // first takes US 12 but not US 4, the second takes US 9.
                sail.criteria << criteria("[Crew List.Sail No] Like 'US 1*'", "Crew List.Sail No")
                              << criteria("[Crew List.Sail No] = 'US 9'", "Crew List.Sail No");
                return std::vector {q.column("TA", "Name"), sail};
            },
            {}, {"Ann|US 12", "Bob|US 9"}},
        {"SummedOverABlank", {"TA", "Crew List"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                // Ann's two fees, 10 and 5, add up to 15, and Bob's single fee is 15 too.
                return std::vector {q.column("TA", "Name", SortNo, TotalGroupBy),
                    q.column("Crew List", "Fee", SortNo, TotalSum)};
            },
            {}, {"Ann|15.000000", "Bob|15.000000"}},
        {"MakeTableWithBlanks", {"Crew List"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("Crew List", "Sail No"), q.column("Crew List", "K")};
            },
            "Crew Two", {}},
    };
    for (const Design& design : blanks)
        roundTrip(design);
    // Text order again, so US 12 comes before US 4.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Sail No] FROM [Crew Two] ORDER BY [Sail No]")),
        (QStringList {"US 12", "US 4", "US 9"}));

    kbtest::DialogScript script;
    openQuery(script, QStringLiteral("OneTableWithABlank"), [&](CQueryDesignerDlg& dlg) {
        // Has to be queued before OnDataView(), which shows the form: the script answers it while
        // that call is running.
        script.modal(QStringLiteral("CDataViewDlg"), [](QWidget* form) {
            auto* v = static_cast<CDataViewDlg*>(form);
            EXPECT_EQ(v->windowTitle(), "Data View: (2 rows)");
            // TextAt takes the column first, then the row. Row 1 is the heading, so the two rows
            // of data are rows 2 and 3, in the descending order the design asks for.
            EXPECT_EQ(v->Grid->TextAt(1, 1), "Sail No");
            EXPECT_EQ(v->Grid->TextAt(1, 2), "US 4");
            EXPECT_EQ(v->Grid->TextAt(1, 3), "US 12");
        });
        dlg.OnDataView();
        // Ends the designer with nothing saved, which lets openQuery() return.
        dlg.reject();
    });
}

// A plain column grouped but not shown comes back as a hidden column of
// its own, grouping as it did.
TEST_F(QueryRoundTrip, AHiddenGroupedColumnComesBackHidden)
{
    {
        auto dlg = designer({"TA"});
        dlg->AddDesignColumn(column("TA", "Name", SortNo, TotalGroupBy));
        dlg->AddDesignColumn(column("TA", "Dues", SortNo, TotalGroupBy, false));
        save(*dlg, QStringLiteral("Hidden"));
    }
    // An empty refusal matters as much as an empty fault: openAsSaved() also accepts a query the
    // designer turns down with a proper message, and this one must be shown.
    const Verdict verdict = openAsSaved(QStringLiteral("Hidden"));
    EXPECT_EQ(verdict.fault, QString());
    EXPECT_EQ(verdict.refusal, QString());
}

// Saved queries written by hand or by another program.
TEST_F(QueryRoundTrip, ForeignTextsOpenWithTheirMessage)
{
    const struct {
        const char* name;
        const char* sql;
        // The box expected in place of the designer.
        const char* message;
    } cases[] = {
        {"Distinct", "SELECT DISTINCTROW Name FROM TA", "Query wasn't created by Tabulo"},
        {"Vanished", "SELECT TV.A, TV.Gone FROM TV", "TV has changed since this query was created."},
    };
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("CREATE TABLE TV (A TEXT(5), Gone TEXT(5))"));
        db->Close();
    }
    // The view over TV is made before its column goes.
    startWithQueries(queries(cases));
    workspace().Database->Execute(QStringLiteral("DROP TABLE TV"));
    // TV exists again but without Gone, so the saved query meets a table that has changed, not one
    // that is missing.
    workspace().Database->Execute(QStringLiteral("CREATE TABLE TV (A TEXT(5))"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kbtest::DialogScript script;
        // No callback is given, since the designer is not expected to open; the message takes its
        // place.
        openQuery(script, QString::fromLatin1(c.name), {}, QString::fromLatin1(c.message));
    }
}

// Saved queries written by hand or by another tool, joined in every shape
// the designer reads: the text the opened designer shows, and the one it
// saves under another name, give the saved text's rows. The rows given
// pin each case: the joins rebuilt from the relations alone give others.
TEST_F(QueryRoundTrip, OpenedJoinsSelectTheRowsTheirSavedTextSelects)
{
    const struct {
        const char* name;
        const char* sql;
        // In text order, as they are compared through sorted(). K is 1, 2 and 3 for Ann, Bob and
        // Cy, so "TA.K < TB.K" pairs Ann with Bob's AP and Cy's P, and Bob with Cy's P: three
        // rows, where the relation's equal keys would give other pairs.
        QStringList rows;
    } cases[] = {
        {"Decimal", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K AND TA.Score > 1.2",
            {"Ann|P", "Bob|AP"}},
        {"Like", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K AND TB.Rank Like 'P*'",
            {"Ann|P", "Cy|P"}},
        {"False", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K AND False", {}},
        {"OtherFields", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K < TB.K",
            {"Ann|AP", "Ann|P", "Bob|P"}},
        {"NoRelation", "SELECT TA.Name, TE.Club FROM TA INNER JOIN TE ON TA.K = TE.J",
            {"Ann|Yacht", "Bob|Rowing"}},
        {"OneTablesFields", "SELECT TA.Name FROM TA INNER JOIN TB ON TA.K = TB.K AND TB.Rank = 'P'",
            {"Ann", "Cy"}},
        {"NestedLeft",
            "SELECT TA.Name, TC.Boat FROM (TA INNER JOIN TB ON TA.K = TB.K AND TB.Rank = 'P') "
            "INNER JOIN TC ON TB.M = TC.M",
            {"Ann|Gull", "Cy|Gull"}},
        {"NestedRight",
            "SELECT TA.Name, TC.Boat FROM TA INNER JOIN (TB INNER JOIN TC ON TB.M = TC.M AND TC.Boat = 'Tern') "
            "ON TA.K = TB.K",
            {"Bob|Tern"}},
        {"QueryInACondition",
            "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K AND TB.M IN "
            "(SELECT M FROM TC WHERE Boat = 'Tern')",
            {"Bob|AP"}},
        {"Outer", "SELECT TA.Name, TD.Slip FROM TA LEFT JOIN TD ON TA.K = TD.K",
            {"Ann|North 4", "Bob|East 9", "Cy|"}},
        {"OuterWithCondition",
            "SELECT TA.Name, TD.Slip FROM TA LEFT JOIN TD ON TA.K = TD.K AND TD.Slip Like 'N*'",
            {"Ann|North 4", "Bob|", "Cy|"}},
        {"Right", "SELECT TA.Name, TD.Slip FROM TD RIGHT JOIN TA ON TD.K = TA.K",
            {"Ann|North 4", "Bob|East 9", "Cy|"}},
        {"ListJoinedInWhere", "SELECT TA.Name, TE.Club FROM TA, TE WHERE TA.K = TE.J",
            {"Ann|Yacht", "Bob|Rowing"}},
        {"Bracketed",
            "SELECT [TA].[Name], [TB].[Rank] FROM [TA] INNER JOIN [TB] ON [TA].[K] = [TB].[K] AND "
            "[TB].[Rank] = 'AP'",
            {"Bob|AP"}},
        {"FieldsNamedAlone",
            "SELECT Name, Rank FROM TA INNER JOIN TB ON TA.K = TB.K AND Score > 1 WHERE ((Rank = 'P'))",
            {"Ann|P"}},
    };
    startWithQueries(queries(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString saved = stored(name);
        // Checks the case itself before the designer is tried. If the saved text does not give the
        // listed rows, the later comparisons mean nothing, so the test stops here.
        ASSERT_EQ(sorted(rows(saved)), c.rows) << saved.toStdString();
        kbtest::DialogScript script;
        QString shown;
        openQuery(script, name, [&](CQueryDesignerDlg& dlg) {
            // Clicked as a user would, before SqlText is read. The text is copied, to be run after
            // the designer has closed.
            dlg.ShowSqlCheck->click();
            shown = dlg.SqlText;
            save(dlg, name + QStringLiteral("Again"), &script);
        });
        EXPECT_EQ(sorted(rows(shown)), c.rows) << shown.toStdString();
        EXPECT_EQ(sorted(rows(stored(name + QStringLiteral("Again")))), c.rows);
        // Saving under the other name must leave the query that was opened as it was.
        EXPECT_EQ(stored(name), saved);
    }
}

// What the designer cannot show is said in its own words, and the query
// stays byte for byte as it was saved; a select query's rows are offered
// in the data view, a make-table query is not run.
TEST_F(QueryRoundTrip, QueriesTheDesignerCannotShowStayAsSaved)
{
    const struct {
        const char* name;
        const char* sql;
        // Follows the query's name in the message; the common beginning is put before it where the
        // box is expected.
        const char* reason;
    } cases[] = {
        {"Aliases", "SELECT A.Name, B.Rank FROM TA AS A INNER JOIN TB AS B ON A.K = B.K",
            "its FROM clause calls table TA by another name, A."},
        {"Inside", "SELECT TA.Name FROM TA INNER JOIN (SELECT K FROM TB WHERE Rank = 'P') AS X ON TA.K = X.K",
            "its FROM clause holds a query written inside it."},
        {"OverQuery", "SELECT Q.Name FROM Q", "Q in its FROM clause is not a table of this database."},
        {"Unread", "SELECT TA.Name, TX.Rank FROM TA", "it names TX.Rank, and TX is none of the tables"},
        {"MakesTable", "SELECT A.Name INTO Made FROM TA AS A", "its FROM clause calls table TA by another name, A."},
    };
    auto saved = queries(cases);
    // The query that OverQuery selects from. It is stored but is not one of the cases, so the loop
    // does not open it.
    saved.emplace_back(QStringLiteral("Q"), QStringLiteral("SELECT Name FROM TA"));
    startWithQueries(saved);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString text = stored(name);
        // For this query the box has just an OK button to press, as looking at its rows would mean
        // running it and making the table. The select queries are asked about with Yes or No.
        const bool makesTable = name == QLatin1String("MakesTable");
        kbtest::DialogScript script;
        // The answers are queued in the order the dialogs come: the choice of query, the message,
        // then the data view if Yes was pressed. They must all be in place before the menu action
        // is triggered, which shows them.
        chooseQuery(script, name);
        // The aliased query's rows are looked at; the others are not.
        const bool look = name == QLatin1String("Aliases");
        script.msgBox(QStringLiteral("The query designer cannot show the query ") + name + QStringLiteral(": ")
                + QString::fromLatin1(c.reason),
            makesTable ? kb::vbOK : (look ? kb::vbYes : kb::vbNo));
        if (look)
            script.modal(QStringLiteral("CDataViewDlg"), [](QWidget* form) {
                auto* view = static_cast<CDataViewDlg*>(form);
                // The aliased join matches each of the three members with a TB row. The designer
                // cannot draw it, but the engine runs it as it stands.
                EXPECT_EQ(view->windowTitle(), "Data View: (3 rows)");
                EXPECT_EQ(view->Grid->TextAt(1, 1), "Name");
            });
        workspace().Action(ID_FILE_OPEN_QUERY)->trigger();
        // Nothing left over means every expected dialog did appear; without this a box that was
        // never shown would go unnoticed.
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(stored(name), text);
        // A refused query must leave no columns and no open recordset behind in the workspace, or
        // the next case would start from them.
        EXPECT_TRUE(workspace().QueryColumnList.empty());
        EXPECT_FALSE(workspace().QueryRecordset);
    }
    EXPECT_FALSE(workspace().HasUserTable(QStringLiteral("Made"))) << "the make-table query was not run";
}

// As a new user meets it, through the menu bar: a query joining the
// member table to the committees with a condition in its join is
// imported, opened, looked at (its SQL and its rows), saved under another
// name and opened again; every step selects the rows the imported text
// does. A join to UserFields, which no relation joins, does too.
TEST_F(QueryRoundTrip, AnImportedJoinOpensSavesAndReopensWithItsRows)
{
    struct Member {
        const char* last;
        int years;
        QStringList committees;
    };
    // Brooks and Chen alone have more than 2.5 years. Avery has committees but too few years, and
    // Diaz has neither, so a join that lost its condition would let Avery's two rows in.
    const Member members[] = {{"Avery", 1, {"404", "413"}}, {"Brooks", 3, {"404"}}, {"Chen", 5, {"413", "523"}},
        {"Diaz", 2, {}}};
    {
        const jet::DatabasePtr db = open();
        // The column has to exist before the loop below fills it for each member.
        db->Execute(QStringLiteral("ALTER TABLE UserFields ADD COLUMN [Dinner Choice] TEXT(10)"));
        db->Close();
    }
    for (const Member& m : members) {
        const long id = addMember({{"Last", m.last}, {"TotYrs", m.years}});
        const jet::DatabasePtr db = open();
        for (const QString& committee : m.committees)
            db->Execute(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Committee, SDN) VALUES (%1, 123, "
                                       "'%2', 'S')")
                            .arg(id)
                            .arg(committee));
        // An UPDATE, so it relies on the member already having a row in UserFields after
        // addMember(). Fish goes to those with more than 2 years, again Brooks and Chen.
        db->Execute(QStringLiteral("UPDATE UserFields SET [Dinner Choice] = '%1' WHERE Mem_ID = %2")
                        .arg(m.years > 2 ? QStringLiteral("Fish") : QStringLiteral("Beef"))
                        .arg(id));
        db->Close();
    }
    const struct {
        const char* name;
        const char* sql;
        // Looked for word for word in the SQL the designer shows, so it must be spelled, brackets
        // included, as the designer writes it.
        const char* condition; // the join's own, beside its relation's fields
        QStringList rows;
    } cases[] = {
        {"Committees",
            "SELECT EnhancedMembers.Last, MemberCom.Committee FROM EnhancedMembers INNER JOIN MemberCom ON "
            "EnhancedMembers.Mem_ID = MemberCom.Mem_ID AND EnhancedMembers.TotYrs > 2.5;",
            "EnhancedMembers.TotYrs > 2.5", {"Brooks|404", "Chen|413", "Chen|523"}},
        {"Dinners",
            "SELECT EnhancedMembers.Last, UserFields.[Dinner Choice] FROM EnhancedMembers INNER JOIN UserFields ON "
            "EnhancedMembers.Mem_ID = UserFields.Mem_ID AND UserFields.[Dinner Choice] = 'Fish';",
            "UserFields.[Dinner Choice] = 'Fish'", {"Brooks|Fish", "Chen|Fish"}},
    };
    start({dbPath});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name), again = name + QStringLiteral(" again");
        const QString imported = importQuery(name, c.sql);
        kbtest::DialogScript script;

        // Opened, looked at and saved under another name.
        const auto lookAtRows = [&](CQueryDesignerDlg& dlg) {
            script.modal(QStringLiteral("CDataViewDlg"), [&](QWidget* form) {
                auto* view = static_cast<CDataViewDlg*>(form);
                EXPECT_EQ(view->windowTitle(), QStringLiteral("Data View: (%1 rows)").arg(c.rows.size()));
                // Sorted on both sides, since the view is in the query's order and the second
                // opening has a sort that the first look did not.
                EXPECT_EQ(sorted(viewRows(*view)), c.rows);
            });
            dlg.DataViewButton->click();
        };
        chooseQuery(script, name);
        script.modal(QStringLiteral("CQueryDesignerDlg"), [&](QWidget* form) {
            auto& dlg = *static_cast<CQueryDesignerDlg*>(form);
            dlg.ShowSqlCheck->click();
            // The condition must be in the join as shown; rebuilding the join from the relation's
            // fields alone would lose it.
            EXPECT_TRUE(dlg.SqlBox->toPlainText().contains(QLatin1String(c.condition)))
                << dlg.SqlBox->toPlainText().toStdString();
            if (name == QLatin1String("Committees")) {
                dlg.resize(900, 600);
                kbtest::grabShot(dlg, QStringLiteral("tabulo-query-designer-join-condition"));
            }
            lookAtRows(dlg);
            // Queued before the Save button is clicked further down, as the name dialog is
            // answered while that click is still being handled.
            script.modal(QStringLiteral("Save query as ..."), [&](QWidget* ask) {
                static_cast<CSaveAsDlg*>(ask)->Edit->setText(again);
                static_cast<CSaveAsDlg*>(ask)->OnOK();
            });
            // The names sorted, which changes no row: the design changed, so it may be saved.
            dlg.Grid->userSelectEntry(2, kRowSort, SortAscending);
            dlg.SaveQueryButton->click();
            // Closes the designer after the save, so that the menu command that opened it can
            // return.
            dlg.CancelButton->click();
        });
        // Runs the whole visit to the designer queued above and returns when it has closed; the
        // new query is therefore stored by the time it is read below.
        runMenu({"&File", "&Open", "&Query"});
        // Opening built EnhancedMembers, over which the imported text runs.
        EXPECT_EQ(sorted(rows(imported)), c.rows) << imported.toStdString();
        EXPECT_EQ(sorted(rows(stored(again))), c.rows) << stored(again).toStdString();
        // The imported text must survive both the changed sort and the save under the other name.
        EXPECT_EQ(stored(name), imported);

        // Opened again under its new name.
        chooseQuery(script, again);
        // No change is made this time: the rows are looked at, now through the text the designer
        // wrote itself, and it is closed.
        script.modal(QStringLiteral("CQueryDesignerDlg"), [&](QWidget* form) {
            auto& dlg = *static_cast<CQueryDesignerDlg*>(form);
            lookAtRows(dlg);
            dlg.CancelButton->click();
        });
        runMenu({"&File", "&Open", "&Query"});
        EXPECT_EQ(script.pending(), 0u);
    }
}

// The old cross join of the member tables opens over EnhancedMembers.
TEST_F(QueryRoundTrip, TheMembersCrossJoinOpensOverEnhancedMembers)
{
    {
        const jet::DatabasePtr db = open();
        // Stored straight into the database, since the designer would not write this text: it
        // lists Members and UserFields and joins them in the WHERE clause.
        db->CreateQueryDef(QStringLiteral("Old"),
            QStringLiteral("SELECT Members.Cert, Members.Last FROM Members, UserFields "
                           "WHERE Members.Mem_ID = UserFields.Mem_ID ORDER BY Members.Cert DESC"));
        db->Close();
    }
    addMember({{"Cert", "A000001"}, {"Last", "Smith"}});
    start({dbPath});
    kbtest::DialogScript script;
    std::vector<DesignColumn> loaded;
    QStringList sources;
    openQuery(script, QStringLiteral("Old"), [&](CQueryDesignerDlg& dlg) {
        loaded = dlg.ReadDesign();
        for (int k = 0; k < workspace().GetDataSourceCount(); ++k)
            sources << workspace().GetDataSource(k)->Name;
    });
    // The two tables in the FROM clause come back as one source, EnhancedMembers, and the columns
    // named after Members move to it with their sort.
    EXPECT_EQ(sources, QStringList {"EnhancedMembers"});
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].table, "EnhancedMembers");
    EXPECT_EQ(loaded[0].sortSelection, SortDescending);
    // The WHERE clause held nothing but the equality of the two Mem_ID fields. With both tables
    // replaced by one it has no meaning left, so it must not turn up as a criterion on a column.
    EXPECT_TRUE(loaded[0].criteria.isEmpty()) << "the join condition is gone";
}

} // namespace
