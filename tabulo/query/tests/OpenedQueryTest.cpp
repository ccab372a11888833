// A saved query opens as itself or is refused as saved: each named shape
// is stored, opened with File > Open > Query, shown, saved under another
// name and opened again, and every text selects the saved text's rows; a
// refused one says what the designer cannot show, shows its rows in the
// data view and stays byte for byte as it was.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/ui/MsgBox.h"
#include "tabulo/query/DataViewDlg.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <iostream>
#include <random>

namespace querytest {

namespace {

using namespace tabulo;

// Tables TA (K, Name, Dues, DOB, Score, Visits): Ann 1 120 1970-03-04 1.5 3,
// Bob 2 80 1981-06-07 2.25 4, Cy 3 100 1970-11-12 0.5 5; TB (K, M, Rank):
// 1 10 P, 2 20 AP, 3 10 P. `refusal` is "" for a query the designer shows.
const struct {
    const char* name;
    const char* sql;
    const char* refusal;
} kShapes[] = {
    // The three shapes that opened as other queries.
    {"ConditionBesideAnOrGroup",
        "SELECT TA.Name FROM TA WHERE TA.Visits > 3 AND (TA.Name = 'Ann' OR TA.Name = 'Bob')", ""},
    {"NotBeforeAGroup", "SELECT TA.Name FROM TA WHERE NOT (TA.Name = 'Ann' OR TA.Name = 'Bob')",
        "its WHERE clause puts NOT before a condition, \"NOT (TA.Name = 'Ann' OR TA.Name = 'Bob')\""},
    {"GroupThenACondition",
        "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K WHERE (TB.Rank = 'P') AND TA.Dues > "
        "110",
        ""},
    // IN read as a field that changed.
    {"InAQuery", "SELECT TA.Name FROM TA WHERE TA.K IN (SELECT K FROM TB WHERE Rank = 'AP')",
        "its WHERE clause holds a query written inside it, \"TA.K IN (SELECT K FROM TB WHERE Rank = 'AP')\""},
    {"InAList", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K WHERE TB.Rank IN ('AP','X')",
        "its WHERE clause tests a field against a list with IN, \"TB.Rank IN ('AP','X')\""},
    // OR between fields inside a row, which the grid's rows cannot hold.
    {"OrAcrossFieldsBesideACondition",
        "SELECT TA.Name FROM TA WHERE TA.Dues > 90 AND (TA.Visits = 5 OR TA.Name = 'Ann')",
        "its WHERE clause joins conditions on different fields with OR inside a group joined by AND, "
        "\"TA.Visits = 5 OR TA.Name = 'Ann'\""},
    {"RowsOfTwoConditions",
        "SELECT TA.Name, TA.Dues FROM TA WHERE (TA.Name = 'Ann' AND TA.Visits = 3) OR TA.Dues < 90 OR "
        "(TA.Visits = 5 AND TA.Name Like 'C*')",
        ""},
    {"BetweenAndItsAnd", "SELECT TA.Name FROM TA WHERE TA.Dues Between 90 And 110 AND TA.Visits >= 5", ""},
    {"NotLikeAndIsNotNull", "SELECT TA.Name FROM TA WHERE TA.Name Not Like 'A*' AND TA.DOB Is Not Null", ""},
    {"QuotedParenthesesAndKeywords",
        "SELECT TA.Name FROM TA WHERE TA.Name <> 'x) OR (TA.Name = ''y' AND TA.Visits > 3", ""},
    {"ConditionOnNoField", "SELECT TA.Name FROM TA WHERE 1 = 1 AND TA.Visits > 3",
        "its WHERE clause has a condition that tests no field, \"1 = 1\""},
    // Shapes the generated queries below found opened as other queries or
    // refused without a word: a field list's expressions and totals
    // without names, a total before a field, sorts in another order than
    // the columns', a sort by a field not shown, grouping by an
    // expression, a value holding a line break.
    {"ExpressionWithoutAlias", "SELECT TA.Name, [TA.Visits] * 2 FROM TA ORDER BY TA.K DESC", ""},
    {"TotalsWithoutAliases", "SELECT TB.Rank, Max(TB.M), Count(*) FROM TB GROUP BY TB.Rank", ""},
    {"TotalBeforeAField", "SELECT Count(*) AS N, TB.Rank FROM TB GROUP BY TB.Rank",
        "its field list names TB.Rank after a total, and the designer writes totals last"},
    {"SortsAgainstTheColumnOrder", "SELECT TA.Name, TA.Visits, TA.Dues FROM TA ORDER BY 3, TA.Name DESC", ""},
    {"SortByAHiddenFieldThenAPosition",
        "SELECT TA.Name, TA.Dues * 2 AS Twice FROM TA ORDER BY TA.Visits DESC, 2", ""},
    {"GroupedByAnExpression", "SELECT Year(TA.DOB) AS Born, Count(*) AS N FROM TA GROUP BY Year(TA.DOB)", ""},
    {"ValueOnTwoLines", "SELECT TA.Name FROM TA WHERE TA.Name <> 'two\r\nlines' ORDER BY TA.Name", ""},
    // Totals tested in HAVING, which said it could not parse the query.
    {"Having", "SELECT TB.Rank, Sum(TB.M) AS S FROM TB GROUP BY TB.Rank HAVING Sum(TB.M) > 20",
        "it tests its totals in a HAVING clause, which the designer has no place for"},
};

} // namespace

TEST_F(QueryTest, NamedShapesOpenAsThemselvesOrAreRefusedAsSaved)
{
    startWithQueries(queries(kShapes));
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const Verdict verdict = openAsSaved(QString::fromLatin1(shape.name));
        EXPECT_EQ(verdict.fault, QString());
        EXPECT_EQ(verdict.refusal, QString::fromLatin1(shape.refusal));
    }
}

} // namespace querytest

