// Choosing a new query's tables along the relations, and the window that
// lists every relation.
#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/SelectDataSourcesDlg.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/query/RelationshipsDlg.h"
#include "testsupport/ui/DialogScript.h"

#include <QLabel>
#include <QListWidget>

namespace {

using tabulotest::TabuloTest;
using namespace tabulo;

// Checks which tables the data source dialog offers, how choosing and taking back tables follows
// the relations, and how the relationships window shows a long list. Each test first builds its
// tables through a connection of its own and closes it, then starts the program and has the
// workspace open the same database. The dialog is driven from inside a scripted callback that runs
// while Run shows it, and its result is checked after Run returns. The relationships window is
// shown without such a script and inspected directly.
class DataSources : public TabuloTest {
protected:
    void relate(jet::Database& db, const QString& table, const QString& foreign, const QString& field)
    {
        // The relation is not enforced, because the test tables have no unique index, which the
        // engine requires for an enforced one. Its name joins the two tables, as in "TA_TB".
        const jet::RelationPtr r = db.CreateRelation(table + u'_' + foreign, table, foreign, jet::dbRelationDontEnforce);
        const jet::FieldPtr pair = r->CreateField(field);
        pair->setForeignName(field);
        // The field pair goes in before the relation is appended to the database, since appending
        // is what saves the relation.
        r->Fields().Append(pair);
        db.Relations().Append(r);
    }
    // Returns the names in display order, so comparing the result checks the order of the list as
    // well as its contents.
    static QStringList items(const QListWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
};

// In main-program mode only the member tables, the make-table targets and
// the committee tables a member report may use are offered.
TEST_F(DataSources, MainProgramModeOffersTheMemberReportTables)
{
    {
        const jet::DatabasePtr db = open();
        // An empty MemberCom must not be offered; the check after the dialog relies on this.
        db->Execute(QStringLiteral("DELETE FROM MemberCom"));
        db->Execute(QStringLiteral("CREATE TABLE Certs (Cert TEXT(7))"));
        // Other has the same column as Certs, but no query builds it. Only that difference decides
        // that Certs is offered and Other is not.
        db->Execute(QStringLiteral("CREATE TABLE Other (Cert TEXT(7))"));
        db->CreateQueryDef(QStringLiteral("MakeCerts"), QStringLiteral("SELECT Cert INTO Certs FROM Members"));
        db->CreateQueryDef(QStringLiteral("MakeCrew"), QStringLiteral("SELECT Cert INTO [Crew List] FROM Members"));
        // Read as the engine reads them: keywords and names in any case, an
        // INTO in a value no target.
        db->Execute(QStringLiteral("CREATE TABLE Boats (Cert TEXT(7))"));
        db->CreateQueryDef(QStringLiteral("MakeBoats"), QStringLiteral("select Cert into boats from Members"));
        // The literal holds "INTO Other" ahead of the real INTO. A plain text search would make
        // Other a target and miss Notes. No Notes table is created, so the target is known from
        // the query alone.
        db->CreateQueryDef(QStringLiteral("MakeNotes"),
            QStringLiteral("SELECT Cert, ' INTO Other ' AS Note INTO Notes FROM Members"));
        db->Close();
    }
    start({dbPath});
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    CSelectDataSourcesDlg dlg(workspace(), true);
    EXPECT_TRUE(dlg.IsMakeTableTarget(QStringLiteral("Certs")));
    EXPECT_TRUE(dlg.IsMakeTableTarget(QStringLiteral("Crew List")));
    EXPECT_FALSE(dlg.IsMakeTableTarget(QStringLiteral("Other")));
    EXPECT_TRUE(dlg.IsMakeTableTarget(QStringLiteral("Boats")));
    EXPECT_TRUE(dlg.IsMakeTableTarget(QStringLiteral("notes")));
    QStringList offered;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("Select Data Sources"), [&](QWidget*) {
        // The list is copied before OnChoose, which changes what is available.
        offered = items(dlg.Available);
        kbtest::grabShot(dlg, QStringLiteral("tabulo-datasources"));
        dlg.Available->setCurrentItem(dlg.Available->findItems(QStringLiteral("Members"), Qt::MatchExactly).value(0));
        dlg.OnChoose();
        dlg.OnOK();
    });
    // The callback above runs inside this call, so offered is filled only once it returns.
    EXPECT_EQ(dlg.Run(), QDialog::Accepted);
    EXPECT_TRUE(offered.contains(QStringLiteral("Members")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Certs")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Boats")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Other")));
    EXPECT_FALSE(offered.contains(QStringLiteral("UserFields")));
    EXPECT_FALSE(offered.contains(QStringLiteral("MemberCom"))) << "MemberCom is empty";
    EXPECT_TRUE(workspace().MemberTablesPresent);
    EXPECT_EQ(dlg.Chosen(), QStringList {"Members"});
}

TEST_F(DataSources, TablesAreChosenAlongTheRelationsAndTakenBack)
{
    {
        const jet::DatabasePtr db = open();
        for (const char* t : {"TA", "TB", "TC", "TD"})
            db->Execute(QStringLiteral("CREATE TABLE %1 (K LONG)").arg(QLatin1String(t)));
        // The relations form a chain, TA to TB to TC, and TD stands alone.
        relate(*db, QStringLiteral("TA"), QStringLiteral("TB"), QStringLiteral("K"));
        relate(*db, QStringLiteral("TB"), QStringLiteral("TC"), QStringLiteral("K"));
        db->Close();
    }
    start({});
    // The program starts without a path. Setting it here lets EnsureDatabaseOpen go straight to
    // opening, without a file dialog.
    theApp().DatabasePath = dbPath;
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    CSelectDataSourcesDlg dlg(workspace(), false);
    kbtest::DialogScript script;
    script.modal(QStringLiteral("Select Data Sources"), [&](QWidget*) {
        const auto choose = [&](const char* name) {
            // value(0) gives a null item when the name is not listed, so the choice then has no
            // current item and the checks that follow show it.
            dlg.Available->setCurrentItem(dlg.Available->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0));
            dlg.OnChoose();
        };
        choose("TC");
        EXPECT_EQ(dlg.TablesLabel->text(), QStringLiteral("Related Tables"));
        // TA is offered although it touches TC only through TB, so indirect relations count too.
        EXPECT_EQ(items(dlg.Available), (QStringList {"TA", "TB"}));
        choose("TB");
        choose("TA");
        // The tables were chosen as TC, TB, TA, so this order comes from the relations and not
        // from the order of choosing.
        EXPECT_EQ(items(dlg.Selected), (QStringList {"TA", "TB", "TC"})) << "a table goes before those it refers to";
        // Row 2 is TC and, after it has gone, row 0 is TA: both ends of the chain can be taken
        // back while TB stays.
        dlg.Selected->setCurrentRow(2);
        dlg.OnTakeBack();
        EXPECT_EQ(items(dlg.Selected), (QStringList {"TA", "TB"}));
        dlg.Selected->setCurrentRow(0);
        dlg.OnTakeBack();
        EXPECT_EQ(items(dlg.Selected), QStringList {"TB"});
        // Taking back TB empties the choice, so the unrelated TD can be chosen next.
        dlg.OnTakeBack();
        choose("TD");
        EXPECT_EQ(dlg.TablesLabel->text(), QString()) << "a table without relations ends the choice";
        EXPECT_EQ(dlg.Available->count(), 0);
        dlg.OnOK();
    });
    EXPECT_EQ(dlg.Run(), QDialog::Accepted);
    EXPECT_EQ(dlg.Chosen(), QStringList {"TD"});
}

TEST_F(DataSources, TheRelationshipsWindowScrollsPastTwelveRows)
{
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("CREATE TABLE Hub (K LONG)"));
        for (int i = 0; i < 30; ++i) {
            // Two digits with a leading zero give Spoke00 to Spoke29, names of equal length.
            const QString spoke = QStringLiteral("Spoke%1").arg(i, 2, 10, QLatin1Char('0'));
            db->Execute(QStringLiteral("CREATE TABLE %1 (K LONG)").arg(spoke));
            relate(*db, QStringLiteral("Hub"), spoke, QStringLiteral("K"));
        }
        db->Close();
    }
    start({dbPath});
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    auto* window = new CRelationshipsDlg(workspace());
    ASSERT_TRUE(window->Fill());
    window->show();
    EXPECT_EQ(window->windowTitle(), dbPath + QStringLiteral(" table relationships"));
    EXPECT_EQ(window->Grid->TextAt(1, 1), QStringLiteral("Table Name"));
    // Thirty relations and the heading row make 31 rows, well over the 12 visible ones, so the
    // window has to scroll.
    EXPECT_GE(window->Grid->MaxRows(), 31);
    EXPECT_EQ(window->Grid->VisibleRows(), 12);
    EXPECT_EQ(window->Grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    kbtest::grabShot(*window, QStringLiteral("tabulo-relationships"));
    window->close();
}

} // namespace
