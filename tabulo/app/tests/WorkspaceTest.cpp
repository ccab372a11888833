// The workspace window's database connection, title, relation look-ups
// and command enabling, on real squadron databases.
#include "platform/ui/MsgBox.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/report/CReport.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <sqlite3.h>
#include <tuple>

namespace {

using tabulotest::TabuloTest;
using namespace tabulo;

using Workspace = TabuloTest;

TEST_F(Workspace, TheDatabaseOpensOnFirstNeedOrIsAskedFor)
{
    start({});
    {
        kbtest::DialogScript script;
        script.cancel(QStringLiteral("Open Tabulo Database"));
        EXPECT_FALSE(workspace().EnsureDatabaseOpen());
    }
    EXPECT_FALSE(workspace().Database);
    {
        kbtest::DialogScript script;
        script.file(QStringLiteral("Open Tabulo Database"), {dbPath});
        EXPECT_TRUE(workspace().EnsureDatabaseOpen());
    }
    EXPECT_EQ(theApp().MainFrame()->windowTitle(), QStringLiteral("Tabulo SQ0123.mdb"));
    EXPECT_EQ(workspace().DatabaseFolder, dataFolder());
    EXPECT_TRUE(workspace().EnsureDatabaseOpen()) << "open stays open";
    workspace().CloseDatabase();
    EXPECT_TRUE(theApp().DatabasePath.isEmpty());
}

// A database Tabulo cannot open gets the message with the engine's reason,
// is not changed, and is tried again on the next need.
TEST_F(Workspace, AnUnopenableDatabaseIsReportedAndLeftAlone)
{
    const QString foreign = dataFolder() + QStringLiteral("other.mdb");
    jet::CreateDatabase(foreign)->Close();
    jet::SetPassword(foreign, QString(), QStringLiteral("another"));
    const QString damaged = dataFolder() + QStringLiteral("damaged.mdb");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    // Another program's SQLite file: refused, and not given a table.
    const QString sqlite = dataFolder() + QStringLiteral("boats.mdb");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(sqlite).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE Boats (Name TEXT); INSERT INTO Boats VALUES ('Gull');", nullptr,
                      nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
    }
    for (const QString& path : {foreign, damaged, sqlite}) {
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        start({path});
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Open for database '") + path + QStringLiteral("' failed, Reason:\n"));
        script.msgBox(QStringLiteral("' failed"));
        EXPECT_FALSE(workspace().EnsureDatabaseOpen());
        // The engine's reason whole, however long the path before it.
        if (path != foreign) {
            EXPECT_TRUE(script.seen().back().text.endsWith(QStringLiteral("or the file may be corrupt.")))
                << script.seen().back().text.toStdString();
        }
        EXPECT_EQ(theApp().DatabasePath, path);
        EXPECT_FALSE(workspace().EnsureDatabaseOpen()) << "the same path is tried again";
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), before) << path.toStdString();
    }
}

TEST_F(Workspace, SavingAQueryReopensTheDatabase)
{
    start({dbPath});
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    const jet::DatabasePtr first = workspace().Database;
    EXPECT_TRUE(workspace().SaveQueryDef(QStringLiteral("SELECT Last FROM Members"), QStringLiteral("Names")));
    EXPECT_NE(workspace().Database, first);
    EXPECT_TRUE(workspace().Database->QueryDefs().Contains(QStringLiteral("Names")));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Unable to save query definition - SQL error Follows:\n"));
    EXPECT_FALSE(workspace().SaveQueryDef(QStringLiteral("SELECT FROM WHERE"), QStringLiteral("Broken")));
    EXPECT_FALSE(workspace().Database->QueryDefs().Contains(QStringLiteral("Broken")));

    const jet::RecordsetPtr rs = workspace().OpenSqlRecordset(QStringLiteral("SELECT Last FROM Members"));
    ASSERT_TRUE(rs);
    script.msgBox(QStringLiteral("Unable to create record set - SQL error Follows:\n"));
    EXPECT_FALSE(workspace().OpenSqlRecordset(QStringLiteral("SELECT Nothing FROM Nowhere"), rs));
}

// A query stored and a database that then cannot be opened again: the user
// is told the query was saved, and no closed connection is left behind.
TEST_F(Workspace, AQuerySavedBeforeAFailedReopenIsToldAsSaved)
{
    start({dbPath});
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    const QString conf = dataFolder() + QStringLiteral("wrong.conf");
    {
        QFile file(conf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Keelbook]\nDatabasePassword=not-the-password\n");
    }
    const QByteArray kept = qgetenv("KEELBOOK_CONF");
    qputenv("KEELBOOK_CONF", QFile::encodeName(conf));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("The query 'Names' has been saved.\nThe database could not be opened again:\n"));
    const bool saved = workspace().SaveQueryDef(QStringLiteral("SELECT Last FROM Members"), QStringLiteral("Names"));
    qputenv("KEELBOOK_CONF", kept);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(workspace().Database) << "no closed connection is left";
    EXPECT_EQ(theApp().DatabasePath, dbPath);
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    EXPECT_TRUE(workspace().Database->QueryDefs().Contains(QStringLiteral("Names")));
}