namespace querytest {

// As a new user meets it, through the menu bar: each text is imported from
// a file and opened with File > Open > Query. The members whose years stand
// beside a group of grades are shown with the condition and the group in
// the designer's text, and its Data View shows the saved text's rows; the
// text testing grades against a list says what the designer cannot show and
// shows its rows, and stays as it was imported.
TEST_F(QueryTest, ImportedWhereClausesOpenAsThemselvesFromTheMenus)
{
    const struct {
        const char* last;
        int years;
        const char* grade;
    } members[] = {
        {"Avery", 25, "S"}, {"Brooks", 30, "P"}, {"Chen", 10, "S"}, {"Diaz", 40, "AP"}, {"Evans", 22, "P"}};
    for (const auto& m : members)
        addMember({{"Last", m.last}, {"TotYrs", m.years}, {"Grade", m.grade}});
    const struct {
        const char* name;
        const char* sql;
        const char* refusal; // "" when the designer shows it
        QStringList rows;
    } cases[] = {
        {"Seniors",
            "SELECT EnhancedMembers.Last FROM EnhancedMembers WHERE EnhancedMembers.TotYrs > 20 AND "
            "(EnhancedMembers.Grade = 'S' OR EnhancedMembers.Grade = 'P');",
            "", {"Avery", "Brooks", "Evans"}},
        {"Advanced",
            "SELECT EnhancedMembers.Last FROM EnhancedMembers WHERE EnhancedMembers.Grade IN ('AP','JN');",
            "its WHERE clause tests a field against a list with IN, \"EnhancedMembers.Grade IN ('AP','JN')\"",
            {"Diaz"}},
    };
    start({dbPath});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString imported = importQuery(name, c.sql);
        kbtest::DialogScript script;

        const auto lookAtRows = [&](QWidget* form) {
            auto* view = static_cast<CDataViewDlg*>(form);
            EXPECT_EQ(view->windowTitle(), QStringLiteral("Data View: (%1 rows)").arg(c.rows.size()));
            QStringList shown = viewRows(*view);
            shown.sort();
            EXPECT_EQ(shown, c.rows);
        };
        chooseQuery(script, name);
        if (*c.refusal) {
            script.msgBox(QStringLiteral("The query designer cannot show the query %1: %2.")
                              .arg(name, QString::fromLatin1(c.refusal)),
                kb::vbYes);
            script.modal(QStringLiteral("CDataViewDlg"), lookAtRows);
        } else {
            script.modal(QStringLiteral("CQueryDesignerDlg"), [&](QWidget* form) {
                auto& dlg = *static_cast<CQueryDesignerDlg*>(form);
                dlg.ShowSqlCheck->click();
                const QString text = dlg.SqlBox->toPlainText();
                EXPECT_TRUE(text.contains(QLatin1String("(EnhancedMembers.TotYrs > 20)")))
                    << text.toStdString();
                EXPECT_TRUE(text.contains(
                    QLatin1String("(EnhancedMembers.Grade = 'S' OR EnhancedMembers.Grade = 'P')")))
                    << text.toStdString();
                dlg.resize(900, 600);
                kbtest::grabShot(dlg, QStringLiteral("tabulo-query-designer-where-group"));
                script.modal(QStringLiteral("CDataViewDlg"), lookAtRows);
                dlg.DataViewButton->click();
                dlg.CancelButton->click();
            });
        }
        runMenu({"&File", "&Open", "&Query"});
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(stored(name), imported);
    }
}

} // namespace querytest

