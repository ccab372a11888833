// K518form's start: command lines and names, the refusals that stay silent,
// the databases that cannot be opened, registration and the single copy.
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/ReportPair.h"
#include "addins/common/tests/AddinFixture.h"
#include "addins/common/tests/Immutable.h"
#include "addins/common/tests/StopTable.h"
#include "addins/squadron_history/K518Main.h"
#include "addins/squadron_history/K518grid.h"
#include "addins/squadron_history/ReportData.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/shell/SingleInstance.h"
#include "testsupport/ui/DialogScript.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

namespace {

using namespace kbaddin;

class K518MainTest : public addintest::AddinTest {
protected:
    void TearDown() override
    {
        delete gReportWindow;
        AddinTest::TearDown();
    }
};

TEST_F(K518MainTest, KeelbooksArgumentStartsTheReportWindow)
{
    kb::SaveSecret(QStringLiteral("Keelbookv3"), QStringLiteral("DBGWS"), QStringLiteral("UserPW"), QStringLiteral("s3cret"));
    kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("Mouse"), QStringLiteral("True"));
    ASSERT_TRUE(Main(QStringLiteral(" Keelbookv3 , dbgws.MDB ,hqref.mdb , mono ")));
    ASSERT_NE(gReportWindow, nullptr);
    EXPECT_TRUE(gReportWindow->isVisible());
    EXPECT_EQ(gReportWindow->mnuPrintPreview->text(), QStringLiteral("Preview and Print"));
    EXPECT_EQ(gColorScheme, QStringLiteral("mono"));
    EXPECT_EQ(gUserPW, QStringLiteral("s3cret"));
    EXPECT_TRUE(gMouseWheel);
    EXPECT_EQ(Home_Code, QStringLiteral("GWS"));
    EXPECT_EQ(gSquadNoText, QStringLiteral("0042"));
    EXPECT_EQ(gReportDBPath, reportPath());
    EXPECT_EQ(gHelpFile, dataFolder() + QStringLiteral("k518form.chm"));
    EXPECT_TRUE(gHistorianURL.endsWith(QStringLiteral("/historian/submit.cgi?")));
    EXPECT_TRUE(QFile::exists(reportPath()));
    EXPECT_TRUE(QFile::exists(bakPath()));
    kbtest::grabShot(*gReportWindow, QStringLiteral("k518grid"));
}

TEST_F(K518MainTest, RefusedCommandLinesAndNamesEndSilently)
{
    // A box would fail the test: every refusal here is silent.
    kbtest::DialogScript script;
    const char* lines[] = {"", "   ", "a,b", "Keelbookv3,DBGWS.mdb,hqref.mdb", "Keelbookv3,DBGWS.mdb,hqref.mdb,color,x",
        "Keelbookv3,DBOTHER.mdb,hqref.mdb,color"};
    for (const char* line : lines) {
        EXPECT_FALSE(Main(QLatin1String(line))) << line;
        EXPECT_EQ(gReportWindow, nullptr);
    }
    for (const char* primary : {"DBD12.mdb", "DB12D.mdb", "DBGWS"}) {
        kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("PrimaryDB"),
            QLatin1String(primary));
        EXPECT_FALSE(Main(QStringLiteral("Keelbookv3,") + QLatin1String(primary) + QStringLiteral(",hqref.mdb,color")))
            << primary;
    }
    kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("PrimaryDB"),
        QStringLiteral("DBGWS.mdb"));
    kb::DeleteSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"));
    EXPECT_FALSE(Main(commandLine()));
    EXPECT_FALSE(QFile::exists(reportPath()));
}

TEST_F(K518MainTest, AnEmptyUrlListEndsSilently)
{
    exec(refPath(), QStringLiteral("DELETE * FROM url_list"));
    kbtest::DialogScript script;
    EXPECT_FALSE(Main(commandLine()));
    EXPECT_FALSE(QFile::exists(reportPath()));
}

