// Tabulo's start: launch flags from the command line and the current
// folder, the CURE lock-file deletion, the title and menus, help, the About
// box and the shortcut list; and the program itself started as Keelbook
// starts it.
#include "tabulo/app/AboutDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/ShortcutKeysDlg.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "testsupport/DatabaseHolder.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/HandlerErrors.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

namespace {

using tabulotest::TabuloTest;
using namespace tabulo;

class Startup : public TabuloTest {
protected:
    void TearDown() override
    {
        QDir::setCurrent(home());
        TabuloTest::TearDown();
    }
    void touch(const QString& file) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString lockFile() const { return dataFolder() + QStringLiteral("SQ0123.ldb"); }
};

TEST_F(Startup, LaunchFlagsComeFromTheArgumentsOrTheOneDatabaseOfTheFolder)
{
    QDir(home()).mkpath(QStringLiteral("one"));
    QDir(home()).mkpath(QStringLiteral("two"));
    QDir(home()).mkpath(QStringLiteral("none"));
    touch(path(QStringLiteral("one/unit.MDB")));
    touch(path(QStringLiteral("two/a.mdb")));
    touch(path(QStringLiteral("two/b.mdb")));
    const struct {
        const char* folder;
        QStringList args;
        QString path;
        bool given, cure, memberItems;
    } cases[] = {
        {"none", {dbPath}, dbPath, true, false, true},
        {"none", {dbPath, QStringLiteral("CURE")}, dbPath, true, true, false},
        {"none", {dbPath, QStringLiteral("cure")}, dbPath, true, false, true},
        {"one", {}, path(QStringLiteral("one/unit.MDB")), false, false, false},
        {"two", {}, QString(), false, false, false},
        {"none", {}, QString(), false, false, false},
    };
    for (const auto& c : cases) {
        QDir::setCurrent(path(QString::fromLatin1(c.folder)));
        CTabuloApp& app = start(c.args);
        const QString where = QString::fromLatin1(c.folder) + u' ' + c.args.join(u' ');
        EXPECT_EQ(app.DatabasePath, c.path) << where.toStdString();
        EXPECT_EQ(app.DatabasePathGiven, c.given) << where.toStdString();
        EXPECT_EQ(app.CureMode, c.cure) << where.toStdString();
        // The database by its file name, as every later title names it.
        EXPECT_EQ(app.MainFrame()->windowTitle(),
            c.path.isEmpty() ? QStringLiteral("Tabulo") : QStringLiteral("Tabulo ") + QFileInfo(c.path).fileName());
        EXPECT_EQ(workspace().Action(ID_FILE_UPDATE_MEMBERS) != nullptr, c.memberItems) << where.toStdString();
        EXPECT_EQ(workspace().Action(ID_FILE_REBUILD_ENHANCED) != nullptr, c.memberItems);
        EXPECT_FALSE(workspace().Database) << "no database is opened at start";
    }
}

TEST_F(Startup, TheFileMenuEndsWithTheMemberItemsBeforeExit)
{
    start({dbPath});
    QMenu* file = theApp().MainFrame()->menuBar()->actions().first()->menu();
    QStringList texts;
    for (QAction* action : file->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts.mid(texts.size() - 7),
        (QStringList {"&Import", "&Print", "-", "&Update 'Members'", "&Rebuild 'EnhancedMembers'", "-", "E&xit"}));
    EXPECT_EQ(workspace().Action(ID_FILE_OPEN_QUERY)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(workspace().Action(ID_FILE_PRINT_PREVIEW)->statusTip(), QStringLiteral("Preview the report in the design window"));

    CMainFrame& frame = *theApp().MainFrame();
    frame.showNormal();
    frame.resize(800, 500);
    QCoreApplication::processEvents();
    kbtest::grabShot(frame, QStringLiteral("tabulo-mainframe"));
    file->popup(frame.mapToGlobal(QPoint(0, 20)));
    kbtest::grabShot(*file, QStringLiteral("tabulo-filemenu"));
    file->hide();
    frame.SetStatusText(QStringLiteral("Area: Page Header"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Area: Page Header"));
}

// An error raised in a handler, Tabulo's own or any other, is told in
// Tabulo's words and the main frame stays.
TEST_F(Startup, AHandlerThatRaisesIsToldAndTabuloGoesOn)
{
    start({dbPath});
    CMainFrame& frame = *theApp().MainFrame();
    frame.show();
    kbtest::expectHandlerErrorsTold(ReportHandlerError,
        QStringLiteral("Tabulo could not finish the last command:\n3021: No current record."),
        QStringLiteral("51: Unexpected error: map::at"));
    EXPECT_TRUE(frame.isVisible());
}

// The lock file left by a session that ended badly is deleted; one that an
// open of the database holds is kept, and no other file is touched.
TEST_F(Startup, CureDeletesOnlyAnUnheldLockFile)
{
    touch(lockFile());
    touch(dataFolder() + QStringLiteral("SQ0123.LDB.keep"));
    start({dbPath, QStringLiteral("CURE")});
    EXPECT_FALSE(QFile::exists(lockFile()));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("SQ0123.LDB.keep")));

    const jet::DatabasePtr keelbook = open();
    ASSERT_TRUE(QFile::exists(lockFile()));
    start({dbPath, QStringLiteral("CURE")});
    EXPECT_TRUE(QFile::exists(lockFile()));
    EXPECT_TRUE(jet::DatabaseInUse(dbPath));
    keelbook->Close();
}

TEST_F(Startup, HelpOpensTheTopicOfTheFrameOrOfTheDesigner)
{
    QDir(documents()).mkpath(QStringLiteral("Keelbookv3/Tabulo.help"));
    const QDir help(kbtest::binDir() + QStringLiteral("/Tabulo.help"));
    for (const QString& file : help.entryList(QDir::Files))
        QFile::copy(help.filePath(file), dataFolder() + QStringLiteral("Tabulo.help/") + file);
    kbtest::OpenedUrls urls;
    start({dbPath});
    theApp().WinHelp(HelpMainFrame, HELP_CONTEXT);
    workspace().ReportOpen = true;
    theApp().WinHelp(HelpMainFrame, HELP_CONTEXT);
    workspace().ReportOpen = false;
    workspace().OnCommand(ID_HELP_FINDER);
    // F1, and a click in context-help mode, ask for the frame's topic.
    CMainFrame& frame = *theApp().MainFrame();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_F1);
    QHelpEvent click(QEvent::WhatsThis, QPoint(10, 10), workspace().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&workspace(), &click);
    QStringList pages;
    for (const QUrl& url : urls.urls())
        pages << url.fileName();
    EXPECT_EQ(pages, (QStringList {"MainFrame.html", "Designer.html", "index.html", "MainFrame.html", "MainFrame.html"}));

    // Without a browser the user is told so, with the page.
    QObject nothing;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &nothing, "noSuchSlot");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No web browser could be started"));
    theApp().WinHelp(HelpMainFrame, HELP_CONTEXT);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(script.seen().back().text.endsWith(QStringLiteral("MainFrame.html")));
}

