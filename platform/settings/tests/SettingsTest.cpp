/*
 * Checks the settings file and the keyring fallback inside a temporary home. Settings are written
 * through the public functions and read back either the same way or as raw file text, which shows
 * spelling and secrets that the functions would hide. File modes are read with stat. The keyring
 * tests check that a secret kept in memory can be read again and is not found in files.
 */
#include "platform/settings/Settings.h"
#include "platform/settings/Keyring.h"
#include "testsupport/KbTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>

namespace {

const QString app = QStringLiteral("Keelbookv3");
const QString startup = QStringLiteral("Startup");

// Adds the raw text of the settings file to the temporary home. The text is empty when the file
// cannot be opened, so a check that something is absent needs a setting saved first.
class SettingsTest : public kbtest::TempHomeTest {
protected:
    QString fileText() const
    {
        QFile f(kb::settingsFilePath(app));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(SettingsTest, OneIniFilePerApplicationUnderTheConfigFolder)
{
    kb::SaveSetting(app, startup, QStringLiteral("Color"), QStringLiteral("mono"));
    EXPECT_EQ(kb::settingsFilePath(app), configFolder() + QStringLiteral("/Keelbook/Keelbookv3.ini"));
    EXPECT_TRUE(fileText().contains(QStringLiteral("[Startup]")));
    // Another application name means another file, so the key just saved is not seen there and the
    // default comes back.
    EXPECT_EQ(
        kb::GetSetting(QStringLiteral("K518form"), startup, QStringLiteral("Color"), QStringLiteral("none")),
        QStringLiteral("none"));
}

// The file holds the user's id and e-mail address: the user's alone from
// its first write, through every rewrite, and also when an older run left
// it readable by others; the folders made for it, a missing configuration
// folder included, are the user's alone as well.
TEST_F(SettingsTest, TheFileAndTheFoldersMadeForItAreTheUsersAlone)
{
    // Under this mask a plainly created file would get 0644 and a folder 0755, so the modes
    // expected below must come from the store itself.
    const mode_t saved = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat info { };
        // A failed stat gives -1, which equals no expected mode.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    const auto mode = [&] { return modeOf(kb::settingsFilePath(app)); };
    // Removes the configuration folder so that the first save has to make both it and the Keelbook
    // folder inside it.
    ASSERT_TRUE(QDir(configFolder()).removeRecursively());
    kb::SaveSetting(app, startup, QStringLiteral("UserID"), QStringLiteral("C000001"));
    EXPECT_EQ(mode(), 0600);
    EXPECT_EQ(modeOf(configFolder()), 0700);
    EXPECT_EQ(modeOf(configFolder() + QStringLiteral("/Keelbook")), 0700);
    kb::SaveSetting(app, startup, QStringLiteral("UserEM"), QStringLiteral("a@b.test"));
    EXPECT_EQ(mode(), 0600);
    // Opens the file to others, as an older run might have left it. The delete that follows must
    // narrow the mode again before it rewrites the file.
    ASSERT_EQ(::chmod(QFile::encodeName(kb::settingsFilePath(app)).constData(), 0644), 0);
    kb::DeleteSetting(app, startup, QStringLiteral("UserEM"));
    EXPECT_EQ(mode(), 0600);
    // The other key outlives both the delete and the change of mode.
    EXPECT_EQ(kb::GetSetting(app, startup, QStringLiteral("UserID")), QStringLiteral("C000001"));
    ::umask(saved);
}

TEST_F(SettingsTest, KeysAndSectionsMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    EXPECT_EQ(kb::GetSetting(app, startup, QStringLiteral("DataPath"), QStringLiteral("dflt")),
        QStringLiteral("dflt"));
    kb::SaveSetting(app, startup, QStringLiteral("Datapath"), QStringLiteral("/home/a"));
    // "STARTUP" and "DataPath" resolve to the stored "Startup" and "Datapath", so this replaces
    // the value instead of adding a second key.
    kb::SaveSetting(app, QStringLiteral("STARTUP"), QStringLiteral("DataPath"), QStringLiteral("/home/b"));
    EXPECT_EQ(kb::GetSetting(app, QStringLiteral("startup"), QStringLiteral("DATAPATH")),
        QStringLiteral("/home/b"));
    const auto all = kb::GetAllSettings(app, startup);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].first, QStringLiteral("Datapath"));
    // This search of the raw text minds case, so it would find a second spelling that GetSetting
    // would not show.
    EXPECT_FALSE(fileText().contains(QStringLiteral("DataPath")));
}

TEST_F(SettingsTest, ValuesComeBackAsWritten)
{
    // Each value strains the INI format in some way: a comma could read back as a list, a
    // semicolon could start a comment, outer blanks could be trimmed, and "=", backslashes and a
    // letter outside ASCII need care. The null string at the end compares equal to an empty one.
    const QStringList values
        = {QStringLiteral("True"), QStringLiteral("a, b; c"), QStringLiteral("  padded  "),
            QStringLiteral("x=y"), QStringLiteral("C:\\Keelbook\\"), QStringLiteral("Zoë"), QString()};
    for (int i = 0; i < values.size(); ++i)
        kb::SaveSetting(app, QStringLiteral("DB1234"), QStringLiteral("K%1").arg(i), values[i]);
    // The default "?" tells a key that is missing from one stored with an empty value.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(
            kb::GetSetting(app, QStringLiteral("DB1234"), QStringLiteral("K%1").arg(i), QStringLiteral("?")),
            values[i])
            << i;
}

