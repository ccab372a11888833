// The message-queue client classes against the headquarters simulator:
// connecting over TLS, the refusals and their reason codes, put and get by
// message identifier on each connection's own reply node, a late reply
// dropped, a reply longer than the buffer, one longer than any reply refused
// as it arrives, and waits that end without the link waking while it idles.
// Against a raw peer: replies that are no reply refused as unreadable, a
// link or session the peer lets go of while a call waits, and replies kept
// back on one link of two.

#include "platform/PeerLimits.h"
#include "platform/mq/AmqpClient.h"
#include "platform/mq/ConnectionName.h"
#include "platform/mq/Queue.h"
#include "platform/mq/QueueManager.h"
#include "testsupport/HqSim.h"
#include "testsupport/KbTest.h"
#include "testsupport/mq/RawPeer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <proton/binary.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace kb::mq;

// The names of the shipped MQnames.ini, which the simulator serves.
const QString kQueueManager = QStringLiteral("KORVHQ.QM");
const QString kPutQueue = QStringLiteral("KORV.REQUEST");
const QString kReplyQueue = QStringLiteral("KORV.REPLY");

class QueueManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    void startServer(const QStringList& switches = {})
    {
        hq_ = std::make_unique<kbtest::HqSim>(root_.path());
        ASSERT_TRUE(hq_->start(switches)) << hq_->error().toStdString();
        channel_ = std::make_unique<Channel>(connectionName(QStringLiteral("127.0.0.1"), hq_->amqpPort()), MQXPT_TCP,
            QStringLiteral("KEELBOOK.SVRCONN"));
        channel_->setTrustedCertificates(hq_->caFile());
        channel_->setAnswerTimeout(30000);
    }

    bool connect(QueueManager& manager, const QString& name = kQueueManager)
    {
        manager.setName(name);
        manager.setChannelReference(channel_.get());
        return manager.connect();
    }

    static void openQueue(Queue& queue, QueueManager& manager, const QString& name, int options)
    {
        queue.setName(name);
        queue.setConnectionReference(&manager);
        queue.setQueueManagerName(kQueueManager);
        queue.setOpenOptions(options + MQOO_FAIL_IF_QUIESCING);
        ASSERT_TRUE(queue.open()) << queue.reasonCode();
    }

    // Connects the fixture's queue manager and opens its put and get queues.
    void openLink()
    {
        ASSERT_TRUE(connect(manager_)) << manager_.reasonCode() << manager_.failureText().toStdString();
        openQueue(put_, manager_, kPutQueue, MQOO_OUTPUT);
        openQueue(get_, manager_, kReplyQueue, MQOO_INPUT_SHARED);
    }

    // A message to get the reply of `sent` into `buffer`.
    static Message replyOf(const Message& sent, char* buffer, size_t size)
    {
        Message reply;
        reply.useFullBuffer(buffer, size);
        reply.messageId = sent.messageId;
        return reply;
    }

    static Message request(const QByteArray& text)
    {
        Message message;
        message.format = MQFMT_STRING;
        message.write(text.constData(), size_t(text.size()));
        message.replyToQueueManagerName = kQueueManager;
        message.replyToQueueName = kReplyQueue;
        return message;
    }

    // Connects over TLS to a loopback port whose server does not let the
    // connection come up, answering within `answerMs`: the time until the
    // connection is refused as not available.
    static qint64 refusedAfter(int port, int answerMs, QueueManager& manager)
    {
        Channel channel(connectionName(QStringLiteral("127.0.0.1"), port), MQXPT_TCP, QStringLiteral("C"));
        channel.setAnswerTimeout(answerMs);
        manager.setName(kQueueManager);
        manager.setChannelReference(&channel);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(manager.connect());
        EXPECT_EQ(manager.reasonCode(), MQRC_Q_MGR_NOT_AVAILABLE);
        return clock.elapsed();
    }

    static GetMessageOptions waitFor(int ms)
    {
        return GetMessageOptions {MQGMO_WAIT + MQGMO_FAIL_IF_QUIESCING, MQMO_MATCH_MSG_ID, ms};
    }

    // A raw peer in place of the simulator, in the clear on loopback.
    void startPeer()
    {
        peer_ = std::make_unique<kbtest::RawPeer>();
        ASSERT_GT(peer_->start(), 0);
        channel_ = std::make_unique<Channel>(connectionName(QStringLiteral("127.0.0.1"), peer_->port()),
            MQXPT_TCP, QStringLiteral("KEELBOOK.SVRCONN"));
        channel_->setPlain(true);
        channel_->setAnswerTimeout(30000);
    }

    QTemporaryDir root_;
    std::unique_ptr<kbtest::HqSim> hq_;
    std::unique_ptr<kbtest::RawPeer> peer_;
    std::unique_ptr<Channel> channel_;
    QueueManager manager_;
    Queue put_, get_;
};

