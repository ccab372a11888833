#include "platform/shell/SingleInstance.h"
#include "testsupport/KbTest.h"

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QWidget>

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

} // namespace
