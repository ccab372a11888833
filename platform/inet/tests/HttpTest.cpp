/*
 * Exercises the HTTP fetch against small servers on the loopback interface, in the same thread as
 * the call under test. That works because the fetch waits in an event loop, and the same loop runs
 * the servers' connection and read handlers. One server composes a correct reply from a status and
 * a body; the other sends raw bytes, so that a test can cut, stall or oversize a reply. A server
 * object has to exist before its address is asked for and outlive the fetch.
 */
#include "platform/inet/Http.h"
#include "platform/PeerLimits.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A one-page web server on 127.0.0.1: answers every GET with the given
// status and body, or never answers when `silent` is set.
class LocalServer {
public:
    LocalServer(int status, QByteArray body, bool silent = false)
    {
        // No port is given, so the system picks a free one and tests cannot collide over a fixed
        // number. serverPort() has a value only once this succeeds.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this, status, body, silent] {
            QTcpSocket* socket = server_.nextPendingConnection();
            // The socket is also the context object, so the handler is dropped with it. The
            // captured `this` means the server must stay where it is while a connection lives.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, status, body, silent] {
                request_ += socket->readAll();
                // A request may arrive in pieces; the blank line ends its headers, and a GET has
                // nothing after them. A silent server still collects the request but writes
                // nothing.
                if (silent || !request_.contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Closes only after the bytes already queued by write() have gone out, so the
                // reply stays whole.
                socket->disconnectFromHost();
            });
        });
    }
    QString url(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    const QByteArray& request() const { return request_; }

private:
    QTcpServer server_;
    // Grows over every read and connection and is not cleared, so a test uses one server for one
    // GET.
    QByteArray request_;
};

TEST(HttpGet, BodyDecodedFromWindows1252WithTheStatusApart)
{
    // The bytes 93, 94 and 80 are control characters in Latin-1 but quotes and the euro sign in
    // Windows-1252, so a Latin-1 decoding would fail here.
    LocalServer server(200, QByteArray("Caf\xE9 \x93quoted\x94 \x80 5"));
    const kb::HttpReply reply
        = kb::HttpGet(server.url(QStringLiteral("/cow?unit=QZX")), 5000, QStringLiteral("VB OpenUrl"));
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QString::fromUtf8("Café “quoted” € 5"));
    EXPECT_TRUE(server.request().startsWith("GET /cow?unit=QZX "));
    EXPECT_TRUE(server.request().contains("User-Agent: VB OpenUrl"));
    // Header names are case-insensitive, so the test does not depend on how the library spells
    // them.
    EXPECT_TRUE(server.request().toLower().contains("cache-control: no-cache"));
}

TEST(HttpGet, ErrorStatusKeepsItsBodyAndEmptyBodyIsEmpty)
{
    LocalServer missing(404, "not here");
    const kb::HttpReply notFound = kb::HttpGet(missing.url());
    EXPECT_FALSE(notFound.ok);
    EXPECT_EQ(notFound.status, 404);
    EXPECT_EQ(notFound.body, QStringLiteral("not here"));
    // Content-Length is 0 here: a complete reply with nothing in it, to be told apart from no
    // reply.
    LocalServer empty(200, "");
    const kb::HttpReply blank = kb::HttpGet(empty.url());
    EXPECT_TRUE(blank.ok);
    EXPECT_TRUE(blank.body.isEmpty());
}

TEST(HttpGet, ALongBodyComesBackWholeAndInOrder)
{
    QByteArray body;
    // Counting numbers make a lost, repeated or swapped piece visible, which a run of one letter
    // would not. The text is "0,1,2," and so on up to 35184, exactly 200000 bytes.
    for (int i = 0; body.size() < 200000; ++i)
        body += QByteArray::number(i) + ',';
    LocalServer server(200, body);
    EXPECT_EQ(kb::HttpGet(server.url()).body, QString::fromLatin1(body));
}

// A server that answers with `sent` (headers included) and closes the
// connection, whether the reply is whole or not.
class CutServer {
public:
    // Sends `sent` and closes the connection, or with `hold` keeps it open
    // and sends nothing more, as a server that stalls.
    explicit CutServer(QByteArray sent, bool hold = false)
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this, sent, hold] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, sent, hold] {
                socket->readAll();
                socket->write(sent);
                // Closing would tell the client that the reply is over; held open, the client sees
                // only silence and must end the wait itself.
                if (!hold)
                    socket->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

private:
    QTcpServer server_;
};

