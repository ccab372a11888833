#include "platform/shell/SingleInstance.h"
#include "testsupport/KbTest.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using SingleInstanceTest = kbtest::TempHomeTest;

TEST_F(SingleInstanceTest, ASecondCopyFindsTheFirstWhichComesToTheFront)
{
    QWidget window;
    window.showMinimized();
    kb::SingleInstance first(QStringLiteral("Keelbookv3"));
    first.setWindow(&window);
    ASSERT_TRUE(first.claim());
    QSignalSpy spy(&first, &kb::SingleInstance::activationRequested);

    kb::SingleInstance second(QStringLiteral("Keelbookv3"));
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(spy.wait(2000));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    kb::SingleInstance other(QStringLiteral("Tabulo"));
    EXPECT_TRUE(other.claim());
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedCopyDoesNotBlockTheStart)
{
    kb::SingleInstance probe(QStringLiteral("Keelbookv3"));
    QFile stale(probe.serverName());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(probe.claim());
    kb::SingleInstance second(QStringLiteral("Keelbookv3"));
    EXPECT_FALSE(second.claim());
}

// Two copies starting at once: while one is part-way through its claim, the
// other waits, then finds it listening and hands over, so never do both
// listen.
TEST_F(SingleInstanceTest, ACopyClaimingWhileAnotherDoesWaitsAndFindsIt)
{
    kb::SingleInstance second(QStringLiteral("Keelbookv3"));
    QLockFile claiming(second.lockName());
    ASSERT_TRUE(claiming.tryLock(0));
    const QByteArray socketPath = QFile::encodeName(second.serverName());
    std::atomic<bool> done {false};
    std::thread first([&] {
        // The first copy finishes its claim a moment later: it listens, then
        // lets the lock go.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
        const bool listening
            = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 4) == 0;
        claiming.unlock();
        while (listening && !done)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    });
    EXPECT_FALSE(second.claim());
    done = true;
    first.join();
}

TEST_F(SingleInstanceTest, TheSocketAndItsLockAreInTheUsersRuntimeFolder)
{
    kb::SingleInstance copy(QStringLiteral("Keelbookv3"));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_EQ(QFileInfo(copy.serverName()).absolutePath(), runtime);
    EXPECT_EQ(QFileInfo(copy.lockName()).absolutePath(), runtime);
}

} // namespace
