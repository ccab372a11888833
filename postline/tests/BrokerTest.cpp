// libpostline.so against a real message broker (a private RabbitMQ node with
// its AMQP 1.0 plugin), hqsim answering the put queue there as headquarters:
// the link and every request kind, a late reply, the refused logins, two
// callers at once, and a broker that goes away. Skipped where rabbitmq-server
// is not installed.

#include "platform/mq/BrokerLogin.h"
#include "platform/settings/Keyring.h"
#include "postline/PostlineApp.h"
#include "postline/tests/PostlineFixture.h"
#include "testsupport/RabbitMq.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using posttest::Exports;
using posttest::PostlineTest;

// RabbitMQ 3's AMQP 1.0 plugin: requests go to a queue it declares (one of
// this test's own on a node the tests share), and each connection's reply
// node is a temporary queue bound to amq.direct.
const QString kGetQueue = QStringLiteral("GetQueue=/exchange/amq.direct/KORV.REPLY");

class BrokerTest : public PostlineTest {
protected:
    void SetUp() override { useBroker(kbtest::RabbitMq::shared); }

    // For a test that stops the node or counts its queues: a node of its own.
    void useBroker(kbtest::RabbitMq* (*node)(QString*))
    {
        PostlineTest::SetUp();
        QString why;
        broker = node(&why);
        if (broker == nullptr)
            GTEST_SKIP() << why.toStdString();
        hq->useBroker(QStringLiteral("amqp://127.0.0.1:%1").arg(broker->amqpPort()), lines());
    }

    // The MQnames.ini lines that point the library at the broker over TLS,
    // with `more` lines.
    QStringList lines(const QString& host = QStringLiteral("127.0.0.1"), const QStringList& more = {}) const
    {
        return QStringList {QStringLiteral("ConnectionName=%1(%2)").arg(host).arg(broker->amqpsPort()),
                   QStringLiteral("PutQueue=/queue/") + kbtest::RabbitMq::requestQueue(), kGetQueue}
            + more;
    }

