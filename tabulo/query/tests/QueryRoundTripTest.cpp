// There and back: each design is saved, opened again with File > Open >
// Query and saved under another name; the database stores the same text
// twice. And the texts that cannot come back.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/query/DataViewDlg.h"

#include <QCheckBox>

namespace {

using namespace tabulo;
using querytest::QueryTest;

struct Design {
    const char* name;
    QStringList tables;
    std::function<std::vector<DesignColumn>(QueryTest&)> columns;
    QString target; // a make-table query's table
    QStringList result; // the rows the query gives (after the first save)
};

class QueryRoundTrip : public QueryTest {
public:
    using QueryTest::column;

protected:
    // Saves the design, opens it with File > Open > Query and saves it
    // again under another name: the database stores the same text twice.
    void roundTrip(const Design& design);
};

QString criteria(const QString& sql, const QString& reference)
{
    return CriteriaCell(sql, reference);
}

std::vector<Design> designs()
{
    return {
        {"OneSource", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn dues = q.column("TA", "Dues", SortDescending);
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
                return std::vector {q.column("TA", "Name", SortAscending), q.column("TB", "Rank"),
                    q.column("TD", "Slip")};
            },
            {}, {"Ann|P|North 4", "Bob|AP|East 9"}},
        {"StarAndChain", {"TA", "TB", "TC", "TD"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("TD", "Slip", SortDescending), q.column("TC", "Boat"),
                    q.column("TA", "Name")};
            },
            {}, {"East 9|Tern|Bob", "North 4|Gull|Ann"}},
        {"ChainAddedFromItsEnd", {"TC", "TB", "TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("TA", "Name", SortAscending), q.column("TC", "Boat")};
            },
            {}, {"Ann|Gull", "Bob|Tern", "Cy|Gull"}},
        {"TwoGroups", {"TA", "TB", "TE", "TF"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("TA", "Name", SortAscending), q.column("TF", "Town", SortAscending)};
            },
            {}, {"Ann|Mystic", "Ann|Noank", "Bob|Mystic", "Bob|Noank", "Cy|Mystic", "Cy|Noank"}},
        {"HiddenJoinedSort", {"TA", "TB", "TC"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("TA", "Name"),
                    q.column("TC", "Boat", SortDescending, TotalNone, false),
                    q.column("TB", "Rank", SortAscending, TotalNone, false)};
            },
            {}, {"Ann", "Bob", "Cy"}},
        {"Calculated", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn year = q.column("TA", "DOB", SortDescending);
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
                DesignColumn count = q.column("TB", "K", SortNo, 6);
                count.calcText = "[K] AS Members";
                return std::vector {q.column("TB", "Rank", SortNo, TotalGroupBy),
                    q.column("TB", "M", SortNo, TotalSum), count};
            },
            {}, {"AP|20|1", "P|20|2"}},
        {"Sorts", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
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
                name.criteria << criteria("[Name] = 'a;b'", "Name")
                              << criteria("[Name] = 'Cy (x' OR [Name] = 'Ann'", "Name")
                              << criteria("[Name] = 'O''Brien'", "Name");
                return std::vector {name, q.column("TA", "Dues")};
            },
            {}, {"Ann|120.000000"}},
        {"MakeTable", {"TA"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                return std::vector {q.column("TA", "Name"), q.column("TA", "Visits")};
            },
            "Made", {}},
    };
}

