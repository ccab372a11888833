// The directory enciphering window with the real Sealbox3: export and
// install, the wrong key, the key in the keyring, and a helper that never
// answers (time-out and Cancel).
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/WebShell.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "dbfiles/ImportDD.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/ui/DialogScript.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// Each test puts a directory database in the data folder, chooses export or import through
// gFormResult, and runs the ImportDD window against an external helper process. Export turns
// DB12D.mdb into db12d.dbe; a copy of that file, under an upper-case name, is what the import
// tests install. Home_Name in HomeSquad tells the versions apart: "District" is what was
// enciphered, "Earlier" is what was on disk when the import began. The helper path, the time-out
// and the remembered key are shared state, so their order within a test matters.
class ImportDDTest : public dbfilestest::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        // The code 12D recurs in the file names, and gDistrict and gUnitKind below are set to
        // agree with it.
        directory = makeUnitDatabase(QStringLiteral("DB12D.mdb"), QStringLiteral("District"), QStringLiteral("12D"),
            6417, 12, 3);
        gDistrict = 12;
        gUnitKind = QStringLiteral("12D");
        gUnitName = QStringLiteral("District");
        useDatabase(QStringLiteral("DB12D.mdb"));
        // One minute, long enough for a real run yet short enough that a stuck helper does not
        // hold up the tests for long.
        gHelperTimeoutMs = 60000;
        // Each test starts with no remembered key; a new key kept only in
        // memory is told once.
        DeleteSecret(gAppName, QStringLiteral("Startup"), QStringLiteral("DBE"));
    }

    void TearDown() override
    {
        // The time-out is a global that outlives the fixture, so it is put back to ten minutes for
        // whatever runs next.
        gHelperTimeoutMs = 600000;
        DbFilesTest::TearDown();
    }

    // The window in a mode with a key typed; Start pressed.
    std::unique_ptr<ImportDD> start(const char* mode, const QString& key)
    {
        // Must be set before the window is constructed, since the window takes its mode from it.
        gFormResult = QString::fromLatin1(mode);
        auto form = std::make_unique<ImportDD>();
        form->show();
        // Replaces any key the window filled in from the keyring, so the test decides what is
        // used, even an empty key.
        form->Text1->setText(key);
        // Runs the whole operation before returning, so every dialog it raises must be scripted
        // before start is called. The returned window still shows the outcome.
        form->cmdGo_Click();
        return form;
    }

    // Enciphers the directory as the district does, and keeps the file in
    // "Downloads" as a squadron officer receives it.
    QString exported(const QString& key)
    {
        {
            kbtest::DialogScript script;
            // The keyring notice comes only when the key differs from the remembered one, so later
            // runs with the same key don't queue it.
            script.msgBox(keyringNotice()).msgBox(QStringLiteral("Make db12d.dbe encrypted database"), vbYes);
            // The returned window is not kept and is destroyed at once; only the file it made is
            // needed.
            start("Export", key);
        }
        QDir().mkpath(path(QStringLiteral("Downloads")));
        // Upper case on purpose: the install has to recognise the file although the export wrote
        // the name in lower case.
        const QString received = path(QStringLiteral("Downloads/DB12D.DBE"));
        QFile::copy(dataFolder() + QStringLiteral("db12d.dbe"), received);
        return received;
    }

    // A stand-in for Sealbox3 that never answers.
    void silentHelper()
    {
        gSealboxPath = path(QStringLiteral("Sealbox3"));
        // With exec the sleep takes the place of the shell, so stopping the helper process stops
        // the sleep too. Its 30 seconds far exceed the waits of 300 and 200 milliseconds used with
        // it.
        writeFile(gSealboxPath, "#!/bin/sh\nexec sleep 30\n");
        // A newly written file is not executable, and without this the helper would fail to start
        // instead of staying silent.
        QFile::setPermissions(gSealboxPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Gives an empty string when HomeSquad has no row.
    QString homeName(const QString& file) { return rows(file, QStringLiteral("SELECT Home_Name FROM HomeSquad")).value(0); }

    // Full path of the installed directory database, the file an import replaces.
    QString directory;
};

TEST_F(ImportDDTest, ExportThenInstallReplacesTheDirectoryAndKeepsTheEarlierOne)
{
    {
        kbtest::DialogScript script;
        script.msgBox(keyringNotice()).msgBox(QStringLiteral("Make db12d.dbe encrypted database"), vbYes);
        auto form = start("Export", QStringLiteral("Tide-42"));
        // The names as the files have them, the one to be made as it will be.
        EXPECT_EQ(form->Label2->text(), QStringLiteral("DB12D.mdb"));
        EXPECT_EQ(form->Label3->text(), QStringLiteral("db12d.dbe"));
        EXPECT_EQ(form->Label1->text(), QStringLiteral("File saved as: \n") + dataFolder() + QStringLiteral("db12d.dbe"));
        EXPECT_EQ(form->cmdGo->text(), QStringLiteral("Close"));
        // Once the work is done there is nothing left to stop: Start has turned into Close and
        // Cancel is off.
        EXPECT_FALSE(form->cmdCancel->isEnabled());
        kbtest::grabShot(*form, QStringLiteral("ImportDD-export"));
        EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    }
    // The key went to the keyring, never to the settings file.
    EXPECT_EQ(ReadSecret(gAppName, QStringLiteral("Startup"), QStringLiteral("DBE")), QStringLiteral("Tide-42"));
    // Reading the settings as well shows that the key was not written in both places.
    EXPECT_TRUE(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("DBE")).isEmpty());

    QDir().mkpath(path(QStringLiteral("Downloads")));
    const QString received = path(QStringLiteral("Downloads/DB12D.DBE"));
    QFile::copy(dataFolder() + QStringLiteral("db12d.dbe"), received);
    // Changed after the export, so the installed file and the one set aside can be told apart.
    exec(directory, QStringLiteral("UPDATE HomeSquad SET Home_Name = 'Earlier'"));
    {
        kbtest::DialogScript script;
        script.file(QStringLiteral("KORV file (*.dbe)"), {received})
            .msgBox(QStringLiteral("Replace existing database with same name"), vbYes);
        gFormResult = QStringLiteral("Import");
        // Built by hand because start would type over Text1, and this test has to see the key the
        // window filled in by itself.
        ImportDD form;
        form.show();
        EXPECT_EQ(form.Text1->text(), QStringLiteral("Tide-42"));
        EXPECT_EQ(form.Text1->echoMode(), QLineEdit::Password);
        form.cmdGo_Click();
        EXPECT_EQ(form.Label2->text(), QStringLiteral("DB12D.DBE"));
        EXPECT_EQ(form.Label3->text(), QStringLiteral("DB12D.mdb"));
        // The earlier file's new name is A, then 121526, then the unit code 12D, which gives
        // A12152612D.mdb.
        EXPECT_EQ(form.Label5->text(), QStringLiteral("Existing database saved as A12152612D.mdb"));
        EXPECT_EQ(form.cmdGo->text(), QStringLiteral("Close"));
        kbtest::grabShot(form, QStringLiteral("ImportDD-import"));
        EXPECT_THAT(kbtest::layoutFaults(form), IsEmpty());
    }
    EXPECT_EQ(homeName(directory), QStringLiteral("District"));
    EXPECT_EQ(homeName(dataFolder() + QStringLiteral("A12152612D.mdb")), QStringLiteral("Earlier"));
    // The complete list also shows that no working file of the import stays behind in the data
    // folder.
    EXPECT_EQ(dataFiles(QStringLiteral("*12d*")),
        (QStringList {QStringLiteral("A12152612D.mdb"), QStringLiteral("DB12D.mdb"), QStringLiteral("db12d.dbe")}));
}