namespace querytest {

namespace {

// A column of the fixture's tables: 'n' number, 't' text, 'd' date.
struct Field {
    const char* table;
    const char* name;
    char type;
};

const Field kFields[]
    = {{"TA", "K", 'n'}, {"TA", "Name", 't'}, {"TA", "Dues", 'n'}, {"TA", "DOB", 'd'}, {"TA", "Score", 'n'},
        {"TA", "Visits", 'n'}, {"TB", "K", 'n'}, {"TB", "M", 'n'}, {"TB", "Rank", 't'}, {"TC", "M", 'n'},
        {"TC", "Boat", 't'}, {"TD", "K", 'n'}, {"TD", "Slip", 't'}, {"TE", "J", 'n'}, {"TE", "Club", 't'}};

// The FROM clauses drawn: joins of every kind, with conditions, nested, a
// list, names in brackets and tables called by other names.
const struct FromClause {
    const char* text;
    QStringList tables;
    QStringList names; // what the other clauses call each table
} kFroms[] = {
    {"TA", {"TA"}, {"TA"}},
    {"TB", {"TB"}, {"TB"}},
    {"TA INNER JOIN TB ON TA.K = TB.K", {"TA", "TB"}, {"TA", "TB"}},
    {"TA LEFT JOIN TB ON TA.K = TB.K", {"TA", "TB"}, {"TA", "TB"}},
    {"TB RIGHT JOIN TA ON TB.K = TA.K", {"TB", "TA"}, {"TB", "TA"}},
    {"TA INNER JOIN TB ON TA.K = TB.K AND TB.Rank <> 'AP'", {"TA", "TB"}, {"TA", "TB"}},
    {"(TA INNER JOIN TB ON TA.K = TB.K) INNER JOIN TC ON TB.M = TC.M", {"TA", "TB", "TC"},
        {"TA", "TB", "TC"}},
    {"TA LEFT JOIN TD ON TA.K = TD.K AND TD.Slip Like 'N*'", {"TA", "TD"}, {"TA", "TD"}},
    {"[TA] INNER JOIN [TD] ON [TA].[K] = [TD].[K]", {"TA", "TD"}, {"TA", "TD"}},
    {"TA, TE", {"TA", "TE"}, {"TA", "TE"}},
    {"TA AS A INNER JOIN TB AS B ON A.K = B.K", {"TA", "TB"}, {"A", "B"}},
};

// Queries drawn from a grammar of the SQL the engine takes: fields and
// expressions with and without aliases, WHERE clauses of AND, OR, NOT and
// parentheses over comparisons, Like, Is Null, In and Between, quoted
// values holding parentheses, keywords and a line break, GROUP BY with
// totals and HAVING, ORDER BY by name, position and alias.
class QueryGrammar {
public:
    explicit QueryGrammar(unsigned seed)
        : random_(seed)
    {
    }

    QString Query()
    {
        from_ = &kFroms[pick(std::size(kFroms))];
        fields_.clear();
        for (const Field& f : kFields)
            if (from_->tables.contains(QLatin1String(f.table)))
                fields_.push_back(&f);
        aliases_ = 0;
        QStringList items, order;
        QString tail;
        if (chance(25)) {
            grouped(items, tail);
        } else {
            plain(items);
            if (chance(40))
                order = orderKeys(items.size());
        }
        QString sql = QStringLiteral("SELECT ") + (chance(3) ? QStringLiteral("DISTINCT ") : QString())
            + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + QLatin1String(from_->text);
        if (chance(75))
            sql += QStringLiteral(" WHERE ") + condition(3);
        sql += tail;
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        return sql;
    }

private:
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    bool chance(int percent) { return int(pick(100)) < percent; }
    template<class T> const T& oneOf(std::initializer_list<T> list)
    {
        return list.begin()[pick(list.size())];
    }

    const Field& field(char type = 0)
    {
        std::vector<const Field*> fit;
        for (const Field* f : fields_)
            if (!type || f->type == type)
                fit.push_back(f);
        if (fit.empty())
            return *fields_.front();
        return *fit[pick(fit.size())];
    }