void QueryRoundTrip::roundTrip(const Design& design)
{
    SCOPED_TRACE(design.name);
    const QString first = QString::fromLatin1(design.name);
    const QString second = first + QStringLiteral("Again");
    QString text;
    {
        auto dlg = designer(design.tables);
        for (const DesignColumn& c : design.columns(*this))
            dlg->AddDesignColumn(c);
        if (!design.target.isEmpty()) {
            dlg->MakeTable = true;
            dlg->TargetTable = design.target;
        }
        text = save(*dlg, first);
        ASSERT_FALSE(text.isEmpty());
    }
    if (!design.result.isEmpty()) {
        QStringList found = rows(text);
        found.sort();
        EXPECT_EQ(found, design.result) << text.toStdString();
    }
    kbtest::DialogScript script;
    std::vector<DesignColumn> loaded;
    QStringList sources;
    openQuery(script, first, [&](CQueryDesignerDlg& dlg) {
        loaded = dlg.ReadDesign();
        for (int k = 0; k < workspace().GetDataSourceCount(); ++k)
            sources << workspace().GetDataSource(k)->Name;
        EXPECT_EQ(dlg.MakeTableCheck->isChecked(), !design.target.isEmpty());
        EXPECT_EQ(dlg.TargetTable, design.target);
        if (first == QLatin1String("StarAndChain")) {
            dlg.resize(900, 560);
            kbtest::grabShot(dlg, QStringLiteral("tabulo-query-designer-reopened"));
        }
        save(dlg, second, &script);
    });
    EXPECT_EQ(stored(second), text) << text.toStdString();
    EXPECT_EQ(sources, design.tables) << "the tables as they were added";
    // A field's cell shows it as adding it from its list did.
    for (const DesignColumn& c : loaded)
        if (c.calcText.isEmpty())
            EXPECT_EQ(c.label, workspace().Database->TableDefs(c.table)->Fields(c.fieldIndex).Name());
}

TEST_F(QueryRoundTrip, EveryDesignComesBackAsItWasSaved)
{
    for (const Design& design : designs())
        roundTrip(design);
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
        for (const char* values : {"1, 'US 4', 10", "2, 'US 9', 15", "1, 'US 12', 5"})
            db->Execute(QStringLiteral("INSERT INTO [Crew List] VALUES (%1)").arg(QLatin1String(values)));
        const jet::RelationPtr r
            = db->CreateRelation(QStringLiteral("TA_Crew"), QStringLiteral("TA"), QStringLiteral("Crew List"), 0);
        const jet::FieldPtr pair = r->CreateField(QStringLiteral("K"));
        pair->setForeignName(QStringLiteral("K"));
        r->Fields().Append(pair);
        db->Relations().Append(r);
        db->Close();
    }
    const std::vector<Design> blanks {
        {"OneTableWithABlank", {"Crew List"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn sail = q.column("Crew List", "Sail No", SortDescending);
                sail.criteria << criteria("[Sail No] <> 'US 9'", "Sail No");
                return std::vector {sail, q.column("Crew List", "Fee")};
            },
            {}, {"US 12|5.000000", "US 4|10.000000"}},
        {"JoinedWithCriteria", {"TA", "Crew List"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
                DesignColumn sail = q.column("Crew List", "Sail No", SortAscending);
                sail.criteria << criteria("[Crew List.Sail No] Like 'US 1*'", "Crew List.Sail No")
                              << criteria("[Crew List.Sail No] = 'US 9'", "Crew List.Sail No");
                return std::vector {q.column("TA", "Name"), sail};
            },
            {}, {"Ann|US 12", "Bob|US 9"}},
        {"SummedOverABlank", {"TA", "Crew List"},
            [](QueryTest& t) {
                auto& q = static_cast<QueryRoundTrip&>(t);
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
    EXPECT_EQ(rows(QStringLiteral("SELECT [Sail No] FROM [Crew Two] ORDER BY [Sail No]")),
        (QStringList {"US 12", "US 4", "US 9"}));

    kbtest::DialogScript script;
    openQuery(script, QStringLiteral("OneTableWithABlank"), [&](CQueryDesignerDlg& dlg) {
        script.modal(QStringLiteral("CDataViewDlg"), [](QWidget* form) {
            auto* v = static_cast<CDataViewDlg*>(form);
            EXPECT_EQ(v->windowTitle(), "Data View: (2 rows)");
            EXPECT_EQ(v->Grid->TextAt(1, 1), "Sail No");
            EXPECT_EQ(v->Grid->TextAt(1, 2), "US 4");
            EXPECT_EQ(v->Grid->TextAt(1, 3), "US 12");
        });
        dlg.OnDataView();
        dlg.reject();
    });
}

// A plain column grouped but not shown has no select item to come back to.
TEST_F(QueryRoundTrip, AHiddenGroupedColumnCannotBeOpened)
{
    {
        auto dlg = designer({"TA"});
        dlg->AddDesignColumn(column("TA", "Name", SortNo, TotalGroupBy));
        dlg->AddDesignColumn(column("TA", "Dues", SortNo, TotalGroupBy, false));
        save(*dlg, QStringLiteral("Hidden"));
    }
    kbtest::DialogScript script;
    openQuery(script, QStringLiteral("Hidden"), {}, QStringLiteral("Unable to decompose clause:\n[Dues]"));
    EXPECT_TRUE(workspace().QueryColumnList.empty());
}

// Saved queries written by hand or by another program.
TEST_F(QueryRoundTrip, ForeignTextsOpenWithTheirMessage)
{
    const struct {
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        {"Distinct", "SELECT DISTINCTROW Name FROM TA", "Query wasn't created by Tabulo"},
        {"Having", "SELECT Name, Sum(Dues) AS S FROM TA GROUP BY Name HAVING Sum(Dues) > 1",
            "Unable to parse query"},
        {"Vanished", "SELECT TV.A, TV.Gone FROM TV", "TV has changed since this query was created."},
        {"OverQuery", "SELECT Q.Name FROM Q", "not found"},
    };
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("CREATE TABLE TV (A TEXT(5), Gone TEXT(5))"));
        db->CreateQueryDef(QStringLiteral("Q"), QStringLiteral("SELECT Name FROM TA"));
        for (const auto& c : cases)
            db->CreateQueryDef(QString::fromLatin1(c.name), QString::fromLatin1(c.sql));
        db->Execute(QStringLiteral("DROP TABLE TV"));
        db->Execute(QStringLiteral("CREATE TABLE TV (A TEXT(5))"));
        db->Close();
    }
    start({dbPath});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kbtest::DialogScript script;
        openQuery(script, QString::fromLatin1(c.name), {}, QString::fromLatin1(c.message));
    }
}