QByteArray rightsRequest(const QString& password)
{
    return (QStringLiteral("5001KORVMQ0074") + password.leftJustified(8, u' ')).toLatin1() + '\0';
}

// The most memory this process has held at once since startPeak(), in
// bytes; startPeak() lowers the mark to what it holds now, so that what
// earlier tests of the program held does not hide what a test holds.
void startPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
}

qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// How often this process's threads have given up the processor to wait.
long contextSwitches()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// The sections a reply to `requestId` begins with: its header and its
// properties, the correlation id the request's message id.
QByteArray sectionsBeforeBody(const QByteArray& requestId)
{
    proton::message reply;
    reply.correlation_id(proton::binary(requestId.begin(), requestId.end()));
    std::vector<char> bytes;
    reply.encode(bytes);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A section of the descriptor `code` whose value is of the type `type` and
// declares `length` bytes after its four-byte size, followed by `bytes`.
QByteArray section(char code, char type, quint32 length, const QByteArray& bytes)
{
    QByteArray lead("\x00\x53", 2);
    lead += code;
    lead += type;
    char size[4];
    qToBigEndian(length, size);
    return lead + QByteArray(size, 4) + bytes;
}

TEST(ConnectionName, HostAndPort)
{
    struct Case {
        const char* name;
        bool valid;
        const char* host;
        int port;
    } cases[] = {{"127.0.0.1(8766)", true, "127.0.0.1", 8766}, {" hq.example ( 1414 ) ", true, "hq.example", 1414},
        {"localhost", true, "localhost", 5671}, {"::1(99)", true, "::1", 99}, {"(5671)", false, "", 5671},
        {"host(port)", false, "host", 0}, {"host(70000)", false, "host", 70000}, {"host(1)x", false, "", 0},
        {"two words(1)", false, "two words", 1}};
    for (const Case& c : cases) {
        const HostPort parsed = parseConnectionName(QString::fromLatin1(c.name), kAmqpsPort);
        EXPECT_EQ(parsed.valid, c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(parsed.host, QString::fromLatin1(c.host)) << c.name;
            EXPECT_EQ(parsed.port, c.port) << c.name;
        }
    }
    EXPECT_EQ(amqpUrl({QStringLiteral("::1"), 5671, true}, true), QStringLiteral("amqps://[::1]:5671"));
    EXPECT_EQ(amqpUrl({QStringLiteral("127.0.0.1"), 8, true}, false), QStringLiteral("amqp://127.0.0.1:8"));
}

TEST_F(QueueManagerTest, RequestAndItsReplyOverTls)
{
    startServer();
    openLink();
    Message sent = request(rightsRequest(kbtest::HqSim::kUpdaterPassword));
    ASSERT_TRUE(put_.put(sent)) << put_.reasonCode();
    EXPECT_EQ(sent.messageId.size(), 24);

    char buffer[64] = {};
    Message reply = replyOf(sent, buffer, sizeof buffer);
    ASSERT_TRUE(get_.get(reply, waitFor(20000))) << get_.reasonCode();
    EXPECT_EQ(QByteArray(buffer, qsizetype(reply.dataLength())), QByteArray("RIGHTSDL=1 UPLOADS=1"));
    EXPECT_EQ(reply.messageId, sent.messageId);
    EXPECT_EQ(reply.format, MQFMT_STRING);
    EXPECT_TRUE(manager_.disconnect());
}

TEST_F(QueueManagerTest, RefusalsGiveTheirReasonCodes)
{
    startServer();
    QueueManager wrongName;
    EXPECT_FALSE(connect(wrongName, QStringLiteral("OTHER.QM")));
    EXPECT_EQ(wrongName.reasonCode(), MQRC_Q_MGR_NAME_ERROR);
    EXPECT_EQ(wrongName.completionCode(), MQCC_FAILED);

    channel_->setTrustedCertificates(hq_->otherCaFile());
    QueueManager untrusted;
    EXPECT_FALSE(connect(untrusted));
    EXPECT_EQ(untrusted.reasonCode(), MQRC_Q_MGR_NOT_AVAILABLE);
    EXPECT_TRUE(untrusted.failureText().contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << untrusted.failureText().toStdString();

    Channel plainAway(QStringLiteral("192.0.2.1(5672)"), MQXPT_TCP, QStringLiteral("C"));
    plainAway.setPlain(true);
    QueueManager away;
    away.setName(kQueueManager);
    away.setChannelReference(&plainAway);
    EXPECT_FALSE(away.connect());
    EXPECT_EQ(away.reasonCode(), MQRC_Q_MGR_NOT_AVAILABLE);
    EXPECT_TRUE(away.failureText().contains(QLatin1String("loopback")));

    channel_->setTrustedCertificates(hq_->caFile());
    QueueManager manager;
    ASSERT_TRUE(connect(manager)) << manager.reasonCode() << manager.failureText().toStdString();
    Queue unknown;
    unknown.setName(QStringLiteral("NO.SUCH.QUEUE"));
    unknown.setConnectionReference(&manager);
    unknown.setOpenOptions(MQOO_OUTPUT);
    EXPECT_FALSE(unknown.open());
    EXPECT_EQ(unknown.reasonCode(), MQRC_UNKNOWN_OBJECT_NAME);

    hq_->stop();
    QueueManager refused;
    EXPECT_FALSE(connect(refused));
    EXPECT_EQ(refused.reasonCode(), MQRC_Q_MGR_NOT_AVAILABLE);
}

TEST_F(QueueManagerTest, PlainAmqpToLoopback)
{
    startServer({QStringLiteral("--plain")});
    channel_->setPlain(true);
    QueueManager manager;
    EXPECT_TRUE(connect(manager)) << manager.failureText().toStdString();
}

TEST_F(QueueManagerTest, TheConnectionGoesToTheAddressCheckedAndTlsStillChecksTheName)
{
    // A name no name service knows: only the resolver the channel is given
    // tells its address, so a connection that looked the name up again
    // would fail.
    const QString unknown = QStringLiteral("hq.invalid");
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    const QHostAddress away(QStringLiteral("192.0.2.1"));
    struct Case {
        const char* what;
        bool plain;
        QString host;
        QList<QHostAddress> addresses;
        int reason;
    } cases[] = {
        {"plain to a name checked as loopback", true, unknown, {loopback}, MQRC_NONE},
        {"plain to a name with a far address", true, unknown, {away}, MQRC_Q_MGR_NOT_AVAILABLE},
        {"plain to a name with one far address of two", true, unknown, {loopback, away}, MQRC_Q_MGR_NOT_AVAILABLE},
        {"TLS to the name on the certificate", false, QStringLiteral("localhost"), {loopback}, MQRC_NONE},
        {"TLS to a name the certificate does not give", false, unknown, {loopback}, MQRC_Q_MGR_NOT_AVAILABLE},
        {"TLS to a name whose first address takes no connection", false, QStringLiteral("localhost"),
            {QHostAddress(QStringLiteral("127.0.0.2")), loopback}, MQRC_NONE},
    };
    for (const bool plain : {true, false}) {
        startServer(plain ? QStringList {QStringLiteral("--plain")} : QStringList {});
        for (const Case& c : cases) {
            if (c.plain != plain)
                continue;
            int lookups = 0;
            Channel channel(connectionName(c.host, hq_->amqpPort()), MQXPT_TCP, QStringLiteral("C"));
            channel.setPlain(c.plain);
            channel.setTrustedCertificates(hq_->caFile());
            channel.setAnswerTimeout(30000);
            channel.setResolver([&](const QString& host) {
                ++lookups;
                EXPECT_EQ(host, c.host) << c.what;
                return c.addresses;
            });
            QueueManager manager;
            manager.setName(kQueueManager);
            manager.setChannelReference(&channel);
            EXPECT_EQ(manager.connect(), c.reason == MQRC_NONE) << c.what << ": " << manager.failureText().toStdString();
            EXPECT_EQ(manager.reasonCode(), c.reason) << c.what;
            EXPECT_EQ(lookups, 1) << c.what;
            if (c.reason != MQRC_NONE && c.plain) {
                EXPECT_TRUE(manager.failureText().contains(QLatin1String("loopback"))) << c.what;
            }
            manager.disconnect();
        }
        hq_->stop();
    }
}

TEST_F(QueueManagerTest, ACutTlsHandshakeIsToldWithinFiveSeconds)
{
    // A server that takes the connection and says nothing more (its cut
    // never reaches the client), and one that reads the client's first
    // handshake message and closes.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    std::thread closer([listener] {
        const int connection = accept(listener, nullptr, nullptr);
        char hello[4096];
        (void)!recv(connection, hello, sizeof hello, 0);
        close(connection);
        close(listener);
    });
    for (const int port : {int(silent.serverPort()), int(ntohs(address.sin_port))}) {
        QueueManager manager;
        EXPECT_LT(refusedAfter(port, 30000, manager), 5800) << manager.failureText().toStdString();
        if (port == silent.serverPort()) {
            EXPECT_TRUE(manager.failureText().contains(QLatin1String("TLS handshake")))
                << manager.failureText().toStdString();
        }
    }
    closer.join();
}