    // A reply read as a caller on another thread reads it.
    static QByteArray exchange(const Exports& e, const QByteArray& request)
    {
        uint32_t length = uint32_t(request.size());
        int32_t ecb = 0;
        // 12 s at the fixture's scale: the broker may be slow on a loaded machine.
        int32_t wait = 600;
        const uint8_t* reply = nullptr;
        if (e.Send(&length, &ecb, request.constData(), &reply, &wait) != 1)
            return "refused";
        const QDeadlineTimer deadline(20000);
        while (std::atomic_ref<int32_t>(ecb).load(std::memory_order_acquire) == 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (std::atomic_ref<int32_t>(ecb).load(std::memory_order_acquire) != 1)
            return "ECB " + QByteArray::number(ecb);
        QByteArray copy(qsizetype(length) + 1, '\0');
        e.MoveToByteArray(reinterpret_cast<uint8_t*>(copy.data()));
        return copy.left(qsizetype(length));
    }

    // A link is built, answers a user-rights request and is let go.
    void linkAnswersOneRequest()
    {
        ASSERT_EQ(connect(), 1) << w.reason;
        ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kPassword)), 1);
        EXPECT_EQ(reply(), QByteArray("RIGHTSDL=1 UPLOADS=0"));
        x.Disconnect();
    }

    QByteArray download(const char* file) const
    {
        QFile f(hq->folder() + QStringLiteral("/0074/") + QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    kbtest::RabbitMq* broker = nullptr;
};

// A test that counts the node's queues or stops the node: another test on
// the same node would change its count or fail with it.
class OwnBrokerTest : public BrokerTest {
protected:
    void SetUp() override { useBroker(kbtest::RabbitMq::own); }
};

TEST_F(BrokerTest, EveryRequestAnsweredAndEveryRefusalGivesItsReason)
{
    QByteArray roster;
    for (int i = 0; roster.size() <= 40000; ++i)
        roster += QStringLiteral("\"B%1\",Sailor,Ann,,S,05,0074\r\n").arg(100000 + i).toLatin1();
    hq->writeDownload(QStringLiteral("roster.dat"), roster);
    start();
    x.SetLogging(1);
    ASSERT_EQ(connect(), 1) << w.reason;

    ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kPassword)), 1);
    EXPECT_EQ(reply(), QByteArray("RIGHTSDL=1 UPLOADS=0"));
    ASSERT_EQ(send(QByteArray("NOT A REQUEST") + '\0'), 1);
    EXPECT_EQ(reply(), QByteArray("9"));
    const struct {
        const char* code;
        const char* file;
    } downloads[] = {{"5002KORVMQ", "roster.dat"}, {"5003KORVMQ", "modules.cc"}, {"5006KORVMQ", "jobcodes.dat"},
        {"5002KORVMQ", "roster.dat"}};
    for (const auto& d : downloads) {
        ASSERT_EQ(send(downloadRequest(d.code)), 1) << d.code;
        EXPECT_EQ(reply(), download(d.file)) << d.code;
    }
    // Once the user may upload, headquarters takes any other text for an
    // upload piece.
    ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kUpdaterPassword)), 1);
    EXPECT_EQ(reply(), QByteArray("RIGHTSDL=1 UPLOADS=1"));
    EXPECT_EQ(logTexts().count(QStringLiteral("MQ thread Get - ReasonCode 2080 - expanding buffer")), 1);
    x.Disconnect();

    // A reply that comes after its request gave up goes to a node that is
    // gone with that link: the next link's requests get their own replies,
    // before it is sent and after. It comes far later than its request
    // waits.
    hq->stop();
    ASSERT_TRUE(hq->start({QStringLiteral("--late"), QStringLiteral("5000"), QStringLiteral("--late-count"),
        QStringLiteral("1")}))
        << hq->error().toStdString();
    ASSERT_EQ(connect(), 1) << w.reason;
    w.wait = 30; // 1.2 s at the fixture's scale
    EXPECT_EQ(send(rightsRequest(kbtest::HqSim::kPassword)), -4);
    EXPECT_EQ(w.reason, 2033);
    w.wait = 180;
    ASSERT_EQ(connect(), 1) << w.reason;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kUpdaterPassword)), 1);
        EXPECT_EQ(reply(), QByteArray("RIGHTSDL=1 UPLOADS=1"));
        if (i == 0) {
            ASSERT_TRUE(hq->awaitOutput(QStringLiteral("late reply sent"), 1, 60000)) << hq->output().toStdString();
        }
    }
    x.Disconnect();

    // The broker's certificate names 127.0.0.1 and localhost, not 127.1.
    hq->writeIni(hq->iniText(lines(QStringLiteral("127.1"))));
    ASSERT_EQ(x.VerifyMQ(), 1);
    posttest::BoxWatcher boxes;
    EXPECT_EQ(connect(), -1);
    EXPECT_EQ(w.reason, 2059);
}

