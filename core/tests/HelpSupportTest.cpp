/*
 * Checks the help calls against fake viewers, so that no help window or browser opens. A test
 * builds a RoboHelp_CSH on the fixture's FakeViewers, or puts one into the global gHelp, and then
 * reads the logged requests back. Browser addresses are read from the launcher page on disk
 * through launcherTarget(). The fixture points TMPDIR at a folder of its own first, and afterwards
 * undoes that and clears the two globals.
 */
#include "core/HelpSupport.h"
#include "core/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kb;

namespace {

// Viewers that record what was asked of them and answer as told.
struct FakeViewers {
    struct Call {
        QString viewer;
        QString location;
        long command;
        long data;
    };
    std::vector<Call> calls;
    QStringList opened;
    long htmlAnswer = 1;
    bool online = true;

    // The callbacks hold a pointer to this object, so it must outlive any RoboHelp_CSH built from
    // them. htmlAnswer and online are read at call time, so a test can change them after make().
    HelpViewers make()
    {
        HelpViewers v;
        v.htmlHelp = [this](QWidget*, const QString& file, long command, long data) {
            calls.push_back({QStringLiteral("html"), file, command, data});
            return htmlAnswer;
        };
        v.winHelp = [this](QWidget*, const QString& file, long command, long data) {
            calls.push_back({QStringLiteral("win"), file, command, data});
            return 1L;
        };
        // The connection test is logged in the same list as the viewers, so an unchanged call
        // count also proves that it was not made.
        v.connected = [this] {
            calls.push_back({QStringLiteral("connected"), {}, 0, 0});
            return online;
        };
        v.reachable = [](const QString&) { return true; };
        v.openPage = [this](const QString& path) { opened << path; };
        return v;
    }
};

// Reads the address back out of the page that RH_ShowHelp wrote. The fourth line holds it after 19
// characters and before 2 closing ones, hence the length size - 21: a line of 60 yields 39
// characters. value() gives an empty string for an absent line, so a short page fails the checks
// without a crash.
QString launcherTarget()
{
    QFile page(RoboHelp_CSH::LauncherPagePath());
    EXPECT_TRUE(page.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(page.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.value(1), QStringLiteral("<script language=\"Javascript\">"));
    const QString line = lines.value(3);
    return line.mid(19, line.size() - 21);
}

class HelpTest : public ::testing::Test {
protected:
    // The launcher page lies in the temporary folder: one of this test's
    // own, so that test programs run side by side never read each other's.
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // The viewers in gHelp point into fake, which dies with the fixture, so the global must go
        // first.
        gHelp.reset();
        gHelpFile.clear();
        // A null array means that TMPDIR was not set at all, which differs from set but empty.
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    }
    QTemporaryDir temporary;
    QByteArray savedTemp;
    FakeViewers fake;
};

} // namespace

TEST_F(HelpTest, TopicByNumberGoesToTheProgramsHelpFileAndAFailedFileIsNotTriedAgain)
{
    gHelpFile = QStringLiteral("/data/Keelbook.chm");
    gHelp = std::make_unique<RoboHelp_CSH>(fake.make());
    ShowHelpTopic(nullptr, 12);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].location, gHelpFile);
    EXPECT_EQ(fake.calls[0].command, RoboHelp_CSH::HH_HELP_CONTEXT);
    EXPECT_EQ(fake.calls[0].data, 12);

    // From here the viewer reports failure. Two requests for Missing.chm add just one call, 1 + 1
    // = 2, because the failed file is remembered.
    fake.htmlAnswer = 0;
    gHelpFile = QStringLiteral("/data/Missing.chm");
    ShowHelpTopic(nullptr, 3);
    ShowHelpTopic(nullptr, 3);
    EXPECT_EQ(fake.calls.size(), 2u);
}

TEST_F(HelpTest, LocationKindDecidesTheViewer)
{
    EXPECT_TRUE(IsHlpFile(QStringLiteral("guide.hlp>main")));
    EXPECT_TRUE(IsChmFile(QStringLiteral("C:/Help/KEELBOOK.CHM")));
    EXPECT_FALSE(IsChmFile(QStringLiteral("file.ch")));
    EXPECT_FALSE(IsNotHtmPage(QStringLiteral("page.html")));
    EXPECT_TRUE(IsNotHtmPage(QStringLiteral("http://help.example.org/server")));
    EXPECT_FALSE(IsHttpAddress(QStringLiteral("https://help.example.org/index.htm")));

    RoboHelp_CSH help(fake.make());
    long command = RoboHelp_CSH::HELP_CONTEXT;
    EXPECT_TRUE(help.RH_ShowHelp(nullptr, QStringLiteral("guide.hlp>main"), command, 5));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].viewer, QStringLiteral("win"));
    EXPECT_EQ(fake.calls[0].location, QStringLiteral("guide.hlp>main"));

    // An https address skips the connection tests and goes to the browser.
    command = RoboHelp_CSH::HH_HELP_CONTEXT;
    help.RH_ShowHelp(nullptr, QStringLiteral("https://help.example.org/index.htm>main"), command, 15);
    EXPECT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(launcherTarget(), QStringLiteral("https://help.example.org/index.htm#<id=15>>wnd=main"));

    // Offline, a plain http address stops at the connection test: that is the last entry logged,
    // and the opened count stays at the 1 left by the https request.
    fake.online = false;
    help.RH_ShowHelp(nullptr, QStringLiteral("http://help.example.org/server"), command, 15);
    EXPECT_EQ(fake.calls.back().viewer, QStringLiteral("connected"));
    EXPECT_EQ(fake.opened.size(), 1);
}