TEST_F(QueueManagerTest, ServerThatNeverSpeaksIsNotAvailableAfterTheWait)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QueueManager manager;
    const qint64 elapsed = refusedAfter(silent.serverPort(), 400, manager);
    EXPECT_GE(elapsed, 350);
    EXPECT_LT(elapsed, 5000);
}

TEST_F(QueueManagerTest, LongReplyStaysQueuedUntilTheBufferIsLargeEnough)
{
    // Up to the longest reply taken, which is kept back too, not refused.
    for (const size_t length : {size_t(40000), kb::kMaxPeerReplyBytes}) {
        startServer({QStringLiteral("--pad"), QString::number(qulonglong(length))});
        openLink();
        Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
        ASSERT_TRUE(put_.put(sent));

        std::vector<char> small(32768);
        Message reply = replyOf(sent, small.data(), small.size());
        EXPECT_FALSE(get_.get(reply, waitFor(20000))) << length;
        EXPECT_EQ(get_.reasonCode(), MQRC_TRUNCATED_MSG_FAILED) << length;
        EXPECT_EQ(reply.totalMessageLength(), length);

        std::vector<char> large(reply.totalMessageLength());
        reply.useFullBuffer(large.data(), large.size());
        ASSERT_TRUE(get_.get(reply, waitFor(20000))) << get_.reasonCode();
        ASSERT_EQ(reply.dataLength(), length);
        EXPECT_EQ(QByteArray(large.data(), 20), QByteArray("RIGHTSDL=1 UPLOADS=0"));
        EXPECT_EQ(std::count(large.begin() + 20, large.end(), ' '), qsizetype(length - 20)) << length;
        put_.close();
        get_.close();
        manager_.disconnect();
        hq_->stop();
    }
}