TEST_F(K518MainTest, ADatabaseThatCannotBeOpenedIsToldByName)
{
    {
        damage(refPath());
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Cannot open the reference database ") + refPath());
        EXPECT_FALSE(Main(commandLine()));
    }
    ASSERT_TRUE(QFile::remove(refPath()));
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), refPath()));
    QFile::setPermissions(refPath(), QFile::ReadOwner | QFile::WriteOwner);
    damage(squadPath());
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot open the squadron database ") + squadPath());
    EXPECT_FALSE(Main(commandLine()));
    EXPECT_EQ(gReportWindow, nullptr);
    EXPECT_FALSE(QFile::exists(reportPath()));
}

TEST_F(K518MainTest, ASecondCopyBringsTheFirstForwardAndEnds)
{
    kb::SingleInstance running(QStringLiteral("K518form"));
    ASSERT_TRUE(running.claim());
    bool asked = false;
    QObject::connect(&running, &kb::SingleInstance::activationRequested, [&] { asked = true; });
    EXPECT_FALSE(Main(commandLine()));
    EXPECT_EQ(gReportWindow, nullptr);
    const QDeadlineTimer deadline(5000);
    while (!asked && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(asked);
}

TEST_F(K518MainTest, TheBuiltProgramRegistersItself)
{
    exec(squadPath(), QStringLiteral("CREATE TABLE FormsAddin (MenuName TEXT(50), Addinexe TEXT(50), ComLine TEXT(250), "
                                     "Window LONG)"));
    exec(squadPath(), QStringLiteral("INSERT INTO FormsAddin VALUES ('Other', 'k539form', 'x', 0)"));
    QProcess program;
    program.start(kbtest::binDir() + QStringLiteral("/K518form"), {QStringLiteral("Keelbookv3")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT COUNT(*) FROM FormsAddin")).toInt(), 2);
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT ComLine FROM FormsAddin WHERE Addinexe = 'k518form.exe'")).toString(),
        QStringLiteral("2,4,18,22"));
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT ComLine FROM FormsAddin WHERE Addinexe = 'k539form'")).toString(),
        QStringLiteral("x"));
}

TEST_F(K518MainTest, TheBuiltProgramStartsFromKeelbooksArgument)
{
    QProcess program;
    program.start(kbtest::binDir() + QStringLiteral("/K518form"), {commandLine()});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QDeadlineTimer deadline(30000);
    while (!QFile::exists(bakPath()) && !deadline.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(bakPath()));
    program.kill();
    program.waitForFinished(10000);
}

TEST_F(K518MainTest, ClosingTheWindowSavesBacksUpAndCompacts)
{
    ASSERT_TRUE(Main(commandLine()));
    PubName = QStringLiteral("The Log");
    gReportWindow->close();
    EXPECT_EQ(gReportWindow, nullptr);
    EXPECT_EQ(scalar(reportPath(), QStringLiteral("SELECT PubName FROM Misc"), false).toString(), QStringLiteral("The Log"));
    EXPECT_EQ(scalar(bakPath(), QStringLiteral("SELECT PubName FROM Misc"), false).toString(), QStringLiteral("The Log"));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("~~Temp.mdb")));
    EXPECT_EQ(gSquadDB, nullptr);
}

