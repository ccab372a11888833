/*
 * Tests the TempHomeTest fixture itself: between SetUp and TearDown the standard folders lie in
 * its own home, and after TearDown the folder, the HOME variable and the clock are as if it had
 * never run. FixtureRun makes the fixture an object whose SetUp and TearDown a test calls itself,
 * in that order.
 */
#include "platform/Clock.h"
#include "testsupport/KbTest.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

// Drives the fixture by hand, so one test can see two of its runs in a row.
class FixtureRun : public kbtest::TempHomeTest {
public:
    // Pure virtual in testing::Test, so without this body no object could be made; the using lines
    // below make the fixture's members callable from a plain TEST.
    void TestBody() override { }
    using TempHomeTest::configFolder;
    using TempHomeTest::dataFolder;
    using TempHomeTest::documents;
    using TempHomeTest::home;
    using TempHomeTest::SetUp;
    using TempHomeTest::TearDown;
};

TEST(TempHomeTest, PointsTheSystemFoldersAtItsOwnHome)
{
    FixtureRun run;
    run.SetUp();
    EXPECT_TRUE(QDir(run.dataFolder()).exists());
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), run.documents());
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), run.configFolder());
    EXPECT_EQ(QDir::homePath(), run.home());
    run.TearDown();
}

TEST(TempHomeTest, LeavesNothingForTheNextTest)
{
    // Read before the first SetUp, which changes the variable.
    const QByteArray realHome = qgetenv("HOME");
    QString firstHome;
    {
        FixtureRun first;
        first.SetUp();
        firstHome = first.home();
        // The temporary QSettings writes its file when it is destroyed at the end of the
        // statement, so the file exists before TearDown.
        QSettings(first.configFolder() + QStringLiteral("/Keelbook/Keelbook.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("Startup/DataPath"), QStringLiteral("x"));
        // Left fixed here, so the check of today's date below passes just when TearDown has
        // released the clock.
        kb::Clock::setFixed(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        first.TearDown();
    }
    EXPECT_FALSE(QDir(firstHome).exists());
    EXPECT_EQ(qgetenv("HOME"), realHome);
    EXPECT_NE(kb::Clock::today(), QDate(2001, 1, 1));

    FixtureRun second;
    second.SetUp();
    EXPECT_NE(second.home(), firstHome);
    EXPECT_FALSE(QFile::exists(second.configFolder() + QStringLiteral("/Keelbook/Keelbook.ini")));
    second.TearDown();
}

} // namespace