TEST_F(QueueManagerTest, AReplyLargerThanAnyRealOneIsRefusedAsItArrivesAndTheLinkGoesOn)
{
    // One byte past the largest reply taken. Refused at its first frame,
    // each refusal leaves this process's peak where it was: held whole,
    // one would raise it by more than the cap. In the clear, as TLS would
    // take most of the time.
    const size_t length = kb::kMaxPeerReplyBytes + 1;
    startServer({QStringLiteral("--plain"), QStringLiteral("--pad"), QString::number(qulonglong(length))});
    channel_->setPlain(true);
    QStringList notices;
    std::mutex noticeLock;
    channel_->setNotice([&](const QString& text) {
        std::lock_guard lock(noticeLock);
        notices << text;
    });
    openLink();
    std::vector<char> buffer(32768);
    startPeak();
    const qint64 before = peakMemory();
    ASSERT_GT(before, 0);
    for (int refusal = 1; refusal <= 2; ++refusal) {
        Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
        ASSERT_TRUE(put_.put(sent));
        Message reply = replyOf(sent, buffer.data(), buffer.size());
        EXPECT_FALSE(get_.get(reply, waitFor(60000)));
        EXPECT_EQ(get_.reasonCode(), MQRC_TRUNCATED_MSG_FAILED) << refusal;
        EXPECT_EQ(reply.totalMessageLength(), length) << refusal;
        EXPECT_LT(peakMemory() - before, qint64(kb::kMaxPeerReplyBytes / 8)) << refusal << ": " << peakMemory() - before;
    }

    // The refused replies are gone, not kept back, and the next request's
    // reply (a refusal, which is not padded) comes on the same link.
    Message next = request(QByteArray("NOT A REQUEST") + '\0');
    ASSERT_TRUE(put_.put(next)) << put_.reasonCode();
    Message reply = replyOf(next, buffer.data(), buffer.size());
    ASSERT_TRUE(get_.get(reply, waitFor(60000))) << get_.reasonCode();
    EXPECT_EQ(QByteArray(buffer.data(), qsizetype(reply.dataLength())), QByteArray("9"));
    std::lock_guard lock(noticeLock);
    EXPECT_EQ(notices, QStringList());
}

