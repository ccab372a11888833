/*
 * Drives the main window's Help menu and the start-up script hook, and checks what the user is
 * told, which addresses are opened and which programs run. The fixture points the version, address
 * and path globals at test values and empties them afterwards. Expected message boxes are queued
 * with their answers in Boxes before the action that shows them, while OpenedUrls gathers
 * addresses. Small shell scripts play the outside programs and leave a file for the test to wait
 * for.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/WebLinks.h"
#include "hqexchange/ScriptHook.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/PageServer.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace kb;
using namespace shelltest;

namespace {

// A failed open ends only this helper, not the calling test, since ASSERT_TRUE just returns from a
// void function. Programs need the owner's execute right, or the menu could not start them.
void writeFile(const QString& file, const QByteArray& text, bool program = false)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    if (program)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Waits, letting events run, until a started program has written a file
// (whole: the programs write it under another name and rename it).
QByteArray waitForFile(const QString& file)
{
    QElapsedTimer waited;
    waited.start();
    // Gives up after 60 seconds; the missing file then yields an empty array, so a program that
    // never ran shows up as a failed comparison rather than a hang.
    while (!QFile::exists(file) && waited.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class HelpMenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gVersionText = QStringLiteral("305");
        gUpdateURL = QStringLiteral("http://update.test/keelbook.htm");
        gHelpDeskEmail = QStringLiteral("helpdesk@keelbook.test");
        gUnitName = QStringLiteral("Gullwing Sound");
        gDiagExePath = programFolder() + QStringLiteral("/KeelbookDiag");
        gDiagLogPath = dataFolder() + QStringLiteral("Diagnostic.log");
        gEmailExePath = programFolder() + QStringLiteral("/email");
        gAddinHelpPath = dataFolder() + QStringLiteral("k518form.chm");
    }
    void TearDown() override
    {
        // These are process-wide, so they are emptied lest a later test in the same run see this
        // one's paths and address.
        for (QString* global : {&gVersionText, &gUpdateURL, &gHelpDeskEmail, &gUnitName, &gDiagExePath,
                 &gDiagLogPath, &gEmailExePath, &gAddinHelpPath})
            global->clear();
        ShellTest::TearDown();
    }
    void writeKorv(const QByteArray& script)
    {
        writeFile(programFolder() + QStringLiteral("/korv.mig"), script);
    }
};

TEST_F(HelpMenuTest, LookForUpdateOffersANewerVersionAndTellsCurrentOnlyWhenAsked)
{
    struct Case {
        const char* running;
        const char* latest;
        bool silent;
        const char* message; // nullptr: nothing shown
        int answer;
    };
    // 305 against 310 brings the offer whether or not the check is silent. 310 against 305, or 305
    // against itself, brings the "current" message when the user asked, while the silent 310 row
    // shows nothing.
    const Case cases[] = {
        {"305", "310", false, "A Keelbook update 310 is available.", vbNo},
        {"305", "310", true, "A Keelbook update 310 is available.", vbYes},
        {"310", "305", false, "This version of Keelbook is current.", vbOK},
        {"310", "305", true, nullptr, 0},
        {"305", "305", false, "This version of Keelbook is current.", vbOK},
        {"978", "", false, nullptr, 0},
    };
    // Kept outside the loop so that it gathers over all rows: only the one answered vbYes may open
    // the update address, hence a single entry at the end.
    kbtest::OpenedUrls opened;
    for (const Case& c : cases) {
        gVersionText = QString::fromLatin1(c.running);
        window().LatestVersion = QString::fromLatin1(c.latest);
        window().SilentUpdateCheck = c.silent;
        Boxes boxes;
        if (c.message)
            boxes.expect(QString::fromLatin1(c.message), c.answer);
        if (c.silent)
            window().mnuHelpLookUD_Click();
        else
            window().mnuHelpLookUD->trigger();
        // The silent flag holds for one check only; left set, it would mute the next one the user
        // asks for.
        EXPECT_FALSE(window().SilentUpdateCheck) << c.running << " " << c.latest;
        if (c.answer == vbYes || c.answer == vbNo) {
            EXPECT_EQ(boxes.titles.value(0), QStringLiteral("Download Update"));
        }
    }
    ASSERT_EQ(opened.urls().size(), 1);
    EXPECT_EQ(opened.urls()[0].toString(), gUpdateURL);
}

TEST_F(HelpMenuTest, ServerResponseTakesTheVersionBeforeTheMarker)
{
    gVersionText = QStringLiteral("978");
    // An old value is planted so that a fresh result can be told from a leftover. 9.7.8 is kept
    // without its dots as 978, which equals the running version and brings no offer.
    window().LatestVersion = QStringLiteral("900");
    window().ServerResponse(QStringLiteral("Release 9.7.8 build`| rest"));
    EXPECT_EQ(window().LatestVersion, QStringLiteral("978"));
    EXPECT_FALSE(window().SilentUpdateCheck);

    window().ServerResponse(QStringLiteral("no marker here"));
    EXPECT_TRUE(window().LatestVersion.isEmpty());

    // Planted again because the call above emptied it. A text with the marker but a misshapen part
    // before it throws, and the old version must be gone even then.
    window().LatestVersion = QStringLiteral("900");
    EXPECT_THROW(window().ServerResponse(QStringLiteral("9.7.8 buil`|")), Error);
    EXPECT_TRUE(window().LatestVersion.isEmpty());
    EXPECT_FALSE(window().SilentUpdateCheck);

    Boxes boxes;
    boxes.expect(QStringLiteral("A Keelbook update 981 is available."), vbNo);
    window().ServerResponse(QStringLiteral("9.8.1 build`|"));
}

TEST_F(HelpMenuTest, TheStartRunsTheScriptThatAsksTheServerAndOffersTheUpdate)
{
    // The server must exist before the script is written, since its address goes into the script
    // text. The page's 9.8.1 becomes 981, newer than the 305 set in SetUp, so the start makes the
    // offer.
    kbtest::PageServer server("<html>Latest Keelbook: 9.8.1 build`|</html>");
    writeKorv("function begin() {\n"
              "  RunJava.ServerResponse(GetPage('"
        + server.url().toUtf8() + "'));\n}\n");
    makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("postline.dll file not found"));
        boxes.expect(QStringLiteral("A Keelbook update 981 is available."), vbNo);
        start();
    }
    EXPECT_EQ(window().LatestVersion, QStringLiteral("981"));
    EXPECT_FALSE(window().SilentUpdateCheck);
}

TEST_F(HelpMenuTest, TheScriptHookEndsQuietlyOnAnyFailure)
{
    kbtest::OpenedUrls opened;
    ServerPing(window());
    // Two of the five open the update address. The first then fails in ServerResponse, so
    // 'Documents' is not reached; the second gets no version from a file address but carries on to
    // OpenOnline. The others do not parse, lack begin(), or throw at once.
    const QByteArray scripts[] = {
        "function begin() { OpenOnline('Keelbookupdate'); ServerResponse('9.8.1`|'); "
        "OpenOnline('Documents'); }",
        "function begin() { ServerResponse(GetPage('file:///etc/passwd')); "
        "RunJava.OpenOnline('Keelbookupdate'); }",
        "function begin( {",
        "function start() { OpenOnline('Keelbookupdate'); }",
        "function begin() { while (true) { throw 'stop'; } }",
    };
    for (const QByteArray& script : scripts) {
        writeKorv(script);
        ServerPing(window());
    }
    ASSERT_EQ(opened.urls().size(), 2);
    EXPECT_EQ(opened.urls()[0].toString(), gUpdateURL);
    EXPECT_EQ(opened.urls()[1].toString(), gUpdateURL);
    EXPECT_TRUE(window().LatestVersion.isEmpty());
}

TEST_F(HelpMenuTest, HelpDeskMailOpensOnlyTheAddress)
{
    kbtest::OpenedUrls opened;
    gHelpDeskEmail.clear();
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("Email address for Help Desk not found."));
        window().mnuHelponlineHelpDesk->trigger();
    }
    EXPECT_TRUE(opened.urls().isEmpty());

    gHelpDeskEmail = QStringLiteral("helpdesk@keelbook.test");
    window().mnuHelponlineHelpDesk->trigger();
    // Text after the question mark would be read as mail options. The link must still open, but
    // without a query, so only the address gets through.
    gHelpDeskEmail = QStringLiteral("helpdesk@keelbook.test?attach=/etc/passwd");
    window().mnuHelponlineHelpDesk->trigger();
    ASSERT_EQ(opened.urls().size(), 2);
    EXPECT_EQ(opened.urls()[0].toString(), QStringLiteral("mailto:helpdesk@keelbook.test"));
    EXPECT_EQ(opened.urls()[1].scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(opened.urls()[1].hasQuery()) << opened.urls()[1].toString().toStdString();
}

TEST_F(HelpMenuTest, MakeDiagnosticFileStartsTheToolMinimisedOrSaysItCannot)
{
    const QString started = dataFolder() + QStringLiteral("started.txt");
    writeFile(
        gDiagExePath,
        "#!/bin/sh\nprintf '%s' \"$KB_WINDOW_STYLE\" > \"$0.tmp\" && mv \"$0.tmp\" '" + started.toUtf8() + "'\n",
        true);
    window().mnuHelpInstallLogStart->trigger();
    EXPECT_EQ(waitForFile(started), "minimized");

    // Removed only after the wait above, as the shell may still be reading the script until its
    // output file appears.
    QFile::remove(gDiagExePath);
    Boxes boxes;
    boxes.expect(QStringLiteral("The diagnostic tool could not be started"));
    window().mnuHelpInstallLogStart->trigger();
}

TEST_F(HelpMenuTest, ViewFileAndHistorianHelpOpenTheirFilesOrSayTheyAreMissing)
{
    kbtest::OpenedUrls opened;
    // Each action is triggered twice, first with its file missing and then with it written. The
    // list grows over both passes, so the last entry is the one to compare.
    for (auto [action, file] : {std::pair {window().mnuHelpInstallLogView, gDiagLogPath},
             std::pair {window().mnuHelpHist, gAddinHelpPath}}) {
        {
            Boxes boxes;
            boxes.expect(file + QStringLiteral(" does not exist."));
            action->trigger();
        }
        writeFile(file, "text");
        action->trigger();
        ASSERT_FALSE(opened.urls().isEmpty());
        EXPECT_EQ(opened.urls().last().toLocalFile(), file);
    }
}

TEST_F(HelpMenuTest, EmailFileNeedsTheLogAndTheAddressThenStartsTheEmailProgram)
{
    const QString recorded = dataFolder() + QStringLiteral("email-args.txt");
    // Writes one argument per line; the quoted "$@" keeps the subject, which contains blanks,
    // together on one line.
    writeFile(gEmailExePath,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" '"
            + recorded.toUtf8() + "'\n",
        true);
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("Cannot find ") + gDiagLogPath);
        window().mnuHelpInstallLogEmail->trigger();
    }
    writeFile(gDiagLogPath, "log");
    gHelpDeskEmail.clear();
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("Email address for Help Desk not found."));
        window().mnuHelpInstallLogEmail->trigger();
    }
    EXPECT_FALSE(QFile::exists(recorded));

    gHelpDeskEmail = QStringLiteral("helpdesk@keelbook.test");
    window().mnuHelpInstallLogEmail->trigger();
    EXPECT_EQ(QString::fromUtf8(waitForFile(recorded)),
        gDiagLogPath
            + QStringLiteral("\nhelpdesk@keelbook.test\nKeelbook Diagnostic Log File from Gullwing Sound\n"));
}