TEST_F(ImportDDTest, AWrongKeyPutsTheEarlierDirectoryBack)
{
    const QString received = exported(QStringLiteral("Tide-42"));
    exec(directory, QStringLiteral("UPDATE HomeSquad SET Home_Name = 'Earlier'"));
    kbtest::DialogScript script;
    // The notice appears again because "tide-42" is a different key from the remembered "Tide-42";
    // they differ only in the case of the first letter.
    script.msgBox(keyringNotice())
        .file(QString(), {received})
        .msgBox(QStringLiteral("Replace existing database"), vbYes)
        .msgBox(QStringLiteral("Check sum failed. Make sure that password is correct, \nremembering that it is case "
                               "sensitive, and retry."));
    auto form = start("Import", QStringLiteral("tide-42"));
    // After a failed import the button is still an enabled Start, so the user can correct the key
    // and try again in the same window.
    EXPECT_EQ(form->cmdGo->text(), QStringLiteral("Start"));
    EXPECT_TRUE(form->cmdGo->isEnabled());
    EXPECT_EQ(homeName(directory), QStringLiteral("Earlier"));
    // No dated copy is listed: the earlier directory is back under its own name, not left beside a
    // failed one.
    EXPECT_EQ(dataFiles(QStringLiteral("*12d*")), (QStringList {QStringLiteral("DB12D.mdb"), QStringLiteral("db12d.dbe")}));
}