TEST_F(QueueManagerTest, AnIdleLinkDoesNotWakeWhileAGetWaits)
{
    // A get that waits in vain, and one after it while the link still holds
    // the credit of the first: the connection's thread sleeps until
    // something arrives, where looking every few milliseconds would switch
    // threads hundreds of times.
    startServer({QStringLiteral("--silent")});
    openLink();
    Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
    ASSERT_TRUE(put_.put(sent));
    char buffer[64];
    Message reply = replyOf(sent, buffer, sizeof buffer);
    const long before = contextSwitches();
    for (int get = 0; get < 2; ++get) {
        EXPECT_FALSE(get_.get(reply, waitFor(1000)));
        EXPECT_EQ(get_.reasonCode(), MQRC_NO_MSG_AVAILABLE);
    }
    EXPECT_LT(contextSwitches() - before, 40);
}

TEST_F(QueueManagerTest, GetTakesOnlyTheReplyOfItsRequestAndDropsALateOne)
{
    // Late by far more than the first get waits, so that it gives up first.
    startServer({QStringLiteral("--late"), QStringLiteral("2000"), QStringLiteral("--late-count"), QStringLiteral("1")});
    QStringList notices;
    std::mutex noticeLock;
    channel_->setNotice([&](const QString& text) {
        std::lock_guard lock(noticeLock);
        notices << text;
    });
    openLink();
    Message first = request(rightsRequest(kbtest::HqSim::kPassword));
    ASSERT_TRUE(put_.put(first));
    char buffer[64];
    Message reply = replyOf(first, buffer, sizeof buffer);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(get_.get(reply, waitFor(100)));
    EXPECT_EQ(get_.reasonCode(), MQRC_NO_MSG_AVAILABLE);
    EXPECT_GE(clock.elapsed(), 90);

    // The first reply arrives late, while no get waits: the second
    // request's get drops it and takes its own reply. The server sends the
    // late reply before it takes the second request, and on the one
    // connection it says so after: once the put has been taken, the late
    // reply is at the link.
    ASSERT_TRUE(hq_->awaitOutput(QStringLiteral("late reply sent"), 1, 60000)) << hq_->output().toStdString();
    Message second = request(rightsRequest(kbtest::HqSim::kUpdaterPassword));
    ASSERT_TRUE(put_.put(second));
    reply.messageId = second.messageId;
    ASSERT_TRUE(get_.get(reply, waitFor(20000)));
    EXPECT_EQ(QByteArray(buffer, qsizetype(reply.dataLength())), QByteArray("RIGHTSDL=1 UPLOADS=1"));
    EXPECT_EQ(reply.messageId, second.messageId);
    reply.messageId = first.messageId;
    EXPECT_FALSE(get_.get(reply, waitFor(200)));
    std::lock_guard lock(noticeLock);
    EXPECT_EQ(notices, QStringList {QStringLiteral("Dropped a reply to an earlier request")});
}