    // A field as the engine lets a text name it; alone only when no other
    // table of the query has a field of its name.
    QString ref(const Field& f)
    {
        const QString table = from_->names.at(from_->tables.indexOf(QLatin1String(f.table)));
        const QString name = QLatin1String(f.name);
        int owners = 0;
        for (const Field* other : fields_)
            owners += name == QLatin1String(other->name);
        switch (pick(owners == 1 ? 6 : 5)) {
        case 0:
            return QStringLiteral("[%1].[%2]").arg(table, name);
        case 1:
            return QStringLiteral("[%1.%2]").arg(table, name);
        case 2:
            return QStringLiteral("%1.[%2]").arg(table, name);
        case 5:
            return name;
        default:
            return table + u'.' + name;
        }
    }

    QString alias()
    {
        ++aliases_;
        return chance(20) ? QStringLiteral("[Out %1]").arg(aliases_) : QStringLiteral("Out%1").arg(aliases_);
    }

    QString literal(char type)
    {
        if (type == 'n')
            return QLatin1String(
                oneOf<const char*>({"1", "3", "4", "20", "80", "100", "110", "1.5", "2.25"}));
        if (type == 'd')
            return QLatin1String(oneOf<const char*>({"#1970-03-04#", "#1/1/1975#", "#1990-01-01#"}));
        return QLatin1String(oneOf<const char*>({"'Ann'", "'Bob'", "'P'", "'AP'", "'Di (x)'", "'x) OR (y'",
            "'AND'", "'NOT ('", "'O''Brien'", "'Gull'", "'North 4'", "\"Cy\"", "'two\r\nlines'"}));
    }

    QString test()
    {
        const Field& f = field();
        const QString r = ref(f);
        switch (pick(20)) {
        case 0:
        case 1:
            return f.type == 't' ? r + (chance(25) ? QStringLiteral(" Not Like ") : QStringLiteral(" Like "))
                    + QLatin1String(oneOf<const char*>({"'A*'", "'*y'", "'C*'", "'*(*'", "'?o?'"}))
                                 : r + QStringLiteral(" Is Null");
        case 2:
        case 3:
            return r + (chance(50) ? QStringLiteral(" Is Not Null") : QStringLiteral(" Is Null"));
        case 4:
            return r + (chance(25) ? QStringLiteral(" Not In (") : QStringLiteral(" In (")) + literal(f.type)
                + QStringLiteral(", ") + literal(f.type) + u')';
        case 5:
        case 6:
            return f.type == 't' ? r + QStringLiteral(" Between 'A' And 'C'")
                                 : r + QStringLiteral(" Between ") + literal(f.type) + QStringLiteral(" And ")
                    + literal(f.type);
        case 7:
            if (from_->names.contains(QLatin1String("TA")))
                return QStringLiteral("TA.K In (SELECT K FROM TB WHERE Rank = 'P')");
            [[fallthrough]];
        default:
            return r + u' ' + QLatin1String(oneOf<const char*>({"=", "<>", "<", ">", "<=", ">="})) + u' '
                + literal(f.type);
        }
    }

    QString condition(int depth)
    {
        if (depth == 0 || chance(35))
            return test();
        const size_t kind = pick(20);
        if (kind == 0)
            return QStringLiteral("NOT ") + condition(depth - 1);
        if (kind < 5)
            return u'(' + condition(depth - 1) + u')';
        if (kind < 12)
            return condition(depth - 1) + QStringLiteral(" OR ") + condition(depth - 1);
        return condition(depth - 1) + QStringLiteral(" AND ") + condition(depth - 1);
    }

    QString expression(const Field& f)
    {
        const QString r = ref(f);
        if (f.type == 'n')
            return chance(50) ? r + QStringLiteral(" * 2") : r + QStringLiteral(" + 1");
        if (f.type == 'd')
            return QStringLiteral("Year(") + r + u')';
        return chance(50) ? QStringLiteral("Left(") + r + QStringLiteral(", 1)")
                          : r + QStringLiteral(" & '!'");
    }

    void plain(QStringList& items)
    {
        if (from_->tables.size() == 1 && chance(5)) {
            items << QStringLiteral("*");
            return;
        }
        const size_t n = 1 + pick(4);
        for (size_t i = 0; i < n; ++i) {
            const Field& f = field();
            const size_t kind = pick(20);
            if (kind < 14)
                items << ref(f);
            else if (kind < 16)
                items << ref(f) + QStringLiteral(" AS ") + alias();
            else if (kind < 19)
                items << expression(f) + QStringLiteral(" AS ") + alias();
            else
                items << expression(f);
        }
    }