// Save and the close killed at each of their steps: see StopTable.h.
TEST_F(K518MainTest, EveryStopOfSaveAndCloseLeavesOnePairAtTheNextStart)
{
    addintest::EveryStopOfSaveAndCloseLeavesOnePair({dataFolder(), QStringLiteral("k518_GWS"),
        QStringLiteral("k518_GWS_"), QStringLiteral("K518_Upload.txt"), [] { return Main(commandLine()); },
        []() -> ReportWindow* { return gReportWindow; },
        [] {
            delete gReportWindow;
            gReportWindow = nullptr;
        }});
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "Replace Current With Archive" stopped after each of its steps: the next
// start shows one pair, this year's or the archive's, never a mix; "Abandon
// Current Changes" brings back the report shown, the archive stays as it was
// and nothing is left beside the report.
TEST_F(K518MainTest, AReplaceCutShortLeavesOnePairAtTheNextStart)
{
    const QString pub = QStringLiteral("SELECT PubName FROM Misc");
    const QString archive = dataFolder() + QStringLiteral("k518_GWS_1617A.mdb");
    const QString archiveBak = dataFolder() + QStringLiteral("k518_GWS_1617A.bak");
    const QString thisYear = dataFolder() + QStringLiteral("this_year.db");
    // Two starts: the second open of a new report rebuilds its offices and
    // writes its backup afresh, which would hide a backup the settling lost.
    for (int start = 0; start < 2; ++start) {
        kbtest::DialogScript silent;
        addintest::resetAddinState();
        ASSERT_TRUE(Main(commandLine()));
        gReportWindow->close();
    }
    exec(reportPath(), QStringLiteral("UPDATE Misc SET PubName = 'Old year'"), false);
    ASSERT_TRUE(QFile::copy(reportPath(), archive));
    ASSERT_TRUE(QFile::copy(reportPath(), archiveBak));
    exec(reportPath(), QStringLiteral("UPDATE Misc SET PubName = 'This year'"), false);
    ASSERT_TRUE(QFile::copy(reportPath(), thisYear));
    const QByteArray archiveBytes = contentOf(archive);

    enum Holds { None, ThisYear, Archive };
    enum Note { NoNote, Noted, Undoing };
    enum Settling { Settles, RenameFails, UndoCutShort };
    const struct {
        const char* after;
        Holds report, backup, newReport, newBackup, keptBackup, halfWritten;
        Note note;
        // The next open's settling as it went before: the report's rename
        // failing, and the undo that follows cut short where its first copy
        // has gone.
        Settling settling;
        Holds shown;
    } cuts[] = {
        {"half the report's copy", ThisYear, ThisYear, None, None, None, Archive, NoNote, Settles, ThisYear},
        {"the report's copy", ThisYear, ThisYear, Archive, None, None, None, NoNote, Settles, ThisYear},
        {"the backup's copy", ThisYear, ThisYear, Archive, Archive, None, None, NoNote, Settles, ThisYear},
        {"keeping the old backup", ThisYear, ThisYear, Archive, Archive, ThisYear, None, NoNote, Settles, ThisYear},
        {"the note", ThisYear, ThisYear, Archive, Archive, ThisYear, None, Noted, Settles, Archive},
        {"the backup's rename", ThisYear, Archive, Archive, None, ThisYear, None, Noted, Settles, Archive},
        {"the report's rename", Archive, Archive, None, None, ThisYear, None, Noted, Settles, Archive},
        {"dropping the kept backup", Archive, Archive, None, None, None, None, Noted, Settles, Archive},
        // An earlier build undid a failed rename in two renames before the
        // note went: stopped there, the replace was finished again.
        {"the new backup's way back", ThisYear, None, Archive, Archive, ThisYear, None, Noted, Settles, Archive},
        {"the old backup's way back", ThisYear, ThisYear, Archive, Archive, None, None, Noted, Settles, Archive},
        // ... unless the report's rename fails again: then the earlier build
        // moved the new backup away and left the old report without one.
        {"the old backup's way back, the report's rename failing", ThisYear, ThisYear, Archive, Archive, None, None,
            Noted, RenameFails, ThisYear},
        // ... and its undo stopped after the new report's copy went, before
        // the new backup's did: no new report, the new backup, the note and no
        // kept backup. The next open undoes it again, never finishes it.
        {"the undo's drop of the new report's copy", ThisYear, ThisYear, Archive, Archive, None, None, Noted,
            UndoCutShort, ThisYear},
        // The undo turns the note into its own first: from there a stop is
        // undone at the next open, whatever the renames would do.
        {"the undo's note", ThisYear, Archive, Archive, None, ThisYear, None, Undoing, RenameFails, ThisYear},
        {"putting the kept backup back", ThisYear, ThisYear, Archive, None, None, None, Undoing, RenameFails, ThisYear},
        {"dropping the copies of the undo", ThisYear, ThisYear, None, None, None, None, Undoing, Settles, ThisYear},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.after);
        addintest::resetAddinState();
        const std::pair<QString, Holds> files[] = {{reportPath(), cut.report}, {bakPath(), cut.backup},
            {reportPath() + QStringLiteral(".replace-new"), cut.newReport},
            {bakPath() + QStringLiteral(".replace-new"), cut.newBackup},
            {bakPath() + QStringLiteral(".replace-old"), cut.keptBackup},
            {dataFolder() + QStringLiteral(".k518_GWS.mdb.replace-new.keelbook-Ab3xYz"), cut.halfWritten}};
        for (const auto& [path, holds] : files) {
            QFile::remove(path);
            if (holds != None) {
                ASSERT_TRUE(QFile::copy(holds == ThisYear ? thisYear : archive, path));
            }
        }
        if (cut.note != NoNote) {
            QFile note(reportPath()
                + (cut.note == Noted ? QStringLiteral(".replace-note") : QStringLiteral(".replace-undo")));
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write(
                "k518_GWS.bak.replace-new -> k518_GWS.bak\nk518_GWS.mdb.replace-new -> k518_GWS.mdb\n");
        }

        if (cut.settling != Settles) {
            // The start's first step, the settling, while nothing may be
            // renamed over the report (the open after it needs the report
            // writable), nor the new backup's copy removed.
            const addintest::Immutable unrenamable(reportPath());
            const addintest::Immutable undoCut(
                cut.settling == UndoCutShort ? bakPath() + QStringLiteral(".replace-new") : QString());
            QString error;
            SettleReportPair(reportPath(), bakPath(), error);
            EXPECT_FALSE(error.isEmpty());
        }
        {
            // An undo finished at the start is told; a replace finished is not.
            kbtest::DialogScript script;
            if (cut.note != NoNote && cut.shown == ThisYear && cut.settling != RenameFails)
                script.msgBox(QStringLiteral("the current report and its backup were kept as they were"));
            ASSERT_TRUE(Main(commandLine()));
        }
        kbtest::DialogScript silent;
        const QString shown = cut.shown == Archive ? QStringLiteral("Old year") : QStringLiteral("This year");
        EXPECT_EQ(gReportWindow->txtPub->text(), shown);
        EXPECT_EQ(scalar(reportPath(), pub, false).toString(), shown);
        EXPECT_EQ(scalar(bakPath(), pub, false).toString(), shown);
        EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("*k518_GWS.*")}, QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("k518_GWS.bak"), QStringLiteral("k518_GWS.mdb")}));
        gReportWindow->mnuFileRevert->trigger();
        EXPECT_EQ(gReportWindow->txtPub->text(), shown);
        // The archive stays as it was; the backup its open left goes, as no
        // archive is open at a start.
        EXPECT_EQ(contentOf(archive), archiveBytes);
        EXPECT_FALSE(QFile::exists(archiveBak));
        gReportWindow->close();
    }
}