TEST_F(HelpTest, BrowserAddressesByCommand)
{
    RoboHelp_CSH help(fake.make());
    // An address without an .htm page gets its topic as a ctxid parameter, joined with ? or, after
    // an existing query, with &. A page gets it after #<, as id or cmd. For a table of contents
    // the data is dropped: 15 turns into ctxid=0.
    const struct {
        const char* location;
        long command;
        long data;
        const char* target;
    } cases[] = {
        {"https://h.example.org/srv", RoboHelp_CSH::HH_HELP_CONTEXT, 15,
            "https://h.example.org/srv?ctxid=15"},
        {"https://h.example.org/srv?u=1", RoboHelp_CSH::HH_DISPLAY_TOC, 15,
            "https://h.example.org/srv?u=1&ctxid=0"},
        {"https://h.example.org/a.htm", RoboHelp_CSH::HH_DISPLAY_INDEX, 0,
            "https://h.example.org/a.htm#<cmd=idx"},
        {"https://h.example.org/b.htm", RoboHelp_CSH::HH_DISPLAY_SEARCH, 0,
            "https://h.example.org/b.htm#<cmd=fts"},
        {"C:\\Help\\index.htm", RoboHelp_CSH::HH_HELP_CONTEXT, 7, "file://C:/Help/index.htm#<id=7"},
    };
    for (const auto& c : cases) {
        // RH_ShowHelp takes the command by reference and may change it, so each case passes a
        // copy. The answer is false even though the page was written.
        long command = c.command;
        EXPECT_FALSE(help.RH_ShowHelp(nullptr, QString::fromLatin1(c.location), command, c.data));
        EXPECT_EQ(launcherTarget().toStdString(), c.target);
    }
    const qsizetype opened = fake.opened.size();
    long other = 99;
    EXPECT_FALSE(help.RH_ShowHelp(nullptr, QStringLiteral("https://h.example.org/x.htm"), other, 1));
    EXPECT_EQ(fake.opened.size(), opened);
}

TEST_F(HelpTest, FailedOnlineHelpFallsBackToItsOfflinePartner)
{
    RoboHelp_CSH help(fake.make());
    EXPECT_TRUE(help.RH_AssociateOfflineHelp(
        QStringLiteral("https://h.example.org/a.htm"), QStringLiteral("local.chm")));
    long command = RoboHelp_CSH::HH_DISPLAY_TOC;
    EXPECT_TRUE(help.RH_ShowHelp(nullptr, QStringLiteral("https://h.example.org/a.htm>main"), command, 0));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].location, QStringLiteral("local.chm>main"));
    EXPECT_EQ(command, RoboHelp_CSH::HH_DISPLAY_TOC);
    EXPECT_EQ(fake.opened.size(), 1);

    // Tried once: later requests go straight to the partner.
    EXPECT_TRUE(help.RH_ShowHelp(nullptr, QStringLiteral("https://h.example.org/a.htm>main"), command, 4));
    EXPECT_EQ(fake.opened.size(), 1);
    // Data 4 turned the contents command into a request for a topic, and the caller's variable
    // shows it; with data 0 above it stayed as it was.
    EXPECT_EQ(command, RoboHelp_CSH::HH_HELP_CONTEXT);

    // One pair is held already, so these 20 make 21, and the next one is refused.
    for (int i = 1; i < 21; ++i)
        EXPECT_TRUE(help.RH_AssociateOfflineHelp(QString::number(i), QStringLiteral("x.chm")));
    EXPECT_FALSE(help.RH_AssociateOfflineHelp(QStringLiteral("22"), QStringLiteral("x.chm")));
}

// The page lies in the user's own runtime folder, never the temporary
// folder all users share; a link left under its name is replaced, and the
// file it points to stays as it was.
TEST_F(HelpTest, TheLauncherPageIsTheUsersAloneAndReplacesALinkLeftUnderItsName)
{
    EXPECT_EQ(QFileInfo(RoboHelp_CSH::LauncherPagePath()).absolutePath(),
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    const QString victim = temporary.filePath(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    ASSERT_TRUE(QFile::link(victim, RoboHelp_CSH::LauncherPagePath()));
    RoboHelp_CSH help(fake.make());
    long command = RoboHelp_CSH::HH_DISPLAY_INDEX;
    help.RH_ShowHelp(nullptr, QStringLiteral("https://h.example.org/a.htm"), command, 0);
    EXPECT_EQ(launcherTarget(), QStringLiteral("https://h.example.org/a.htm#<cmd=idx"));
    // launcherTarget() would read through a link as well, so the right address alone does not
    // prove that the link was replaced.
    EXPECT_FALSE(QFileInfo(RoboHelp_CSH::LauncherPagePath()).isSymLink());
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("mine"));
}
