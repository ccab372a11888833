// A saved query opens as itself or is refused as saved: each named shape
// is stored, opened with File > Open > Query, shown, saved under another
// name and opened again, and every text selects the saved text's rows; a
// refused one says what the designer cannot show, shows its rows in the
// data view and stays byte for byte as it was.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/ui/MsgBox.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/SaveAsDlg.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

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
};

} // namespace

TEST_F(QueryTest, NamedShapesOpenAsThemselvesOrAreRefusedAsSaved)
{
    std::vector<std::pair<QString, QString>> queries;
    for (const auto& shape : kShapes)
        queries.emplace_back(QString::fromLatin1(shape.name), QString::fromLatin1(shape.sql));
    startWithQueries(queries);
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
        const QString file = dataFolder() + name + QStringLiteral(".tbq");
        {
            QFile tbq(file);
            ASSERT_TRUE(tbq.open(QIODevice::WriteOnly));
            tbq.write(c.sql);
        }
        kbtest::DialogScript script;
        script.file(QStringLiteral("Import Query - Identify external file."), {file});
        script.modal(QStringLiteral("Save query as ..."),
            [](QWidget* form) { static_cast<CSaveAsDlg*>(form)->OnOK(); });
        script.msgBox(name + QStringLiteral(" successfully imported"));
        runMenu({"&File", "&Import", "&Query"});
        const QString imported = stored(name);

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
