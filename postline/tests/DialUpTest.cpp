// The library's state object with a fake dial-up service, against the
// headquarters simulator: hanging up by the hang-up option, repairing a
// dial-up connection that broke, the auto-dial retry, listing failures, a
// reply buffer that cannot be had; and the shape of a log line.

#include "platform/ui/MsgBox.h"
#include "postline/PostlineApp.h"
#include "testsupport/HqSim.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using kb::ras::Connection;
using kb::ras::DialParams;
using kb::ras::Handle;
using postline::CPostlineApp;

class FakeRas : public kb::ras::RemoteAccess {
public:
    bool enumConnections(std::vector<Connection>& connections) override
    {
        std::lock_guard lock(mutex);
        if (failedListings > 0) {
            --failedListings;
            return false;
        }
        connections = active;
        return true;
    }
    bool entryDialParams(const QString& entryName, DialParams& params) override
    {
        params.entryName = entryName;
        return stored;
    }
    bool dial(const DialParams& params, Handle& handle) override
    {
        std::lock_guard lock(mutex);
        ++dials;
        if (!dialWorks)
            return false;
        handle = 42;
        active.push_back({42, params.entryName});
        return true;
    }
    bool connected(Handle handle) override
    {
        std::lock_guard lock(mutex);
        return std::any_of(active.begin(), active.end(), [&](const Connection& c) { return c.handle == handle; });
    }
    void hangUp(Handle handle) override
    {
        std::lock_guard lock(mutex);
        hungUp.push_back(handle);
        std::erase_if(active, [&](const Connection& c) { return c.handle == handle; });
    }
    int autoDial() override
    {
        std::lock_guard lock(mutex);
        ++autoDials;
        return autoDialResult;
    }

    std::mutex mutex;
    std::vector<Connection> active;
    int failedListings = 0;
    bool stored = true;
    bool dialWorks = true;
    int autoDialResult = 0;
    int dials = 0;
    int autoDials = 0;
    std::vector<Handle> hungUp;
};

class DialUpTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        qputenv("KEELBOOK_MQ_WAIT_SCALE", "0.02");
        hq = std::make_unique<kbtest::HqSim>(path(QStringLiteral("site")));
    }
    void TearDown() override
    {
        app.reset();
        hq.reset();
        qunsetenv("KEELBOOK_MQ_WAIT_SCALE");
        TempHomeTest::TearDown();
    }

    void start(const QStringList& switches = {})
    {
        ASSERT_TRUE(hq->start(switches)) << hq->error().toStdString();
        app = std::make_unique<CPostlineApp>(hq->programFolder(), ras);
        app->SetQuietMode(&reason);
        app->SetLogging(1);
    }

    int32_t connect(int32_t option)
    {
        int32_t status = 0;
        if (app->Connect(&status, option) == 0)
            return 0;
        const QDeadlineTimer deadline(20000);
        while (std::atomic_ref<int32_t>(status).load() == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return status;
    }

    QStringList log() const
    {
        QFile file(CPostlineApp::logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split(u'\n') : QStringList();
    }
    int logged(const QString& text) const
    {
        return int(log().filter(QStringLiteral(" - ") + text).size());
    }

    FakeRas ras;
    std::unique_ptr<kbtest::HqSim> hq;
    std::unique_ptr<CPostlineApp> app;
    int32_t reason = 0;
};

TEST_F(DialUpTest, HangUpByTheOption)
{
    const struct {
        int32_t option;
        std::vector<Handle> hungUp;
        int logged;
    } cases[] = {{0, {7}, 1}, {1, {}, 0}, {2, {7}, 0}};
    for (const auto& c : cases) {
        ras.active = {{7, QStringLiteral("Home ISP")}};
        ras.hungUp.clear();
        start();
        ASSERT_EQ(connect(c.option), 1) << c.option;
        EXPECT_EQ(app->Disconnect(), 1);
        EXPECT_EQ(ras.hungUp, c.hungUp) << c.option;
        EXPECT_EQ(logged(QStringLiteral("Hanging up dial connection")), c.logged) << c.option;
        app.reset();
        hq->stop();
        QFile::remove(CPostlineApp::logPath());
    }
}

TEST_F(DialUpTest, BrokenDialConnectionIsDialledAgain)
{
    ras.active = {{7, QStringLiteral("Home ISP")}};
    start();
    ASSERT_EQ(connect(1), 1);
    app->Disconnect();
    ras.active.clear();
    ASSERT_EQ(connect(1), 1);
    EXPECT_EQ(ras.dials, 1);
    EXPECT_EQ(logged(QStringLiteral("Broken dial connection detected")), 1);
    EXPECT_EQ(app->Connections(), 1);
}

TEST_F(DialUpTest, UserIsAskedWhenNeitherDialNorAutoDialWorks)
{
    ras.active = {{7, QStringLiteral("Home ISP")}};
    ras.dialWorks = false;
    start();
    ASSERT_EQ(connect(1), 1);
    app->Disconnect();
    ras.active.clear();
    kbtest::DialogScript boxes;
    boxes.msgBox(QStringLiteral("Unable to reestablish connection to Home ISP\nManually reestablish the connection "
                                "via your ISP software\nThen click 'OK'"));
    ASSERT_EQ(connect(1), 1);
    EXPECT_EQ(ras.autoDials, 1);
    EXPECT_EQ(logged(QStringLiteral("RasGetEntryDialParams/RasDial failed")), 1);
    EXPECT_EQ(logged(QStringLiteral("TryAutoDial() failed")), 1);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].flags, kb::vbExclamation);
}

TEST_F(DialUpTest, AutoDialRetriesWithoutAskingTheUser)
{
    ras.autoDialResult = 1;
    start({QStringLiteral("--refuse")});
    EXPECT_EQ(connect(0), -1);
    EXPECT_EQ(reason, 2059);
    EXPECT_EQ(ras.autoDials, 1);
    EXPECT_EQ(logged(QStringLiteral("Liaison thread starting MQ thread")), 2);
}

TEST_F(DialUpTest, ListingIsTriedFiveTimes)
{
    start();
    ras.active = {{7, QStringLiteral("Home ISP")}};
    ras.failedListings = 4;
    EXPECT_EQ(app->Connections(), 1);
    ras.failedListings = 5;
    EXPECT_EQ(app->Connections(), 0);
    EXPECT_EQ(ras.failedListings, 0);
    EXPECT_EQ(app->TryAutoDial(), 0);
}

TEST_F(DialUpTest, ReplyBufferThatCannotBeHad)
{
    start({QStringLiteral("--pad"), QStringLiteral("40000")});
    app->setAllocator([](size_t size) { return size <= 32768 ? std::make_unique<char[]>(size) : nullptr; });
    EXPECT_EQ(connect(0), -3);
    EXPECT_EQ(reason, 2080);
    app->setAllocator([](size_t) { return std::unique_ptr<char[]>(); });
    int32_t status = 5;
    EXPECT_EQ(app->Connect(&status, 0), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reason, -9);
}

TEST(PostlineLog, LineShape)
{
    const QDateTime at(QDate(2026, 7, 4), QTime(13, 5, 9));
    EXPECT_EQ(CPostlineApp::logLine(at, 1250, "MQ Thread active"),
        QByteArray("07/04/26 13:05:09 -  Ticks: 001250 - MQ Thread active\n"));
    EXPECT_EQ(CPostlineApp::logLine(at, 12345678, ""), QByteArray("07/04/26 13:05:09 -  Ticks: 12345678 - \n"));
}

} // namespace