// A stop the next start can neither finish nor undo (here a folder has
// taken the backup's name): the report is not opened, so that nothing is
// written into a report whose backup is not its own, and the files are kept
// for the next start, under the undo's note: the rename that failed is
// undone there.
TEST_F(K518MainTest, AReplaceThatCannotBeSettledIsToldAndTheReportNotOpened)
{
    {
        kbtest::DialogScript silent;
        ASSERT_TRUE(Main(commandLine()));
        gReportWindow->close();
    }
    addintest::resetAddinState();
    for (const QString& copy : {reportPath() + QStringLiteral(".replace-new"),
             bakPath() + QStringLiteral(".replace-new"), bakPath() + QStringLiteral(".replace-old")})
        ASSERT_TRUE(QFile::copy(reportPath(), copy));
    ASSERT_TRUE(QFile::remove(bakPath()));
    ASSERT_TRUE(QDir().mkpath(bakPath() + QStringLiteral("/kept")));
    QFile note(reportPath() + QStringLiteral(".replace-note"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();

    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("could not be finished; the report ") + reportPath()
        + QStringLiteral(" is not opened"));
    EXPECT_FALSE(Main(commandLine()));
    EXPECT_EQ(gReportWindow, nullptr);
    for (const QString& kept :
        {reportPath() + QStringLiteral(".replace-new"), bakPath() + QStringLiteral(".replace-new"),
            bakPath() + QStringLiteral(".replace-old"), reportPath() + QStringLiteral(".replace-undo")})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
}

} // namespace