TEST(HttpGet, AChunkedReplyCutShortFailsWithoutWaitingOutTheTimeout)
{
    // The connection closes after the last chunk's size line: the body has
    // come, but not the end of the reply.
    const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    CutServer cut(head + "5\r\nAnn |\r\n0\r\n");
    QElapsedTimer waited;
    waited.start();
    const kb::HttpReply reply = kb::HttpGet(cut.url(), 6000);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.error, QStringLiteral("The web site's answer stopped before its end."));
    // Below the 6000 ms timeout, so waiting that out fails the test; the idle limit of a third,
    // 2000 ms, would still pass.
    EXPECT_LT(waited.elapsed(), 5000);
    // The same reply whole is read.
    CutServer whole(head + "5\r\nAnn |\r\n0\r\n\r\n");
    const kb::HttpReply read = kb::HttpGet(whole.url(), 6000);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.body, QStringLiteral("Ann |"));
}

TEST(HttpGet, AnAnswerLargerThanAnyRealPageIsRefusedAndTold)
{
    const QByteArray megabyte(1024 * 1024, 'x');
    QByteArray chunks;
    // The division rounds down, so `<=` adds the one megabyte that passes the cap: for 32 MB, i
    // runs from 0 to 32 and gives 33 chunks. Chunk sizes are written in hexadecimal, 100000 for a
    // megabyte.
    for (size_t i = 0; i <= kb::kMaxPeerReplyBytes / size_t(megabyte.size()); ++i)
        chunks += QByteArray::number(megabyte.size(), 16) + "\r\n" + megabyte + "\r\n";
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunks;
    QByteArray unannounced = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    for (size_t i = 0; i <= kb::kMaxPeerReplyBytes / size_t(megabyte.size()); ++i)
        unannounced += megabyte;
    // Sends one megabyte whatever length it announces, so the refusal has to come from the header
    // and not from counting bytes.
    const auto announcing = [&](qulonglong length) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n"
            + megabyte;
    };
    // Held open, the server sends no more after the cap is passed (or, for
    // one that announces its length, after its first megabyte): only a
    // refusal while the answer arrives ends these before the idle wait.
    const struct {
        const char* what;
        QByteArray sent;
        bool hold;
    } cases[] = {
        {"chunked, whole", chunked + "0\r\n\r\n", false},
        {"chunked, held open", chunked, true},
        {"no length, held open", unannounced, true},
        {"a length past the cap", announcing(qulonglong(kb::kMaxPeerReplyBytes) + 1), false},
        {"a gigabyte announced, held open", announcing(1024ull * 1024 * 1024), true},
    };
    for (const auto& c : cases) {
        CutServer server(c.sent, c.hold);
        QElapsedTimer waited;
        waited.start();
        // A third of 60000 ms is 20000 ms, so the 15000 ms bound below leaves time to move the
        // data and still tells a refusal from an idle wait.
        const kb::HttpReply reply = kb::HttpGet(server.url(), 60000);
        // Well before a stalled reply's idle wait (a third of the timeout).
        EXPECT_LT(waited.elapsed(), 15000) << c.what;
        EXPECT_FALSE(reply.ok) << c.what;
        EXPECT_TRUE(reply.body.isEmpty()) << c.what;
        // The wording matters for the announced length whose connection closes early: that reply
        // is also cut short, and the size must be the reason given.
        EXPECT_TRUE(reply.error.startsWith(QLatin1String("The web site's answer is larger than 32 MB")))
            << c.what << ": " << reply.error.toStdString();
    }
}

TEST(HttpGet, TimersKeepRunningAndASilentServerTimesOut)
{
    LocalServer server(200, "", true);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // At 10 ms a tick, a 300 ms wait has room for about 30; asking for more than 5 allows for a
    // busy machine, while a blocking wait would leave 0.
    timer.start(10);
    const kb::HttpReply reply = kb::HttpGet(server.url(), 300);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.error.isEmpty());
    EXPECT_GT(ticks, 5);
}

TEST(HttpGet, NoServerAndNonWebAddressesFailWithAMessage)
{
    // Listening and closing again yields a port that was just free, so the connection is refused
    // at once instead of timing out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    for (const QString& url : {refusedUrl, QStringLiteral("file:///etc/hostname"),
             QStringLiteral("ftp://127.0.0.1/"), QStringLiteral("not a url")}) {
        const kb::HttpReply reply = kb::HttpGet(url, 2000);
        EXPECT_FALSE(reply.ok) << url.toStdString();
        EXPECT_EQ(reply.status, 0);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_FALSE(reply.error.isEmpty());
    }
}

} // namespace
