#include "shell/tests/ShellFixture.h"

#include "core/ProgramPaths.h"
#include "platform/shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

using namespace shelltest;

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