    QStringList orderKeys(qsizetype columns)
    {
        QStringList keys;
        const size_t n = 1 + pick(2);
        for (size_t i = 0; i < n; ++i) {
            QString key = chance(30)         ? QString::number(1 + pick(size_t(columns)))
                : aliases_ > 0 && chance(10) ? QStringLiteral("Out%1").arg(1 + pick(size_t(aliases_)))
                                             : ref(field());
            key += QLatin1String(oneOf<const char*>({"", "", " ASC", " DESC"}));
            keys << key;
        }
        return keys;
    }

    void grouped(QStringList& items, QString& tail)
    {
        QStringList groups, totals;
        const size_t n = 1 + pick(2);
        for (size_t i = 0; i < n; ++i) {
            const QString r = ref(field());
            if (!groups.contains(r))
                groups << r;
        }
        const size_t m = 1 + pick(2);
        for (size_t i = 0; i < m; ++i) {
            if (chance(15)) {
                totals << QStringLiteral("Count(*) AS ") + alias();
                continue;
            }
            const QString call = QLatin1String(oneOf<const char*>(
                                     {"Sum", "Avg", "Min", "Max", "Count", "StDev", "Var", "First", "Last"}))
                + u'(' + ref(field('n')) + u')';
            totals << (chance(70) ? call + QStringLiteral(" AS ") + alias() : call);
        }
        items = chance(10) ? totals + groups : groups + totals;
        QStringList by = groups;
        std::shuffle(by.begin(), by.end(), random_);
        tail = QStringLiteral(" GROUP BY ") + by.join(QStringLiteral(", "));
        if (chance(15))
            tail += chance(50) ? QStringLiteral(" HAVING Count(*) > 1")
                               : QStringLiteral(" HAVING Sum(") + ref(field('n')) + QStringLiteral(") > 100");
        if (chance(15))
            tail += QStringLiteral(" ORDER BY ") + groups.front();
    }

    std::mt19937 random_;
    const FromClause* from_ = nullptr;
    std::vector<const Field*> fields_;
    int aliases_ = 0;
};

} // namespace

// A few hundred queries drawn from the grammar over the fixture's tables,
// with rows of blanks and a name holding parentheses besides: each opens
// as itself or is refused as saved (see openAsSaved). A shape found wrong
// is a named case above.
TEST_F(QueryTest, GeneratedQueriesOpenAsThemselvesOrAreRefusedAsSaved)
{
    {
        const jet::DatabasePtr db = open();
        for (const char* values : {"4, 'Di (x)', NULL, NULL, 3.75, 3", "5, 'Ed', 100, #1990-01-01#, NULL, 4",
                 "6, NULL, 60, #1970-03-04#, 1.5, NULL"})
            db->Execute(QStringLiteral("INSERT INTO TA VALUES (%1)").arg(QLatin1String(values)));
        for (const char* values : {"4, 20, NULL", "5, 30, 'P'", "7, 10, 'S'"})
            db->Execute(QStringLiteral("INSERT INTO TB VALUES (%1)").arg(QLatin1String(values)));
        db->Execute(QStringLiteral("INSERT INTO TC VALUES (30, 'Skiff')"));
        db->Execute(QStringLiteral("INSERT INTO TD VALUES (5, 'West 1')"));
        db->Close();
    }
    startWithQueries({});
    // The workspace opens the database anew where it must: it is asked for
    // each time.
    const auto saved = [this]() -> jet::QueryDefCollection& { return workspace().Database->QueryDefs(); };
    QueryGrammar grammar(88);
    int shown = 0, refused = 0, unrun = 0;
    QStringList faults;
    // One query at a time, deleted with its copy once checked: the list
    // the Select Query dialog reads stays short.
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), sql = grammar.Query();
        workspace().Database->CreateQueryDef(name, sql);
        try {
            rows(stored(name));
        } catch (const std::exception&) {
            ++unrun;
            saved().Delete(name);
            continue;
        }
        const Verdict verdict = openAsSaved(name);
        if (!verdict.fault.isEmpty())
            faults << name + QStringLiteral(": ") + sql + QStringLiteral("\n    ") + verdict.fault;
        else if (verdict.refusal.isEmpty())
            ++shown;
        else
            ++refused;
        saved().Delete(name);
        if (!stored(name + QStringLiteral("Again")).isEmpty())
            saved().Delete(name + QStringLiteral("Again"));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
    // Most queries the engine runs, and most of those the designer shows.
    EXPECT_LT(unrun, 30);
    EXPECT_GT(shown, refused);
    std::cout << "shown " << shown << ", refused " << refused << ", not run by the engine " << unrun
              << std::endl;
}

} // namespace querytest
