// Saved queries: choosing one, naming one, deleting, exporting to and
// importing from ".tbq" files.
#include "platform/Codepage.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/QueryInfoDlg.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/query/SaveAsDlg.h"
#include "testsupport/ui/DialogScript.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using tabulotest::TabuloTest;
using namespace tabulo;

// Runs the query commands against a database that starts with four saved queries: two plain
// selects, one make-table query and one update query. Each test queues its dialog answers in a
// DialogScript, runs a dialog or a workspace command, and then compares the stored queries, and
// often the files beside the database, with what should have changed. The handlers run while their
// dialog is open, so checks inside them see it in that state. The workspace's database is already
// open when a test begins.
class SavedQueries : public TabuloTest {
protected:
    void SetUp() override
    {
        TabuloTest::SetUp();
        // The queries are stored over a separate connection, closed before the program starts on
        // the same file.
        const jet::DatabasePtr db = open();
        db->CreateQueryDef(QStringLiteral("Names"), QStringLiteral("SELECT Last FROM Members"));
        db->CreateQueryDef(QStringLiteral("Copy"), QStringLiteral("SELECT Cert INTO Certs FROM Members"));
        db->CreateQueryDef(QStringLiteral("Cities"), QStringLiteral("SELECT City FROM Members WHERE City = 'Noank'"));
        // An update query, which the selection list must leave out. It also stays behind when a
        // later test deletes the other three.
        db->CreateQueryDef(QStringLiteral("Untag"), QStringLiteral("UPDATE Members SET Tag = False"));
        db->Close();
        start({dbPath});
        // Opening the database here lets the tests use workspace().Database straight away. A fatal
        // failure in SetUp makes the test framework skip the test body.
        ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    }
    QByteArray read(const QString& file) const
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Writes the bytes as they are, with no translation of line ends, so zero bytes and CR LF
    // pairs reach the file unchanged. A failed assertion here leaves this method but not the test
    // that called it.
    void write(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(SavedQueries, TheListShowsSelectAndMakeTableQueriesOnly)
{
    kbtest::DialogScript script;
    QStringList listed;
    script.modal(QStringLiteral("Select Query"), [&](QWidget* form) {
        auto* dlg = static_cast<CSelectQueryDlg*>(form);
        for (int i = 0; i < dlg->List->count(); ++i)
            listed << dlg->List->item(i)->text();
        EXPECT_FALSE(dlg->OKButton->isEnabled());
        kbtest::grabShot(*dlg, QStringLiteral("tabulo-selectquery"));
        dlg->List->setCurrentRow(0);
        // setCurrentRow moves the selection without sending itemClicked, so the signal is sent by
        // hand, as a mouse click would do it, before the button is checked.
        emit dlg->List->itemClicked(dlg->List->item(0));
        EXPECT_TRUE(dlg->OKButton->isEnabled());
        dlg->OnOK();
    });
    CSelectQueryDlg select(workspace());
    EXPECT_EQ(select.Run(), QDialog::Accepted);
    // Each select query goes first, each make-table query second.
    EXPECT_EQ(listed, (QStringList {"Cities", "Names", "Copy"}));
    // The first row was Cities, and accepting the dialog puts that name and its creation date into
    // the workspace.
    EXPECT_EQ(workspace().SourceQueryName, QStringLiteral("Cities"));
    // SetUp stored the query moments ago, so its creation date is today's.
    EXPECT_EQ(workspace().SourceQueryCreated, QDate::currentDate().toString(QStringLiteral("MM/dd/yy")));
}

TEST_F(SavedQueries, NamesAreCheckedAsTheirKindRequires)
{
    // The pairs mark where the rules change. A query name of 52 characters passes and 53 is too
    // long. A new table may not be called members, since Members exists and case does not count,
    // but a report may have that very name. Certs is free for a table although the query Copy
    // would build it. A query may take neither a table's name nor that of one of Tabulo's own
    // queries.
    const struct {
        SaveAsKind kind;
        QString name;
        const char* message; // "" accepted
    } cases[] = {
        {SaveQuery, QString(), "Please supply a name for the query"},
        {SaveGridTitle, QString(), "Please supply a name for the grid title"},
        {SaveQuery, QString(52, u'q'), ""},
        {SaveQuery, QString(53, u'q'), "Name is too long"},
        {SaveQuery, QStringLiteral("Mr. Smith"), "'Mr. Smith' is an invalid name"},
        {SaveReport, QStringLiteral("Hello!"), "'Hello!' is an invalid name"},
        {SaveTable, QStringLiteral("members"), "Table 'members' already exists!"},
        {SaveTable, QStringLiteral("Certs"), ""},
        {SaveReport, QStringLiteral("Members"), ""},
        {SaveQuery, QStringLiteral("join_members_userfields"),
            "'join_members_userfields' is a query of Tabulo and is never replaced."},
        {SaveQuery, QStringLiteral("members"),
            "'members' is the name of a table, and a query cannot have the name of a table."},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, with the name already filled in. It is not shown: OnOK is
        // called directly, and the result stays Rejected until a name is accepted.
        CSaveAsDlg dlg(c.kind, workspace(), c.name);
        kbtest::DialogScript script;
        // An accepted name must pass without a message, so none is queued for it.
        if (*c.message)
            script.msgBox(QString::fromLatin1(c.message));
        dlg.OnOK();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, !*c.message) << c.name.toStdString();
    }
    // Typed in small letters, it still meets the stored query Names. The same dialog is used for
    // both answers: after No it is still unaccepted and can be tried again.
    CSaveAsDlg query(SaveQuery, workspace(), QStringLiteral("names"));
    EXPECT_EQ(query.windowTitle(), QStringLiteral("Save query as ..."));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Query: names already exists.  Overlay ?"), kb::vbNo);
    query.OnOK();
    EXPECT_NE(query.result(), QDialog::Accepted);
    script.msgBox(QStringLiteral("Query: names already exists.  Overlay ?"), kb::vbYes);
    query.OnOK();
    EXPECT_EQ(query.result(), QDialog::Accepted);
    // Gives the name as it is stored, Names, not as it was typed.
    EXPECT_EQ(query.Overlaid(), QStringLiteral("Names"));
    EXPECT_TRUE(workspace().Database->QueryDefs().Contains(QStringLiteral("Names"))) << "kept until the new one is stored";
    query.show();
    kbtest::grabShot(query, QStringLiteral("tabulo-saveas"));
}

// Sends Cities out to a file and back under another name, then compares the stored texts.
TEST_F(SavedQueries, AnExportedQueryImportsWithTheSameText)
{
    const QString file = dataFolder() + QStringLiteral("Cities.tbq");
    kbtest::DialogScript script;
    script.modal(QStringLiteral("Select Query"), [](QWidget* form) {
        auto* dlg = static_cast<CSelectQueryDlg*>(form);
        // Row 0 is Cities, the first of the select queries.
        dlg->List->setCurrentRow(0);
        dlg->OnOK();
    });
    script.file(QStringLiteral("Export Query - Specify external file."), {file});
    script.msgBox(QStringLiteral("Created ") + file);
    workspace().OnCommand(ID_FILE_EXPORT_QUERY);
    // Taken from the database, because the engine lays the text out its own way and does not
    // return the words given to CreateQueryDef.
    const QString text = workspace().Database->QueryDefs(QStringLiteral("Cities"))->SQL();
    EXPECT_EQ(read(file), kb::encodeWindows1252(text));
    // The dialogs seen are the query list, the file choice and the message, so index 1 is the file
    // choice.
    EXPECT_EQ(script.seen()[1].initDir, dataFolder()) << "exports start in the database's folder";

    // With the original gone, the text compared at the end can have come from the file alone.
    workspace().Database->QueryDefs().Delete(QStringLiteral("Cities"));
    script.file(QStringLiteral("Import Query - Identify external file."), {file});
    script.modal(QStringLiteral("Save query as ..."), [](QWidget* form) {
        auto* dlg = static_cast<CSaveAsDlg*>(form);
        // Replaces the name proposed from the file, so the final message has to give both names.
        dlg->Edit->setText(QStringLiteral("Noank people"));
        dlg->OnOK();
    });
    script.msgBox(QStringLiteral("Cities successfully imported as Noank people"));
    workspace().OnCommand(ID_FILE_IMPORT_QUERY);
    EXPECT_EQ(workspace().Database->QueryDefs(QStringLiteral("Noank people"))->SQL(), text);
}

// Overlaying a saved query with a text the engine refuses keeps the old
// query: the two changes are one.
TEST_F(SavedQueries, ARefusedImportKeepsTheQueryItWouldReplace)
{
    // The file's name becomes the proposed query name. That is why the handler can accept the
    // dialog without typing and still run into the existing Names.
    const QString file = dataFolder() + QStringLiteral("Names.tbq");
    // The length is given because the text holds a zero byte: 17 characters, the zero and 7 more
    // make 25. Without it the array would end at the zero.
    write(file, QByteArray("SELECT FROM WHERE\0garbage", 25));
    kbtest::DialogScript script;
    script.file(QStringLiteral("Import Query - Identify external file."), {file});
    script.modal(QStringLiteral("Save query as ..."), [](QWidget* form) { static_cast<CSaveAsDlg*>(form)->OnOK(); });
    script.msgBox(QStringLiteral("Query: Names already exists.  Overlay ?"), kb::vbYes);
    // The engine's own words come after this text and are left out of the expectation.
    script.msgBox(QStringLiteral("Unable to save query definition - SQL error Follows:\n"));
    workspace().OnCommand(ID_FILE_IMPORT_QUERY);
    ASSERT_TRUE(workspace().Database->QueryDefs().Contains(QStringLiteral("Names")));
    // The text SetUp stored, in the engine's layout, with CR LF line ends and a closing semicolon.
    EXPECT_EQ(workspace().Database->QueryDefs(QStringLiteral("Names"))->SQL(),
        QStringLiteral("SELECT Last\r\nFROM Members;\r\n"));

    // The same steps with a valid text do replace the query. The ü is one byte in Windows-1252 and
    // two in UTF-8, so it comes back whole only if the import decodes the file as Windows-1252.
    write(file, kb::encodeWindows1252(QStringLiteral("SELECT Last FROM Members WHERE Last = 'Müller'")));
    script.file(QStringLiteral("Import Query - Identify external file."), {file});
    script.modal(QStringLiteral("Save query as ..."), [](QWidget* form) { static_cast<CSaveAsDlg*>(form)->OnOK(); });
    script.msgBox(QStringLiteral("Query: Names already exists.  Overlay ?"), kb::vbYes);
    script.msgBox(QStringLiteral("Names successfully imported"));
    workspace().OnCommand(ID_FILE_IMPORT_QUERY);
    EXPECT_TRUE(workspace().Database->QueryDefs(QStringLiteral("Names"))->SQL().contains(QStringLiteral("Müller")));
}

// A make-table query named after the table it builds could never be
// stored, tables and queries sharing their names: the import says so
// before anything changes, with the table built or not, and takes
// another name.
TEST_F(SavedQueries, AQueryNamedAfterItsOwnTableIsRefusedBeforeAnythingChanges)
{
    const QString sql = QStringLiteral("SELECT Cert INTO CrewX FROM Members");
    jet::Database& db = *workspace().Database;
    // Both the query and the table it builds are in the database for the first import. They are
    // removed before the second, which meets the same refusal with no such table there.
    db.CreateQueryDef(QStringLiteral("CrewX"), sql);
    db.Execute(sql);
    const QString stored = db.QueryDefs(QStringLiteral("CrewX"))->SQL();
    const QString file = dataFolder() + QStringLiteral("CrewX.tbq");
    write(file, kb::encodeWindows1252(stored));
    // Runs one import that first tries the refused name crewx. `name` is the second attempt, or
    // empty to give up; `told` is the closing message, or empty when none is due. Each call has
    // its own script, so an answer cannot carry over to the next import.
    const auto import = [&](const QString& name, const QString& told) {
        kbtest::DialogScript script;
        script.file(QStringLiteral("Import Query - Identify external file."), {file});
        script.modal(QStringLiteral("Save query as ..."), [&](QWidget* form) {
            auto* ask = static_cast<CSaveAsDlg*>(form);
            ask->Edit->setText(QStringLiteral("crewx"));
            ask->OnOK();
            // The dialog stays open and unaccepted after the refusal, so another name can be typed
            // into it. The comparison ignores case: crewx is refused for the table CrewX.
            EXPECT_NE(ask->result(), QDialog::Accepted);
            if (!name.isEmpty()) {
                ask->Edit->setText(name);
                ask->OnOK();
            }
        });
        // Queued after the dialog although it appears while that dialog is open, because the
        // dialog is the first of the two to come up.
        script.msgBox(QStringLiteral("'crewx' is the table this query builds, and a query cannot have the name of a table."));
        if (!told.isEmpty())
            script.msgBox(told);
        workspace().OnCommand(ID_FILE_IMPORT_QUERY);
    };
    import(QString(), QString());
    // Giving up leaves the stored text and the built table as they were.
    EXPECT_EQ(db.QueryDefs(QStringLiteral("CrewX"))->SQL(), stored);
    EXPECT_TRUE(workspace().HasUserTable(QStringLiteral("CrewX")));

    db.QueryDefs().Delete(QStringLiteral("CrewX"));
    db.Execute(QStringLiteral("DROP TABLE CrewX"));
    import(QStringLiteral("MakeCrew"), QStringLiteral("CrewX successfully imported as MakeCrew"));
    EXPECT_EQ(workspace().Database->QueryDefs(QStringLiteral("MakeCrew"))->SQL(), stored);
    // The refused name was not stored on the way to the accepted one.
    EXPECT_FALSE(workspace().Database->QueryDefs().Contains(QStringLiteral("crewx")));
}

// A query file of a kind Tabulo does not take (it lists, opens and designs
// select and make-table queries over this database) is refused in words
// that name its kind, before a name is asked, which might overlay a query;
// nothing is stored. IN lists and queries inside a query are taken.
TEST_F(SavedQueries, AQueryOfAKindTabuloDoesNotTakeIsRefusedByItsKind)
{
    // Each refused case gives the words that name its kind in the message. Inside hides the UNION
    // in an inner query, so looking at the outer SELECT would not find it. For another database
    // the message repeats the IN clause with its path. Lists uses IN twice for values, which must
    // not be taken for that clause. Names has the name of a stored query, which a refusal has to
    // leave alone.
    const struct {
        const char* title;
        const char* sql;
        const char* kind; // "" taken
    } cases[] = {
        {"Names", "SELECT Last FROM Members UNION SELECT City FROM Members", "UNION queries"},
        {"Inside", "SELECT X.Last FROM (SELECT Last FROM Members UNION ALL SELECT City FROM Members) AS X",
            "UNION queries"},
        {"Elsewhere", "SELECT Last FROM Members IN 'C:\\Units\\SQ0456.mdb' WHERE City = 'Noank'",
            "queries that use another database (IN 'C:\\Units\\SQ0456.mdb')"},
        {"SentAway", "SELECT Last INTO Crew IN 'other.mdb' FROM Members",
            "queries that use another database (IN 'other.mdb')"},
        {"Counts", "TRANSFORM Count(Cert) AS Members SELECT City FROM Members GROUP BY City PIVOT Rank",
            "crosstab queries"},
        {"Retag", "UPDATE Members SET Tag = True WHERE City = 'Noank'",
            "queries that change the database's data"},
        {"Gone", "DROP TABLE MemberCom", "queries that change the database's design"},
        {"Asks", "PARAMETERS [Town] Text; SELECT Last FROM Members WHERE City = [Town]",
            "queries that ask for parameters"},
        {"Lists",
            "SELECT Last FROM Members WHERE City IN ('Noank', 'Mystic') AND Mem_ID IN (SELECT Mem_ID FROM "
            "MemberCom)",
            ""},
    };
    // Kept for the comparison after the loop, since the first case is a file named after this
    // query.
    const QString names = workspace().Database->QueryDefs(QStringLiteral("Names"))->SQL();
    for (const auto& c : cases) {
        const QString title = QString::fromLatin1(c.title);
        SCOPED_TRACE(c.title);
        const QString file = dataFolder() + title + QStringLiteral(".tbq");
        write(file, c.sql);
        const bool taken = !*c.kind;
        kbtest::DialogScript script;
        script.file(QStringLiteral("Import Query - Identify external file."), {file});
        // A taken file goes on to the name dialog; for a refused one just the message is queued,
        // as the refusal comes before a name is asked.
        if (taken) {
            script.modal(QStringLiteral("Save query as ..."),
                [](QWidget* form) { static_cast<CSaveAsDlg*>(form)->OnOK(); });
            script.msgBox(title + QStringLiteral(" successfully imported"));
        } else {
            script.msgBox(title + QStringLiteral(" was not imported: Tabulo does not take ")
                + QString::fromLatin1(c.kind) + u'.');
        }
        workspace().Action(ID_FILE_IMPORT_QUERY)->trigger();
        // An empty queue shows that the command ran as far as its last message. Triggering a
        // disabled action does nothing, and the answers would then still be waiting.
        EXPECT_EQ(script.pending(), 0u);
        // Names is in the database from SetUp, so it is found although its import was refused.
        EXPECT_EQ(
            workspace().Database->QueryDefs().Contains(title), taken || title == QLatin1String("Names"));
    }
    EXPECT_EQ(workspace().Database->QueryDefs(QStringLiteral("Names"))->SQL(), names);
    // MemberCom is still there, so the DROP TABLE text was not run while its kind was being found
    // out.
    EXPECT_TRUE(workspace().HasUserTable(QStringLiteral("MemberCom")));
}

// A query's name may hold what no file's name may: Export Query proposes
// the name with each such character made "_", and writes the file.
TEST_F(SavedQueries, ExportProposesAFileNameMadeOfTheQuerysName)
{
    // Each character that a file name cannot hold becomes one underscore, and neighbours are not
    // merged: the closing >|* gives three. Spaces stay, as in Noank_Mystic_ Crew.
    const struct {
        const char* name;
        const char* proposed;
    } cases[] = {
        {"Dues>100", "Dues_100.tbq"},
        {"Who? \"Crew\" <Noank>|*", "Who_ _Crew_ _Noank___.tbq"},
        {"Noank/Mystic: Crew", "Noank_Mystic_ Crew.tbq"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        workspace().Database->CreateQueryDef(name, QStringLiteral("SELECT Last FROM Members"));
        const QString file = dataFolder() + QString::fromLatin1(c.proposed);
        kbtest::DialogScript script;
        script.modal(QStringLiteral("Select Query"), [name](QWidget* form) {
            auto* dlg = static_cast<CSelectQueryDlg*>(form);
            // value(0) gives null when the name is not listed, so a missing query leaves nothing
            // selected instead of reading past the end of an empty list.
            dlg->List->setCurrentItem(dlg->List->findItems(name, Qt::MatchExactly).value(0));
            dlg->OnOK();
        });
        script.file(QStringLiteral("Export Query - Specify external file."), {file});
        script.msgBox(QStringLiteral("Created ") + file);
        workspace().Action(ID_FILE_EXPORT_QUERY)->trigger();
        // A fatal check, because the next line reads index 1: the list, the file choice and the
        // message make three.
        ASSERT_EQ(script.seen().size(), 3u);
        // The script answers with a path of its own, so the file written does not show what was
        // proposed; the text the dialog offered does.
        EXPECT_EQ(script.seen()[1].defaultText, QString::fromLatin1(c.proposed));
        EXPECT_EQ(read(file), kb::encodeWindows1252(workspace().Database->QueryDefs(name)->SQL()));
    }
}

TEST_F(SavedQueries, DeleteQueryShowsTheTextAndListsAgain)
{
    kbtest::DialogScript script;
    // Returns a handler that picks the named query. The name is captured by value because the
    // handler runs later, when the argument it came from is gone.
    const auto pick = [](const QString& name) {
        return [name](QWidget* form) {
            auto* dlg = static_cast<CSelectQueryDlg*>(form);
            dlg->List->setCurrentItem(dlg->List->findItems(name, Qt::MatchExactly).value(0));
            dlg->OnOK();
        };
    };
    script.modal(QStringLiteral("Select Query"), pick(QStringLiteral("Names")));
    script.modal(QStringLiteral("Names"), [](QWidget* form) {
        auto* info = static_cast<CQueryInfoDlg*>(form);
        // The stored text has CR LF line ends; the text box gives them back as single line feeds.
        EXPECT_EQ(info->Text->toPlainText(), QStringLiteral("SELECT Last\nFROM Members;\n"));
        kbtest::grabShot(*info, QStringLiteral("tabulo-queryinfo"));
        // Ends the dialog with the result that stands for deleting, and the deletion follows from
        // that code.
        info->done(IDDELETEQUERY);
    });
    script.msgBox(QStringLiteral("Names has been deleted."));
    QStringList listedAfter;
    // The list opens again after a deletion, so several queries can be deleted in one go.
    // Rejecting it ends the command.
    script.modal(QStringLiteral("Select Query"), [&](QWidget* form) {
        auto* dlg = static_cast<CSelectQueryDlg*>(form);
        for (int i = 0; i < dlg->List->count(); ++i)
            listedAfter << dlg->List->item(i)->text();
        dlg->reject();
    });
    workspace().OnCommand(ID_FILE_DELETE_QUERY);
    EXPECT_EQ(listedAfter, (QStringList {"Cities", "Copy"}));
    EXPECT_FALSE(workspace().Database->QueryDefs().Contains(QStringLiteral("Names")));
}

TEST_F(SavedQueries, ADatabaseWithoutQueriesSaysSo)
{
    // Untag is left in the database. As an update query it cannot be listed, so the message still
    // says that no queries exist.
    for (const char* name : {"Names", "Copy", "Cities"})
        workspace().Database->QueryDefs().Delete(QString::fromLatin1(name));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No queries exist in ") + dbPath + u'.');
    CSelectQueryDlg select(workspace());
    // A result of its own, which lets the caller tell an empty database from a cancelled choice.
    EXPECT_EQ(select.Run(), IDNOQUERIES);
    EXPECT_TRUE(workspace().Database) << "a path given on the command line is kept";
}

} // namespace