TEST_F(Workspace, TheTitleNamesDatabaseReportAndSource)
{
    start({QStringLiteral("/data/SQ0123.mdb")});
    const struct {
        const char* report;
        const char* source;
        const char* title;
    } cases[] = {
        {"", "", "Tabulo SQ0123.mdb"},
        {"/reports/Roster.tbr", "Active", "Tabulo SQ0123.mdb - Report: Roster - Source: Active"},
        {"/reports/Roster.report", "", "Tabulo SQ0123.mdb - Report: Roster.report"},
    };
    workspace().CurrentReport = std::make_unique<CReport>();
    for (const auto& c : cases) {
        workspace().ReportFileName = QString::fromLatin1(c.report);
        workspace().CurrentReport->DataSourceName = QString::fromLatin1(c.source);
        workspace().UpdateTitle();
        EXPECT_EQ(theApp().MainFrame()->windowTitle(), QString::fromLatin1(c.title));
    }
}

TEST_F(Workspace, RelatedTablesReachOneStepPastTheDirectOnes)
{
    {
        const jet::DatabasePtr db = open();
        for (const char* ddl : {"CREATE TABLE TA (ID LONG)", "CREATE TABLE TB (ID LONG, A LONG)",
                 "CREATE TABLE TC (ID LONG, B LONG)", "CREATE TABLE TD (ID LONG)"})
            db->Execute(QString::fromLatin1(ddl));
        for (const auto& [name, table, foreign, field, foreignField] :
            {std::tuple {"AB", "TA", "TB", "ID", "A"}, std::tuple {"BC", "TB", "TC", "ID", "B"}}) {
            const jet::RelationPtr r = db->CreateRelation(QString::fromLatin1(name), QString::fromLatin1(table),
                QString::fromLatin1(foreign), jet::dbRelationDontEnforce);
            const jet::FieldPtr pair = r->CreateField(QString::fromLatin1(field));
            pair->setForeignName(QString::fromLatin1(foreignField));
            r->Fields().Append(pair);
            db->Relations().Append(r);
        }
        db->Close();
    }
    start({dbPath});
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    EXPECT_EQ(workspace().GetRelatedTables(QStringLiteral("TA")), (QStringList {"TB", "TC"}));
    EXPECT_FALSE(workspace().GetRelatedTables(QStringLiteral("TD")));
    EXPECT_TRUE(workspace().HasRelation(QStringLiteral("TA"), QStringLiteral("TB")));
    EXPECT_FALSE(workspace().HasRelation(QStringLiteral("TB"), QStringLiteral("TA")));
    EXPECT_TRUE(workspace().IsRelatedEitherWay(QStringLiteral("TB"), QStringLiteral("TA")));
    QString field, foreignField;
    EXPECT_TRUE(workspace().GetRelationFields(QStringLiteral("TB"), QStringLiteral("TC"), field, foreignField));
    EXPECT_EQ(field + u'/' + foreignField, QStringLiteral("ID/B"));
    EXPECT_TRUE(workspace().HasRelations());
}

TEST_F(Workspace, CommandsFollowWhetherAReportIsOpen)
{
    start({dbPath});
    CWorkspaceWnd& w = workspace();
    w.UpdateCommandUI();
    for (int id : {ID_FILE_NEW_QUERY, ID_FILE_EXPORT_REPORT, ID_FILE_IMPORT_REPORT, ID_FILE_UPDATE_MEMBERS})
        EXPECT_TRUE(w.Action(id)->isEnabled()) << id;
    for (int id : {ID_FILE_CLOSE_REPORT, ID_FILE_SAVE, ID_FILE_PRINT_PREVIEW, ID_EDIT_UNDO})
        EXPECT_FALSE(w.Action(id)->isEnabled()) << id;
    w.OnCommand(ID_FILE_EXPORT_REPORT);
    w.OnCommand(ID_FILE_IMPORT_REPORT);
    EXPECT_FALSE(w.Database) << "the report export and import do nothing";

    w.ReportOpen = true;
    w.UpdateCommandUI();
    EXPECT_FALSE(w.Action(ID_FILE_NEW_QUERY)->isEnabled());
    EXPECT_TRUE(w.Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(w.Action(ID_FILE_SAVE_AS)->isEnabled()) << "a report never saved has no Save As";
    w.ReportFileName = QStringLiteral("/r/Roster.tbr");
    w.UpdateCommandUI();
    EXPECT_TRUE(w.Action(ID_FILE_SAVE_AS)->isEnabled());
    w.OnCommand(ID_VIEW_RULER_CM);
    EXPECT_TRUE(w.Action(ID_VIEW_RULER_CM)->isChecked());
    EXPECT_FALSE(w.Action(ID_VIEW_RULER_SIXTEENTHS)->isChecked());

    // Closing with a modified report asks; Cancel keeps Tabulo open.
    w.CurrentReport = std::make_unique<CReport>();
    w.CurrentReport->Modified = true;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbCancel);
    QCloseEvent refused;
    QCoreApplication::sendEvent(theApp().MainFrame(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_TRUE(w.ReportOpen);
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbNo);
    QCloseEvent accepted;
    QCoreApplication::sendEvent(theApp().MainFrame(), &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    EXPECT_FALSE(w.ReportOpen);
}

} // namespace