TEST_F(BrokerTest, PlainLoginTakesThePasswordFromTheKeyringOnly)
{
    ASSERT_TRUE(hq->start()) << hq->error().toStdString();
    const QString wrong = QStringLiteral("Wr0ng-Harbour-77");
    hq->writeIni(hq->iniText(lines(QStringLiteral("127.0.0.1"), {QStringLiteral("UserName=") + kbtest::RabbitMq::user()})));
    posttest::BoxWatcher boxes;
    for (const QString& password : {wrong, broker->password()}) {
        postline::CPostlineApp app(hq->programFolder());
        QStringList asked;
        app.setSecretReader([&](const QString& user) {
            asked << user;
            return password;
        });
        app.SetLogging(1);
        int32_t status = 0;
        int32_t reason = 0;
        app.SetQuietMode(&reason);
        ASSERT_EQ(app.Connect(&status, 0), 1);
        waitFor(status, 30000);
        EXPECT_EQ(asked, QStringList {kbtest::RabbitMq::user()});
        if (password == wrong) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(reason, 2035);
        } else {
            EXPECT_EQ(status, 1) << reason;
        }
        app.Disconnect();
    }
    QFile log(dataFolder() + QStringLiteral("postlinedll.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("Connect() entered"));
    EXPECT_FALSE(logged.contains(wrong.toLatin1()));
    EXPECT_FALSE(logged.contains(broker->password().toLatin1()));
}

TEST_F(BrokerTest, AMissingPasswordIsToldBeforeConnectingAndOneEnteredInTheProgramLogsIn)
{
    ASSERT_TRUE(hq->start()) << hq->error().toStdString();
    hq->writeIni(hq->iniText(lines(QStringLiteral("127.0.0.1"), {QStringLiteral("UserName=") + kbtest::RabbitMq::user()})));
    // No keyring runs here: what the program keeps for this run is what
    // the library finds.
    kb::useMemoryKeyring();
    load();
    x.SetLogging(1);
    EXPECT_EQ(connect(), -1);
    EXPECT_EQ(w.reason, 2035);
    const QStringList texts = logTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("No password is kept for the broker login keelbook: not connecting")))
        << texts.join(u'\n').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("MQ thread - Channel set")));

    ASSERT_FALSE(kb::mq::SaveBrokerPassword(kbtest::RabbitMq::user(), broker->password()));
    ASSERT_EQ(x.VerifyMQ(), 1);
    linkAnswersOneRequest();
}