TEST_F(Startup, TheAboutBoxShowsTheLogoAndPlaysItsSoundOnEveryPaint)
{
    CAboutDlg about(nullptr, kbtest::binDir());
    EXPECT_TRUE(about.HasPicture());
    about.show();
    QCoreApplication::processEvents();
    const QImage shot = kbtest::grabShot(about, QStringLiteral("tabulo-about"));
    const int before = about.SoundStarts();
    EXPECT_GE(before, 1);
    about.repaint();
    EXPECT_EQ(about.SoundStarts(), before + 1) << "a repaint starts the sound again";
    // The version text stands in white near the bottom left.
    bool white = false;
    for (int x = 12; x < 120 && !white; ++x)
        for (int y = shot.height() - 100; y < shot.height() - 85 && !white; ++y)
            white = shot.pixelColor(x, y).lightness() > 230;
    EXPECT_TRUE(white);
    QTest::mouseClick(&about, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());

    CAboutDlg bare(nullptr, home());
    EXPECT_FALSE(bare.HasPicture()) << "without the files the box has no picture and plays nothing";

    CShortcutKeysDlg keys;
    keys.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(keys.windowTitle(), QStringLiteral("Special Function Key Strokes"));
    kbtest::grabShot(keys, QStringLiteral("tabulo-shortcuts"));
}

// Keelbook, running with the database open, starts the program with the
// path as one argument; a user starts it by hand, in a folder of one or two
// databases or none, or with "CURE" last. It runs each time and opens no
// database at start; CURE deletes only a lock file nobody holds.
TEST_F(Startup, TheProgramStartsAsKeelbookAndUsersStartIt)
{
    for (const char* folder : {"one", "two", "none"})
        QDir(home()).mkpath(QString::fromLatin1(folder));
    ASSERT_TRUE(QFile::copy(dbPath, path(QStringLiteral("one/SQ0456.mdb"))));
    ASSERT_TRUE(QFile::copy(dbPath, path(QStringLiteral("two/SQ0456.mdb"))));
    ASSERT_TRUE(QFile::copy(dbPath, path(QStringLiteral("two/SQ0789.MDB"))));
    const struct {
        const char* folder;
        QStringList args;
        bool keelbookHolds; // else a stale lock file lies beside the database
        bool lockFileStays;
    } cases[] = {
        {"none", {dbPath}, true, true},
        {"none", {dbPath, QStringLiteral("CURE")}, true, true},
        {"none", {dbPath, QStringLiteral("CURE")}, false, false},
        {"none", {dbPath}, false, true},
        {"one", {}, false, true},
        {"two", {}, false, true},
        {"none", {}, false, true},
    };
    for (const auto& c : cases) {
        const QString where = QString::fromLatin1(c.folder) + u' ' + c.args.join(u' ')
            + (c.keelbookHolds ? QStringLiteral(" (Keelbook running)") : QString());
        std::unique_ptr<kbtest::DatabaseHolder> keelbook;
        if (c.keelbookHolds)
            keelbook = std::make_unique<kbtest::DatabaseHolder>(dbPath, connect);
        else
            touch(lockFile());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(path(QString::fromLatin1(c.folder)));
        program.start(kbtest::binDir() + QStringLiteral("/Tabulo"), c.args);
        ASSERT_TRUE(program.waitForStarted()) << where.toStdString();
        if (c.lockFileStays)
            EXPECT_FALSE(program.waitForFinished(1500)) << "Tabulo ended: " << where.toStdString();
        else
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lockFile()), 10000);
        EXPECT_EQ(program.state(), QProcess::Running) << where.toStdString();
        EXPECT_EQ(QFile::exists(lockFile()), c.lockFileStays) << where.toStdString();
        EXPECT_EQ(jet::DatabaseInUse(dbPath), c.keelbookHolds) << "Tabulo opens no database at start: "
                                                               << where.toStdString();
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(10000));
        keelbook.reset();
        QFile::remove(lockFile());
    }
}

} // namespace
