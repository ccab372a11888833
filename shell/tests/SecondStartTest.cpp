#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/settings/Settings.h"
#include "platform/shell/SingleInstance.h"
#include "platform/ui/MsgBox.h"
#include "shell/Mainsub.h"
#include "testsupport/DatabaseHolder.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/StepStops.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kb;
using namespace shelltest;

namespace {

const QString InUse = QStringLiteral(" is in use in another Keelbook.");

// Every file of a folder, hidden ones included: its name, its inode and a
// digest of its bytes, one line each.
QStringList filesOf(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& file :
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        struct stat info { };
        ::stat(QFile::encodeName(file.filePath()).constData(), &info);
        QFile bytes(file.filePath());
        bytes.open(QIODevice::ReadOnly);
        files << file.fileName() + u' ' + QString::number(quint64(info.st_ino)) + u' '
                + QString::fromLatin1(QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha1).toHex());
    }
    return files;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

quint64 inodeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

} // namespace

class SecondStartTest : public ShellTest {
protected:
    // Waits until a copy started as `program` listens where a second start
    // looks for the running copy; false when it ended first or took more
    // than a minute.
    static bool listening(QProcess& program)
    {
        const QString server = kb::SingleInstance(kb::gAppName).serverName();
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            QLocalSocket probe;
            probe.connectToServer(server);
            if (probe.waitForConnected(100))
                return true;
            if (program.state() == QProcess::NotRunning || program.waitForFinished(50))
                return false;
        }
        return false;
    }

    // The program itself started in another session of the user's: on the
    // same home and data folder, with a runtime folder of its own, so that
    // it finds no running copy to hand over to. The first box it shows ends
    // it, naming the box on its error output.
    void startSecondSession(QProcess& second)
    {
        const QString runtime = path(QStringLiteral("run2"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        // A box ends it through an abort, which leaves no core file.
        second.setChildProcessModifier([] {
            const rlimit none {0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        second.start(kbtest::binDir() + QStringLiteral("/Keelbook"), {});
    }

    // A second session's start to its end: what it said on its error output.
    QString secondSession()
    {
        QProcess second;
        startSecondSession(second);
        if (!second.waitForFinished(120000)) {
            second.kill();
            second.waitForFinished();
            return QStringLiteral("<still running>");
        }
        return QString::fromUtf8(second.readAllStandardError());
    }

    // The data folder's files and the settings, as a second session must
    // leave them.
    QStringList filesAndSettings()
    {
        return filesOf(dataFolder()) << QString::fromUtf8(contentOf(settingsFilePath(gAppName)));
    }
};

// The program itself, started twice on one home: the second copy hands over
// to the first and ends without a window of its own.
TEST_F(SecondStartTest, SecondCopyEndsWhileTheFirstRuns)
{
    const QString program = kbtest::binDir() + QStringLiteral("/Keelbook");
    ASSERT_TRUE(QFile::exists(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KB_TEST_DIALOGS"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(listening(first));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

// Another Keelbook has the database as its primary (a process that holds its
// claim): this one's start says so and ends, leaving every file of the data
// folder and every setting as they were. The primary as remembered, a new
// database (none remembered), and the data folder's first database (the
// remembered one gone).
TEST_F(SecondStartTest, AStartOnAnotherKeelbooksPrimaryIsToldAndChangesNothing)
{
    const QString unit = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    // An earlier run left the settings, the backup and the reference
    // database as every later start finds them.
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    window().mnuFileClose_Click();
    ASSERT_TRUE(window().Unloaded);
    const QString fresh = dataFolder() + QStringLiteral("newdb.mdb");
    struct Case {
        const char* name;
        QString remembered;
        QString claimed;
    };
    const Case cases[] = {
        {"the remembered primary", QStringLiteral("DBGWS.mdb"), unit},
        {"the data folder's first database", QStringLiteral("DBGONE.mdb"), unit},
        {"a new database", QString(), fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remembered.isEmpty())
            DeleteSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"));
        else
            rememberPrimary(c.remembered);
        if (c.claimed == fresh) {
            ASSERT_TRUE(QFile::copy(templatePath(), fresh));
            ASSERT_TRUE(QFile::copy(templatePath(), dataFolder() + QStringLiteral("newdb.bak")));
        }
        const kbtest::OtherProgramClaims other(c.claimed, PrimaryClaimName);
        const QStringList before = filesAndSettings();
        main_.reset();
        {
            Boxes boxes;
            boxes.expect(QStringLiteral("The database ") + c.claimed + InUse);
            EXPECT_FALSE(window().Form_Load());
        }
        EXPECT_TRUE(window().Unloaded);
        EXPECT_EQ(filesAndSettings(), before);
    }
}

// A second Keelbook in another session of the user's, started at every step
// of the first's start (its load, the settling of its leftovers, the repair
// check, the set-up, the compaction), while the first runs beside the
// historian's add-in, and at every step of the first's exit (a discard):
// each time it says that the database is in use in another Keelbook and
// leaves every file of the data folder and every setting as it found them.
// Once the first has exited, the second starts on the database as its own;
// killed, it leaves no claim.
TEST_F(SecondStartTest, ASecondSessionIsToldTheDatabaseIsInUseAndChangesNothing)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 3);
    const QString bak = dataFolder() + QStringLiteral("DBGWS.bak");
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    // An earlier run left the settings and the backup.
    startUnit();
    window().mnuFileClose_Click();
    ASSERT_TRUE(window().Unloaded);
    ASSERT_TRUE(QFile::exists(bak));

    QStringList steps;
    const QString settings = QFileInfo(settingsFilePath(gAppName)).fileName();
    const auto secondAt = [&](const QString& step) {
        // A write of the settings holds their lock, which a second start
        // waits out before it reads them.
        if (step.endsWith(settings))
            return;
        SCOPED_TRACE(step.toStdString());
        steps << step;
        ASSERT_TRUE(jet::ProgramClaimed(db, PrimaryClaimName)) << "a step before the first's claim";
        const QStringList before = filesAndSettings();
        const QString said = secondSession();
        EXPECT_TRUE(said.contains(QStringLiteral("The database ") + db + InUse)) << said.toStdString();
        EXPECT_EQ(filesAndSettings(), before);
    };
    // The previous merit-mark file of a run stopped on its way to the
    // backup's name, which the start's settling of leftovers renames.
    QFile link(dataFolder() + QStringLiteral(".MMGWS.bak.link"));
    ASSERT_TRUE(link.open(QIODevice::WriteOnly));
    link.write("previous merit marks");
    link.close();
    gFirstActivation = true;
    gUnitKind = QStringLiteral("   ");
    main_.reset();
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("postline.dll file not found"));
        const kbtest::StepStops stops(secondAt);
        start();
    }
    EXPECT_TRUE(steps.contains(QStringLiteral("name MMGWS.bak"))) << steps.join(u',').toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("name DBGWS.bak"))) << steps.join(u',').toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("name DBGWS.mdb"))) << steps.join(u',').toStdString();
    {
        const kbtest::DatabaseHolder addin(db, SystemConnect());
        secondAt(QStringLiteral("running"));
    }

    exec(db, QStringLiteral("INSERT INTO Members (Mem_ID, Cert, First, Last) VALUES (99, 'C000099', 'Bo', 'Late')"));
    gDBchanged = true;
    steps.clear();
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("Save changes to current database "), vbNo);
        const kbtest::StepStops stops(secondAt);
        window().mnuFileClose_Click();
    }
    EXPECT_TRUE(steps.contains(QStringLiteral("name DBGWS.mdb"))) << steps.join(u',').toStdString();
    ASSERT_TRUE(window().Unloaded);
    EXPECT_FALSE(jet::ProgramClaimed(db, PrimaryClaimName));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 3);

    const quint64 database = inodeOf(db);
    const quint64 backup = inodeOf(bak);
    const QString temporary = dataFolder() + QStringLiteral("CompactKeelbook.mdb");
    const auto compacted = [&] {
        return jet::ProgramClaimed(db, PrimaryClaimName) && inodeOf(db) != database && inodeOf(bak) != backup
            && !QFile::exists(temporary);
    };
    QProcess second;
    startSecondSession(second);
    const QDeadlineTimer deadline(120000);
    while (!compacted() && second.state() != QProcess::NotRunning && !deadline.hasExpired())
        second.waitForFinished(20);
    EXPECT_TRUE(compacted()) << second.readAllStandardError().toStdString();
    ASSERT_EQ(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
    EXPECT_FALSE(jet::ProgramClaimed(db, PrimaryClaimName));
}