TEST_F(QueueManagerTest, EachConnectionReadsItsOwnReplyNode)
{
    startServer();
    openLink();
    QueueManager other;
    ASSERT_TRUE(connect(other));
    Queue otherPut, otherGet;
    openQueue(otherPut, other, kPutQueue, MQOO_OUTPUT);
    openQueue(otherGet, other, kReplyQueue, MQOO_INPUT_SHARED);
    EXPECT_NE(manager_.client()->replyAddress(), other.client()->replyAddress());
    EXPECT_TRUE(manager_.client()->replyAddress().startsWith(kReplyQueue + u'.'));

    Message mine = request(rightsRequest(kbtest::HqSim::kPassword));
    Message theirs = request(rightsRequest(kbtest::HqSim::kUpdaterPassword));
    ASSERT_TRUE(put_.put(mine));
    ASSERT_TRUE(otherPut.put(theirs));
    char buffer[64];
    Message reply = replyOf(theirs, buffer, sizeof buffer);
    ASSERT_TRUE(otherGet.get(reply, waitFor(20000)));
    EXPECT_EQ(QByteArray(buffer, qsizetype(reply.dataLength())), QByteArray("RIGHTSDL=1 UPLOADS=1"));
    reply = replyOf(mine, buffer, sizeof buffer);
    ASSERT_TRUE(get_.get(reply, waitFor(20000)));
    EXPECT_EQ(QByteArray(buffer, qsizetype(reply.dataLength())), QByteArray("RIGHTSDL=1 UPLOADS=0"));
}

TEST_F(QueueManagerTest, CancelEndsAWaitingGetAndTheBrokenLinkIsReported)
{
    startServer({QStringLiteral("--silent")});
    openLink();
    Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
    ASSERT_TRUE(put_.put(sent));

    // The get gives its link credit once it waits: the server's word of
    // that credit is the canceller's cue.
    const QString waiting = QStringLiteral("credit for 1 on ") + manager_.client()->replyAddress();
    QElapsedTimer clock;
    std::thread canceller([&] {
        const QDeadlineTimer deadline(60000);
        while (!hq_->output().contains(waiting) && !deadline.hasExpired())
            QThread::msleep(10);
        clock.start();
        manager_.cancel();
    });
    char buffer[16];
    Message reply = replyOf(sent, buffer, sizeof buffer);
    EXPECT_FALSE(get_.get(reply, waitFor(60000)));
    canceller.join();
    EXPECT_EQ(get_.reasonCode(), MQRC_CONNECTION_QUIESCING);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(hq_->output().contains(waiting)) << hq_->output().toStdString();
    // And a get after the cancel ends at once, as one made before it would.
    clock.restart();
    EXPECT_FALSE(get_.get(reply, waitFor(60000)));
    EXPECT_EQ(get_.reasonCode(), MQRC_CONNECTION_QUIESCING);
    EXPECT_LT(clock.elapsed(), 10000);

    // A get waiting on a link whose server has gone ends when the link sees
    // the close; a put after it fails at once.
    QueueManager other;
    ASSERT_TRUE(connect(other));
    Queue put2, get2;
    openQueue(put2, other, kPutQueue, MQOO_OUTPUT);
    openQueue(get2, other, kReplyQueue, MQOO_INPUT_SHARED);
    hq_->stop();
    EXPECT_FALSE(get2.get(reply, waitFor(60000)));
    EXPECT_EQ(get2.reasonCode(), MQRC_CONNECTION_BROKEN);
    Message lost = request(rightsRequest(kbtest::HqSim::kPassword));
    EXPECT_FALSE(put2.put(lost));
    EXPECT_EQ(put2.reasonCode(), MQRC_CONNECTION_BROKEN);
}

} // namespace

