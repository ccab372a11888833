#include "shell/tests/ShellFixture.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

using namespace shelltest;

class SecondStartTest : public ShellTest { };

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
    QThread::msleep(3000);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}
