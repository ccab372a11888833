// KeelbookDiag as the main program starts it: the log it leaves in the data
// folder, and what never goes into it.
#include "testsupport/KbTest.h"

#include "platform/settings/Settings.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <sys/stat.h>

namespace {

class DiagnosticLogTest : public kbtest::TempHomeTest {
protected:
    static void write(const QString& file, const QByteArray& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(DiagnosticLogTest, ListsTheInstallationInTheChosenDataFolderWithoutAnySettingsValue)
{
    const QString chosen = path(QStringLiteral("elsewhere"));
    const QString data = chosen + QStringLiteral("/Keelbookv3/");
    QDir().mkpath(data);
    write(data + QStringLiteral("DBGWS.mdb"), QByteArray(2048, 'x'));
    write(data + QStringLiteral("DBGWS.bak"), QByteArray(1024, 'x'));
    write(data + QStringLiteral("notes.txt"), "not a database");
    const QString app = QStringLiteral("Keelbookv3");
    kb::SaveSetting(app, QStringLiteral("Startup"), QStringLiteral("DataPath"), chosen);
    kb::SaveSetting(app, QStringLiteral("DBGWS"), QStringLiteral("UserPW"), QStringLiteral("Sunfish-7731"));

    QProcess diag;
    diag.start(kbtest::binDir() + QStringLiteral("/KeelbookDiag"), {});
    ASSERT_TRUE(diag.waitForFinished(30000));
    EXPECT_EQ(diag.exitCode(), 0) << diag.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("Diagnostic.log")));

    QFile log(data + QStringLiteral("Diagnostic.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // It names the user's files and settings: the user's alone.
    EXPECT_EQ(
        log.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
    const QString text = QString::fromUtf8(log.readAll());
    for (const QString& piece :
        {QStringLiteral("Program folder: ") + kbtest::binDir(), QStringLiteral("  KeelbookDiag  "),
            QStringLiteral("Qt version: ") + QString::fromLatin1(qVersion()),
            QStringLiteral("Data folder: ") + data, QStringLiteral("  DBGWS.mdb  2048 bytes  "),
            QStringLiteral("  DBGWS.bak  1024 bytes  "), QStringLiteral("Sections: DBGWS, Startup")})
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("notes.txt")));

    // Neither the user's settings nor the installation's keys are copied.
    QStringList secrets {QStringLiteral("Sunfish-7731")};
    const QSettings installation(kbtest::binDir() + QStringLiteral("/keelbook.conf"), QSettings::IniFormat);
    for (const QString& key : installation.allKeys()) {
        if (!key.endsWith(QStringLiteral("HQSite")))
            secrets << installation.value(key).toString();
    }
    for (const QString& secret : secrets)
        EXPECT_FALSE(secret.isEmpty() || text.contains(secret)) << secret.toStdString();
}

// A data folder that is not there yet is made as Keelbook makes it: the
// user's alone.
TEST_F(DiagnosticLogTest, AMissingDataFolderIsMadeTheUsersAlone)
{
    const QString data = path(QStringLiteral("fresh")) + QStringLiteral("/Keelbookv3/");
    kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"),
        path(QStringLiteral("fresh")));
    const mode_t saved = ::umask(022);
    QProcess diag;
    diag.start(kbtest::binDir() + QStringLiteral("/KeelbookDiag"), {});
    ASSERT_TRUE(diag.waitForFinished(30000));
    ::umask(saved);
    EXPECT_EQ(diag.exitCode(), 0) << diag.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("Diagnostic.log")));
    struct stat folder { };
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

} // namespace