// A desktop keyring of the test's own: a private session bus with GNOME's
// keyring daemon on it, unlocked, in the test's home; the daemon ends with
// the bus.
class PrivateKeyring {
public:
    static bool installed(QString* why)
    {
        for (const char* program : {"dbus-daemon", "gnome-keyring-daemon", "secret-tool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                *why = QStringLiteral("%1 is not installed").arg(QLatin1String(program));
                return false;
            }
        return true;
    }

    // Starts both and points this program's session bus at them.
    bool start(QString* why)
    {
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (!bus_.waitForReadyRead(10000)) {
            *why = QStringLiteral("dbus-daemon did not start");
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
        // It goes into the background, unlocked with the password it
        // reads, and ends with the bus.
        QProcess daemon;
        daemon.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        daemon.write("keyring-password");
        daemon.closeWriteChannel();
        daemon.waitForFinished(10000);
        // Ready once it keeps an entry.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            QProcess probe;
            probe.start(QStringLiteral("secret-tool"), {QStringLiteral("store"), QStringLiteral("--label=probe"),
                                                           QStringLiteral("probe"), QStringLiteral("1")});
            probe.write("probe");
            probe.closeWriteChannel();
            if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return true;
            QThread::msleep(200);
        }
        *why = QStringLiteral("the keyring daemon did not answer");
        return false;
    }

    ~PrivateKeyring()
    {
        bus_.terminate();
        if (!bus_.waitForFinished(5000))
            bus_.kill();
        bus_.waitForFinished(2000);
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    QProcess bus_;
};

// The README's command that stores the broker password, for `user`.
QStringList readmeStoreCommand(const QString& user)
{
    QFile readme(kbtest::sourceDir() + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : readme.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.startsWith(QLatin1String("secret-tool store")))
            continue;
        QStringList words = QProcess::splitCommand(text);
        words.replaceInStrings(QStringLiteral("/unit0074"), u'/' + user);
        return words;
    }
    return {};
}

TEST_F(BrokerTest, APasswordStoredTheReadmesWayLogsIn)
{
    QString why;
    if (!PrivateKeyring::installed(&why))
        GTEST_SKIP() << why.toStdString();
    PrivateKeyring keyring;
    ASSERT_TRUE(keyring.start(&why)) << why.toStdString();
    QStringList command = readmeStoreCommand(kbtest::RabbitMq::user());
    ASSERT_GT(command.size(), 2) << "the README gives no secret-tool store command";
    QProcess store;
    store.start(command.takeFirst(), command);
    ASSERT_TRUE(store.waitForStarted(5000));
    store.write(broker->password().toUtf8());
    store.closeWriteChannel();
    ASSERT_TRUE(store.waitForFinished(10000));
    ASSERT_EQ(store.exitCode(), 0) << store.readAllStandardError().toStdString();

    EXPECT_EQ(kb::mq::ReadBrokerPassword(kbtest::RabbitMq::user()), broker->password());
    ASSERT_TRUE(hq->start()) << hq->error().toStdString();
    hq->writeIni(hq->iniText(lines(QStringLiteral("127.0.0.1"), {QStringLiteral("UserName=") + kbtest::RabbitMq::user()})));
    load();
    linkAnswersOneRequest();
}

// A loopback relay to the broker's TLS port whose connection can be cut as
// the system cuts a killed program's: the broker sees the socket close with
// no word of AMQP.
class Relay {
public:
    explicit Relay(int target)
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 4) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "the relay cannot listen";
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, target] { run(target); });
    }
    ~Relay()
    {
        cut();
        thread_.join();
    }
    int port() const { return port_; }
    // Closes both sides at once.
    void cut() { ::shutdown(listener_, SHUT_RDWR), cut_ = true; }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        return address;
    }

    void run(int target)
    {
        const int client = accept(listener_, nullptr, nullptr);
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(target);
        if (client >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            char buffer[65536];
            while (!cut_ && poll(ends, 2, 100) >= 0) {
                for (int i = 0; i < 2; ++i) {
                    if ((ends[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                        continue;
                    const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
                    if (got <= 0 || write(ends[1 - i].fd, buffer, size_t(got)) != got)
                        cut_ = true;
                }
            }
        }
        for (const int fd : {client, server, listener_})
            if (fd >= 0)
                close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> cut_ {false};
    std::thread thread_;
};

TEST_F(OwnBrokerTest, NoReplyQueueOutlivesItsConnection)
{
    start();
    const auto replyQueues = [this] {
        return broker->queues().filter(QRegularExpression(QStringLiteral("^amq\\.gen-|^\\(")));
    };
    const auto goneWithin = [&](int ms) {
        const QDeadlineTimer deadline(ms);
        while (!replyQueues().isEmpty() && !deadline.hasExpired())
            QThread::msleep(500);
        return replyQueues();
    };
    ASSERT_EQ(goneWithin(30000), QStringList()) << "reply queues before the test";
    for (int i = 0; i < 3; ++i) {
        linkAnswersOneRequest();
    }
    EXPECT_EQ(goneWithin(60000), QStringList()) << "after three connections closed";

    Relay relay(broker->amqpsPort());
    hq->writeIni(hq->iniText(lines(QStringLiteral("127.0.0.1")).replaceInStrings(
        QString::number(broker->amqpsPort()), QString::number(relay.port()))));
    ASSERT_EQ(x.VerifyMQ(), 1);
    ASSERT_EQ(connect(), 1) << w.reason;
    ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kPassword)), 1);
    EXPECT_EQ(replyQueues().size(), 1);
    relay.cut();
    EXPECT_EQ(goneWithin(60000), QStringList()) << "after a connection cut";
}