TEST_F(ImportDDTest, TheInstallTakesOnlyTheDistrictsFileAndNeverOneInUse)
{
    const QString received = exported(QStringLiteral("Tide-42"));
    const QString other = path(QStringLiteral("Downloads/db13d.dbe"));
    // The same bytes under another district's name, so the refusal can only come from the name.
    QFile::copy(received, other);
    const QStringList before = dataFiles();
    {
        kbtest::DialogScript script;
        script.file(QString(), {other}).msgBox(QStringLiteral("No suitable directory file selected"));
        start("Import", QStringLiteral("Tide-42"));
    }
    {
        // The hold covers the installed database, not the received file. The refusal comes after
        // the replacement was agreed to.
        const kbtest::OtherProgramHolds other(directory);
        kbtest::DialogScript script;
        script.file(QString(), {received})
            .msgBox(QStringLiteral("Replace existing database"), vbYes)
            .msgBox(QStringLiteral("is open in another program of Keelbook"));
        start("Import", QStringLiteral("Tide-42"));
    }
    {
        kbtest::DialogScript script;
        // Leaving the file chooser ends the import without a message.
        script.cancel(QStringLiteral("KORV file (*.dbe)"));
        start("Import", QStringLiteral("Tide-42"));
    }
    // Compared once after all three attempts: none of them may add, rename or remove a file.
    EXPECT_EQ(dataFiles(), before);
}

TEST_F(ImportDDTest, AHelperThatNeverAnswersFailsAfterTheTimeOutOrOnCancel)
{
    // Must run before silentHelper, as the export needs the working helper to make the file.
    const QString received = exported(QStringLiteral("Tide-42"));
    // Read inside a lambda so that the file is closed again before the next export runs.
    const QByteArray sealed = [&] {
        QFile f(dataFolder() + QStringLiteral("db12d.dbe"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    silentHelper();
    // A short limit makes the time-out itself end the wait.
    gHelperTimeoutMs = 300;
    {
        // The earlier enciphered file stays until a new one is whole.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Make db12d.dbe encrypted database"), vbYes);
        auto form = start("Export", QStringLiteral("Tide-42"));
        EXPECT_TRUE(form->Label1->text().startsWith(QStringLiteral("Encryption process failed.\nNo answer within")));
        // A failed export leaves the button disabled, unlike a failed import, which offers Start
        // again.
        EXPECT_FALSE(form->cmdGo->isEnabled());
    }
    QFile kept(dataFolder() + QStringLiteral("db12d.dbe"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Comparing the bytes catches a file that was emptied or rewritten, which a check for its
    // existence would miss.
    EXPECT_EQ(kept.readAll(), sealed);

    // Raised again so that the Cancel at 200 milliseconds, not the time-out, ends the second wait.
    gHelperTimeoutMs = 60000;
    exec(directory, QStringLiteral("UPDATE HomeSquad SET Home_Name = 'Earlier'"));
    kbtest::DialogScript script;
    script.file(QString(), {received})
        .msgBox(QStringLiteral("Replace existing database"), vbYes)
        .msgBox(QStringLiteral("Decoding was stopped."));
    gFormResult = QStringLiteral("Import");
    ImportDD form;
    form.show();
    form.Text1->setText(QStringLiteral("Tide-42"));
    // Set before cmdGo_Click because that call does not return until the helper is done or
    // stopped. The cancel can only arrive because the wait lets the event loop run.
    QTimer::singleShot(200, &form, [&form] { form.cmdCancel_Click(); });
    form.cmdGo_Click();
    EXPECT_TRUE(script.seen().back().text.contains(directory + QStringLiteral(" is as it was.")))
        << script.seen().back().text.toStdString();
    EXPECT_TRUE(form.isHidden());
    // Fails only if the wait is marked as aborted and the helper's result file is still there.
    EXPECT_FALSE(gAbortWait && QFile::exists(gHelperResult));
    EXPECT_EQ(homeName(directory), QStringLiteral("Earlier"));
    // Stopping leaves the same two files as a wrong key does: no dated copy and no half-made
    // database.
    EXPECT_EQ(dataFiles(QStringLiteral("*12d*")), (QStringList {QStringLiteral("DB12D.mdb"), QStringLiteral("db12d.dbe")}));
}

TEST_F(ImportDDTest, AKeyLeftInTheSettingsFileMovesToTheKeyring)
{
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("DBE"), QStringLiteral("Old-Key"));
    gFormResult = QStringLiteral("Export");
    {
        // Constructing the window is enough to move the key; it is neither shown nor started here.
        ImportDD form;
        EXPECT_EQ(form.Text1->text(), QStringLiteral("Old-Key"));
    }
    EXPECT_TRUE(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("DBE")).isEmpty());
    EXPECT_EQ(ReadSecret(gAppName, QStringLiteral("Startup"), QStringLiteral("DBE")), QStringLiteral("Old-Key"));

    kbtest::DialogScript script;
    // The empty key typed by start counts, even though "Old-Key" is now in the keyring: the
    // remembered key does not stand in for it.
    script.msgBox(QStringLiteral("Must enter a password"));
    start("Export", QString());
}

} // namespace
