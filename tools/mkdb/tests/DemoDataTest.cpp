// The first-run demo data folder of scripts/run.
#include "testsupport/KbTest.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <sys/stat.h>

namespace {

// A test first arranges the home folder, then calls run(), then looks at what the script left on
// disk. The files are the only link between the script and the assertions.
class DemoDataTest : public kbtest::TempHomeTest {
protected:
    // Waits up to two minutes. The exit code means something only after a normal exit, so that is
    // checked first; stderr is shown if the script crashed.
    int run()
    {
        QProcess script;
        script.start(kbtest::sourceDir() + QStringLiteral("/scripts/demo-data"), {kbtest::binDir()});
        EXPECT_TRUE(script.waitForFinished(120000));
        EXPECT_EQ(script.exitStatus(), QProcess::NormalExit) << script.readAllStandardError().constData();
        return script.exitCode();
    }

    QString ini() const { return configFolder() + QStringLiteral("/Keelbook/Keelbookv3.ini"); }

    // Replaces the whole file, since WriteOnly truncates; a second call within one test starts
    // from clean settings.
    void writeIni(const QByteArray& text)
    {
        QDir().mkpath(configFolder() + QStringLiteral("/Keelbook"));
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString setting(const QString& key) const
    {
        return QSettings(ini(), QSettings::IniFormat).value(QStringLiteral("Startup/") + key).toString();
    }

    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The fixture makes an empty data folder; a first-time user has none.
        QDir(dataFolder()).removeRecursively();
    }
};

TEST_F(DemoDataTest, FirstRunMakesTheDataFolderAndRecordsIt)
{
    // The group is spelled in lower case and already holds a colour, next to an unrelated group.
    // The script must add its keys to that group and keep both old values.
    writeIni("[OrgList]\nLevel=2\n\n[startup]\nColor=mono\n");
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("hqref.mdb")));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DBGWS.mdb")));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DBD4.mdb")));
    QSettings settings(ini(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("startup"));
    EXPECT_EQ(settings.value(QStringLiteral("DataPath")).toString(), documents());
    EXPECT_EQ(settings.value(QStringLiteral("PrimaryDB")).toString(), QStringLiteral("DBGWS.mdb"));
    EXPECT_EQ(settings.value(QStringLiteral("Color")).toString(), QStringLiteral("mono"));
    EXPECT_EQ(QSettings(ini(), QSettings::IniFormat).value(QStringLiteral("OrgList/Level")).toString(),
        QStringLiteral("2"));
    // No working folder may remain. Their names begin with a dot, so the listing has to ask for
    // hidden entries.
    EXPECT_TRUE(QDir(documents())
                    .entryList({QStringLiteral(".keelbook-demo*")}, QDir::Hidden | QDir::AllEntries)
                    .isEmpty());
}

// Two reasons to do nothing: a data path already set, here with its key in lower case, and a data
// folder that exists without one. Both still end with exit code 0.
TEST_F(DemoDataTest, ExistingSettingsOrDataFolderAreLeftAlone)
{
    writeIni("[Startup]\ndatapath=/somewhere/else\n");
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(QDir(dataFolder()).exists());

    writeIni("[Startup]\nColor=color\n");
    QDir().mkpath(dataFolder());
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(QDir(dataFolder()).isEmpty());
    EXPECT_TRUE(setting(QStringLiteral("DataPath")).isEmpty());
}

// The settings hold the user's id and e-mail, the data folder member data:
// whatever the umask, the script makes them the user's alone, as Keelbook
// makes what it creates.
TEST_F(DemoDataTest, WhatTheFirstRunMakesIsTheUsersAlone)
{
    // Both folders go, so the modes checked below are those the script gave and not the fixture's.
    QDir(configFolder()).removeRecursively();
    QDir(documents()).removeRecursively();
    // The child process inherits this umask, which by itself would leave folders at 755 and files
    // at 644. It is restored before the assertion, which could otherwise leave the test early with
    // it still set.
    const mode_t saved = ::umask(022);
    const int code = run();
    ::umask(saved);
    ASSERT_EQ(code, 0);
    const auto modeOf = [](const QString& path) {
        struct stat info { };
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        // Drops the file type bits, leaving the permissions to compare.
        return info.st_mode & 0777;
    };
    for (const QString& folder : {configFolder(), configFolder() + QStringLiteral("/Keelbook"), dataFolder()})
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    for (const QString& file : {ini(), dataFolder() + QStringLiteral("DBGWS.mdb")})
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
}

} // namespace