namespace {

TEST_F(QueueManagerTest, ABodyOfDataSectionsIsJoinedAndABodyOfAnotherKindIsRefusedAtOnce)
{
    // The simulator sends the text of each reply as it is asked: in data
    // sections of a few bytes each, as a list holding it, as its length.
    const struct {
        const char* body;
        const char* refusal; // the words of a refusal; none when taken
    } cases[] = {{"sections", nullptr}, {"list", "the body is a list"}, {"int", "the body is a number"}};
    for (const auto& c : cases) {
        startServer({QStringLiteral("--plain"), QStringLiteral("--body"), QString::fromLatin1(c.body)});
        channel_->setPlain(true);
        openLink();
        Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
        ASSERT_TRUE(put_.put(sent)) << c.body;
        char buffer[64];
        Message reply = replyOf(sent, buffer, sizeof buffer);
        QElapsedTimer clock;
        clock.start();
        const bool taken = get_.get(reply, waitFor(60000));
        if (c.refusal == nullptr) {
            ASSERT_TRUE(taken) << c.body << ": " << get_.reasonCode();
            EXPECT_EQ(QByteArray(buffer, qsizetype(reply.dataLength())), QByteArray("RIGHTSDL=1 UPLOADS=0"));
        } else {
            EXPECT_FALSE(taken) << c.body << ": " << reply.dataLength() << " bytes taken";
            EXPECT_EQ(get_.reasonCode(), MQRC_FORMAT_ERROR) << c.body;
            EXPECT_TRUE(manager_.failureText().startsWith(QLatin1String(c.refusal)))
                << manager_.failureText().toStdString();
            EXPECT_LT(clock.elapsed(), 10000) << c.body;
        }
        put_.close();
        get_.close();
        manager_.disconnect();
        hq_->stop();
    }
}

TEST_F(QueueManagerTest, AReplyCutShortOrWithNoBodyIsRefusedAsUnreadableAndTheLinkGoesOn)
{
    startPeer();
    openLink();
    const struct {
        const char* what;
        std::function<QByteArray(const QByteArray&)> reply;
        const char* refusal;
        size_t told; // the length the refusal tells
    } cases[] = {
        {"a data section that declares more than the reply holds",
            [](const QByteArray& id) {
                return sectionsBeforeBody(id) + section(0x75, char(0xb0), 100, "0123456789");
            },
            "the reply ends 90 bytes short", 100},
        {"a properties section that runs past the reply",
            [](const QByteArray& id) {
                // Its size, after the list's type byte, made larger than all
                // that follows it.
                QByteArray head = sectionsBeforeBody(id);
                const qsizetype properties = head.indexOf(QByteArray("\x00\x53\x73", 3));
                if (quint8(head[properties + 3]) == 0xc0)
                    head[properties + 4] = char(0xff);
                return head + section(0x75, char(0xb0), 4, "PONG");
            },
            "the reply ends", 0},
        {"a list larger than any reply",
            [](const QByteArray& id) {
                return sectionsBeforeBody(id)
                    + section(0x77, char(0xd0), 40000000, QByteArray("\0\0\0\x01\x40", 5));
            },
            "the body is a list", 40000000},
        {"no body", [](const QByteArray& id) { return sectionsBeforeBody(id); }, "the reply has no body", 0},
    };
    std::vector<char> buffer(64);
    for (const auto& c : cases) {
        peer_->replyWith(c.reply);
        Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
        ASSERT_TRUE(put_.put(sent)) << c.what;
        Message reply = replyOf(sent, buffer.data(), buffer.size());
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(get_.get(reply, waitFor(30000)))
            << c.what << ": " << reply.dataLength() << " bytes taken";
        EXPECT_EQ(get_.reasonCode(), MQRC_FORMAT_ERROR) << c.what;
        EXPECT_LT(clock.elapsed(), 10000) << c.what;
        EXPECT_TRUE(manager_.failureText().startsWith(QLatin1String(c.refusal)))
            << c.what << ": " << manager_.failureText().toStdString();
        if (c.told > 0) {
            EXPECT_EQ(reply.totalMessageLength(), c.told) << c.what;
        }
    }
    // Each was refused, and the next reply comes on the same link.
    peer_->replyWith({});
    Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
    ASSERT_TRUE(put_.put(sent));
    Message reply = replyOf(sent, buffer.data(), buffer.size());
    ASSERT_TRUE(get_.get(reply, waitFor(30000))) << get_.reasonCode();
    EXPECT_EQ(QByteArray(buffer.data(), qsizetype(reply.dataLength())), QByteArray("PONG"));
    EXPECT_EQ(peer_->outcomes().count(QStringLiteral("rejected")), qsizetype(std::size(cases)));
}

TEST_F(QueueManagerTest, ALinkOrSessionThePeerLetsGoFailsTheCallWaitingOnItAndTheNextLinkWorks)
{
    using Ending = kbtest::RawPeer::Ending;
    startPeer();
    openLink();
    std::vector<char> buffer(64);
    for (const Ending ending : {Ending::DetachLink, Ending::EndSession}) {
        for (const bool putting : {true, false}) {
            const std::string what = std::string(ending == Ending::DetachLink ? "detach" : "session end")
                + (putting ? " while a put waits" : " while a get waits");
            QElapsedTimer clock;
            clock.start();
            if (putting) {
                peer_->endAtNextPut(ending);
                Message lost = request(rightsRequest(kbtest::HqSim::kPassword));
                EXPECT_FALSE(put_.put(lost)) << what;
                EXPECT_EQ(put_.reasonCode(), MQRC_CONNECTION_BROKEN) << what;
            } else {
                peer_->endAtNextCredit(ending);
                Message reply;
                reply.useFullBuffer(buffer.data(), buffer.size());
                reply.messageId = "none";
                EXPECT_FALSE(get_.get(reply, waitFor(60000))) << what;
                EXPECT_EQ(get_.reasonCode(), MQRC_CONNECTION_BROKEN) << what;
            }
            // At once, well within the put's 30 s and the get's 60 s.
            EXPECT_LT(clock.elapsed(), 10000) << what;
            EXPECT_TRUE(manager_.failureText().contains(QLatin1String(kbtest::RawPeer::kCondition)))
                << what << ": " << manager_.failureText().toStdString();

            // The queues opened again are new links, on a new session
            // where the last one ended, and they work.
            put_.close();
            get_.close();
            openQueue(put_, manager_, kPutQueue, MQOO_OUTPUT);
            openQueue(get_, manager_, kReplyQueue, MQOO_INPUT_SHARED);
            Message sent = request(rightsRequest(kbtest::HqSim::kPassword));
            ASSERT_TRUE(put_.put(sent)) << what << ": " << put_.reasonCode();
            Message reply = replyOf(sent, buffer.data(), buffer.size());
            ASSERT_TRUE(get_.get(reply, waitFor(30000))) << what << ": " << get_.reasonCode();
            EXPECT_EQ(QByteArray(buffer.data(), qsizetype(reply.dataLength())), QByteArray("PONG")) << what;
        }
    }
}

TEST_F(QueueManagerTest, AReplyKeptBackOnOneLinkHoldsNoOtherBackAndEachIsSettledWhenTaken)
{
    // Two reply links on one connection; the peer sends each reply on a
    // link that has credit.
    startPeer();
    openLink();
    Queue other;
    openQueue(other, manager_, kReplyQueue, MQOO_INPUT_SHARED);
    Message first = request(rightsRequest(kbtest::HqSim::kPassword));
    ASSERT_TRUE(put_.put(first));
    char small[2];
    Message reply = replyOf(first, small, sizeof small);
    EXPECT_FALSE(get_.get(reply, waitFor(30000)));
    ASSERT_EQ(get_.reasonCode(), MQRC_TRUNCATED_MSG_FAILED);

    // The first link keeps its reply back; the second gives credit and
    // takes its own.
    Message second = request(rightsRequest(kbtest::HqSim::kUpdaterPassword));
    ASSERT_TRUE(put_.put(second));
    char buffer[64];
    reply = replyOf(second, buffer, sizeof buffer);
    ASSERT_TRUE(other.get(reply, waitFor(20000))) << other.reasonCode();
    EXPECT_EQ(QByteArray(buffer, qsizetype(reply.dataLength())), QByteArray("PONG"));
    reply = replyOf(first, buffer, sizeof buffer);
    ASSERT_TRUE(get_.get(reply, waitFor(20000))) << get_.reasonCode();
    EXPECT_EQ(QByteArray(buffer, qsizetype(reply.dataLength())), QByteArray("PONG"));

    // Each reply is accepted once, when it was taken.
    const QDeadlineTimer deadline(20000);
    while (peer_->outcomes().size() < 2 && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(peer_->outcomes(), QStringList({QStringLiteral("accepted"), QStringLiteral("accepted")}));
}

} // namespace