TEST_F(SettingsTest, DeleteAKeyOrAWholeSectionAndListTheRest)
{
    kb::SaveSetting(app, QStringLiteral("OrgList"), QStringLiteral("Level"), QStringLiteral("1"));
    kb::SaveSetting(app, QStringLiteral("OrgList"), QStringLiteral("Order"), QStringLiteral("2"));
    kb::SaveSetting(app, QStringLiteral("DBdist"), QStringLiteral("Timeout"), QStringLiteral("30"));
    kb::DeleteSetting(app, QStringLiteral("orglist"), QStringLiteral("LEVEL"));
    const auto rest = kb::GetAllSettings(app, QStringLiteral("OrgList"));
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0], qMakePair(QStringLiteral("Order"), QStringLiteral("2")));
    // With the key left out the whole section goes, here found as "DBdist" despite the other
    // spelling.
    kb::DeleteSetting(app, QStringLiteral("DBDIST"));
    EXPECT_TRUE(kb::GetAllSettings(app, QStringLiteral("DBdist")).isEmpty());
    // Deleting what is not there does nothing, and the remaining key keeps its value.
    kb::DeleteSetting(app, QStringLiteral("Nowhere"), QStringLiteral("Nothing"));
    EXPECT_EQ(kb::GetSetting(app, QStringLiteral("OrgList"), QStringLiteral("Order")), QStringLiteral("2"));
}

TEST_F(SettingsTest, SecretsWithoutAKeyringStayInMemoryAndNeverReachTheFile)
{
    kb::useMemoryKeyring();
    // Makes sure the settings file exists, so the later search for the secret has text to look
    // through.
    kb::SaveSetting(app, QStringLiteral("DB1234"), QStringLiteral("UserID"), QStringLiteral("A123456"));
    // False means kept in memory only; it is not a failure to keep the secret.
    EXPECT_FALSE(
        kb::SaveSecret(app, QStringLiteral("DB1234"), QStringLiteral("UserPW"), QStringLiteral("S3CRETPW")));
    EXPECT_FALSE(kb::keyringAvailable());
    EXPECT_FALSE(kb::keyringNotice().isEmpty());
    // Memory keys are put in lower case, so another spelling of section and key finds the same
    // secret.
    EXPECT_EQ(
        kb::ReadSecret(app, QStringLiteral("db1234"), QStringLiteral("userpw")), QStringLiteral("S3CRETPW"));
    EXPECT_EQ(kb::ReadSecret(app, QStringLiteral("DB9999"), QStringLiteral("UserPW")), QString());
    EXPECT_FALSE(fileText().contains(QStringLiteral("S3CRETPW")));
    kb::DeleteSecret(app, QStringLiteral("DB1234"), QStringLiteral("UserPW"));
    EXPECT_EQ(kb::ReadSecret(app, QStringLiteral("DB1234"), QStringLiteral("UserPW")), QString());
}

TEST_F(SettingsTest, WithNoKeyringRunningTheFirstSaveFallsBackToMemory)
{
    // No session bus in the temporary home: no Secret Service can answer.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The write job fails without a bus, which marks the keyring absent and sends the secret to
    // memory, so the save returns false.
    const bool kept
        = kb::SaveSecret(app, QStringLiteral("DB1234"), QStringLiteral("UserMM"), QStringLiteral("PW2"));
    // Put back before the checks, so a failing one cannot leave the variable unset. A null array
    // means it was not set at the start.
    if (!bus.isNull())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(kb::keyringAvailable());
    EXPECT_EQ(kb::ReadSecret(app, QStringLiteral("DB1234"), QStringLiteral("UserMM")), QStringLiteral("PW2"));
    // Searches every file under the home, hidden ones and subfolders included, because a secret on
    // disk could lie outside the settings file.
    for (QDirIterator it(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("PW2")) << f.fileName().toStdString();
    }
}

} // namespace