TEST_F(BrokerTest, TwoCallersAtOnceGetOnlyTheirOwnReplies)
{
    start();
    // A second copy of the library, in a folder of its own, is a second
    // caller with a link of its own.
    const QString second = hq->programFolder() + QStringLiteral("/second");
    ASSERT_TRUE(QDir().mkpath(second));
    for (const QString& name : {QStringLiteral("libpostline.so"), QStringLiteral("MQnames.ini")})
        ASSERT_TRUE(QFile::copy(hq->programFolder() + u'/' + name, second + u'/' + name));
    Exports y;
    void* other = load(second + QStringLiteral("/libpostline.so"), y);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, library);

    // Each caller alternates two requests whose replies differ from each
    // other and from the other caller's.
    const QByteArray jobCodes = download("jobcodes.dat");
    struct Caller {
        const Exports* e;
        QByteArray requests[2];
        QByteArray replies[2];
        int32_t status = 0;
        int32_t reason = 0;
        int wrong = 0;
        QByteArray firstWrong;
    } callers[] = {
        {&x, {rightsRequest(kbtest::HqSim::kPassword), QByteArray("NOT A REQUEST") + '\0'},
            {"RIGHTSDL=1 UPLOADS=0", "9"}, 0, 0, 0, {}},
        {&y, {rightsRequest(kbtest::HqSim::kUpdaterPassword), downloadRequest("5006KORVMQ")},
            {"RIGHTSDL=1 UPLOADS=1", jobCodes}, 0, 0, 0, {}},
    };
    for (Caller& c : callers) {
        c.e->SetQuietMode(&c.reason);
        ASSERT_EQ(c.e->Connect(&c.status, 0), 1);
        ASSERT_EQ(waitFor(c.status, 30000), 1) << c.reason;
    }
    std::vector<std::thread> threads;
    for (Caller& c : callers)
        threads.emplace_back([&c] {
            for (int i = 0; i < 1000; ++i) {
                const QByteArray got = exchange(*c.e, c.requests[i % 2]);
                if (got != c.replies[i % 2] && c.wrong++ == 0)
                    c.firstWrong = QByteArray::number(i) + ": " + got.left(40) + ", reason "
                        + QByteArray::number(std::atomic_ref<int32_t>(c.reason).load());
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const Caller& c : callers) {
        EXPECT_EQ(c.wrong, 0) << c.firstWrong.toStdString();
        c.e->Disconnect();
    }
    dlclose(other);
}

TEST_F(OwnBrokerTest, ABrokerStoppedMidRequestFailsItAndTheNextConnectWorksWhenItIsBack)
{
    // The first request is answered after the broker has gone.
    start({QStringLiteral("--late"), QStringLiteral("20000"), QStringLiteral("--late-count"), QStringLiteral("1")});
    ASSERT_EQ(connect(), 1) << w.reason;
    const QByteArray request = rightsRequest(kbtest::HqSim::kPassword);
    w.length = uint32_t(request.size());
    w.wait = 600; // 12 s at the fixture's scale: longer than the broker takes to stop
    ASSERT_EQ(x.Send(&w.length, &w.ecb, request.constData(), &w.reply, &w.wait), 1);
    // Stopped once headquarters has the request, while its reply is awaited.
    ASSERT_TRUE(hq->awaitOutput(QStringLiteral("5001KORVMQ unit"), 1, 60000)) << hq->output().toStdString();
    broker->stop();
    EXPECT_EQ(waitFor(w.ecb, 30000), -4);
    EXPECT_EQ(w.reason, 2009);

    // hqsim, the headquarters of the README's trials, serves the broker
    // again once it is back, without being started again.
    ASSERT_TRUE(broker->start()) << broker->error().toStdString();
    ASSERT_TRUE(hq->awaitOutput(QStringLiteral("serving"), 2, 60000)) << hq->output().toStdString();
    EXPECT_TRUE(hq->output().contains(QLatin1String("the connection to the broker ended")));
    linkAnswersOneRequest();
}

TEST_F(BrokerTest, HqsimLogsInWithPlainWhenGivenAUser)
{
    const QString passwordFile = path(QStringLiteral("broker-password"));
    for (const QString& password : {QStringLiteral("Wr0ng-Harbour-77"), broker->password()}) {
        QFile file(passwordFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(password.toUtf8() + '\n');
        file.close();
        const bool started = hq->start({QStringLiteral("--user"), kbtest::RabbitMq::user(),
            QStringLiteral("--password-file"), passwordFile});
        EXPECT_EQ(started, password == broker->password()) << hq->error().toStdString();
        EXPECT_FALSE(hq->output().contains(password)) << hq->output().toStdString();
        hq->stop();
    }
}

} // namespace