// Saved queries written by hand or by another tool with conditions in
// their joins open over the tables they join, and run as they were written.
TEST_F(QueryRoundTrip, ConditionsInAJoinOpenOverTheTablesJoined)
{
    const struct {
        const char* name;
        const char* condition;
        QStringList rows;
    } cases[] = {
        {"Decimal", "TA.Dues > 2.5", {"Ann|P", "Bob|AP", "Cy|P"}},
        {"NotNull", "TB.Rank IS NOT NULL", {"Ann|P", "Bob|AP", "Cy|P"}},
        {"Like", "TB.Rank Like 'P*'", {"Ann|P", "Cy|P"}},
        {"False", "False", {}},
    };
    {
        const jet::DatabasePtr db = open();
        for (const auto& c : cases)
            db->CreateQueryDef(QString::fromLatin1(c.name),
                QStringLiteral("SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K AND %1")
                    .arg(QLatin1String(c.condition)));
        db->Close();
    }
    start({dbPath});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kbtest::DialogScript script;
        QStringList sources, fields;
        openQuery(script, QString::fromLatin1(c.name), [&](CQueryDesignerDlg& dlg) {
            for (int k = 0; k < workspace().GetDataSourceCount(); ++k)
                sources << workspace().GetDataSource(k)->Name;
            for (const DesignColumn& column : dlg.ReadDesign())
                fields << column.table + u'.' + column.label;
            dlg.reject();
        });
        EXPECT_EQ(sources, (QStringList {"TA", "TB"}));
        EXPECT_EQ(fields, (QStringList {"TA.Name", "TB.Rank"}));
        QStringList found = rows(stored(QString::fromLatin1(c.name)));
        found.sort();
        EXPECT_EQ(found, c.rows);
    }
}

// The old cross join of the member tables opens over EnhancedMembers.
TEST_F(QueryRoundTrip, TheMembersCrossJoinOpensOverEnhancedMembers)
{
    {
        const jet::DatabasePtr db = open();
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
    EXPECT_EQ(sources, QStringList {"EnhancedMembers"});
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].table, "EnhancedMembers");
    EXPECT_EQ(loaded[0].sortSelection, SortDescending);
    EXPECT_TRUE(loaded[0].criteria.isEmpty()) << "the join condition is gone";
}

} // namespace
