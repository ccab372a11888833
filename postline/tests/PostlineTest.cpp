// libpostline.so loaded by name, as the main program loads it, against the
// headquarters simulator: the link, requests and replies, the waits, the
// failures and their words, MQnames.ini, quiet mode, the log, Disconnect
// and unloading.

#include "platform/PeerLimits.h"
#include "postline/tests/PostlineFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using posttest::BoxWatcher;
using posttest::PostlineTest;

const QString kUnableToCommunicate = QStringLiteral("Unable to communicate with headquarters.");

void pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

TEST_F(PostlineTest, LinkVerifiedRequestsAndRepliesByteForByte)
{
    start();
    ASSERT_EQ(connect(), 1);
    EXPECT_EQ(w.reason, 0);

    ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kPassword)), 1);
    const QByteArray rights = reply();
    EXPECT_EQ(rights, QByteArray("RIGHTSDL=1 UPLOADS=0"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(w.reply), qsizetype(w.length)), rights);

    ASSERT_EQ(send(downloadRequest("5002KORVMQ")), 1);
    QFile roster(hq->folder() + QStringLiteral("/0074/roster.dat"));
    ASSERT_TRUE(roster.open(QIODevice::ReadOnly));
    EXPECT_EQ(reply(), roster.readAll());
    ASSERT_EQ(send(QByteArray("NOT A REQUEST") + '\0'), 1);
    EXPECT_EQ(reply(), QByteArray("9"));

    // Connect on a link that is up says so at once.
    w.linkStatus = 0;
    EXPECT_EQ(x.Connect(&w.linkStatus, 0), 1);
    EXPECT_EQ(read(w.linkStatus), 1);
    ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kUpdaterPassword)), 1);
    EXPECT_EQ(reply(), QByteArray("RIGHTSDL=1 UPLOADS=1"));

    EXPECT_EQ(x.Disconnect(), 1);
    EXPECT_EQ(x.Send(&w.length, &w.ecb, "x", &w.reply, &w.wait), 0);
    EXPECT_EQ(read(w.ecb), -10);
    EXPECT_EQ(w.reason, -10);
    EXPECT_EQ(w.length, 0u);
    EXPECT_EQ(w.reply, nullptr);
    EXPECT_EQ(x.Disconnect(), 1);
    EXPECT_EQ(x.Connections(), 0);
    EXPECT_EQ(x.TryAutoDial(), 0);
}

TEST_F(PostlineTest, LongReplyReadAfterOneEnlargement)
{
    QByteArray roster;
    for (int i = 0; roster.size() <= 40000; ++i)
        roster += QStringLiteral("\"B%1\",Sailor,Ann,,S,05,0074\r\n").arg(100000 + i).toLatin1();
    hq->writeDownload(QStringLiteral("roster.dat"), roster);
    start();
    x.SetLogging(1);
    ASSERT_EQ(connect(), 1);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(send(downloadRequest("5002KORVMQ")), 1);
        EXPECT_EQ(reply(), roster);
    }
    EXPECT_EQ(logTexts().count(QStringLiteral("MQ thread Get - ReasonCode 2080 - expanding buffer")), 1);
}

TEST_F(PostlineTest, AReplyLargerThanAnyRealOneIsRefusedAndTold)
{
    // Every reply, the verification's too, is padded one byte past the
    // limit. Refused at its first frame, the reply is told at once; the
    // wait for it is 30 s, not the fixture's 1.2, for a machine whose every
    // core is busy. In the clear, as the TLS handshake would take most of
    // the time there.
    qputenv("KEELBOOK_MQ_WAIT_SCALE", "0.5");
    start({QStringLiteral("--plain"), QStringLiteral("--pad"), QString::number(qulonglong(kb::kMaxPeerReplyBytes) + 1)});
    hq->writeIni(hq->iniText({QStringLiteral("Encryption=None")}));
    x.SetLogging(1);
    EXPECT_EQ(connect(), -3);
    EXPECT_EQ(w.reason, 2080);
    const QStringList texts = logTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Reply of %1 bytes refused: larger than any reply headquarters sends")
                                   .arg(qulonglong(kb::kMaxPeerReplyBytes) + 1)))
        << texts.join(u'\n').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("MQ thread Get - ReasonCode 2080 - expanding buffer")));
}

TEST_F(PostlineTest, AReplyOfDataSectionsIsJoinedAndOneThatIsNoReplyIsRefusedAndTold)
{
    // Every reply, the verification's too, is sent as the switch says.
    const struct {
        const char* body;
        int32_t link; // the link status
        const char* told; // what the log tells of a refusal
    } cases[] = {{"sections", 1, nullptr}, {"list", -4, "the body is a list, not bytes or text"},
        {"int", -4, "the body is a number, not bytes or text"}};
    for (const auto& c : cases) {
        start({QStringLiteral("--body"), QString::fromLatin1(c.body)});
        x.SetLogging(1);
        EXPECT_EQ(connect(), c.link) << c.body;
        if (c.told == nullptr) {
            ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kPassword)), 1);
            EXPECT_EQ(reply(), QByteArray("RIGHTSDL=1 UPLOADS=0"));
            EXPECT_EQ(x.Disconnect(), 1);
        } else {
            EXPECT_EQ(w.reason, 2110) << c.body;
            const QStringList texts
                = logTexts().filter(QStringLiteral("refused as unreadable: ") + QLatin1String(c.told));
            EXPECT_EQ(texts.size(), 1) << logTexts().join(u'\n').toStdString();
        }
        unload();
        hq->stop();
        QFile::remove(dataFolder() + QStringLiteral("postlinedll.log"));
    }
}

TEST_F(PostlineTest, WaitIsClampedAndNoReplyEndsTheLink)
{
    // At the fixture's scale a wait of 60 s lasts 1.2 s and one of 600 s
    // 12 s; every reply but the verification's comes after 2 s.
    start({QStringLiteral("--late"), QStringLiteral("2000")});
    const struct {
        int32_t wait;
        int32_t ecb;
    } cases[] = {{600, 1}, {30, -4}, {900, -4}};
    for (const auto& c : cases) {
        ASSERT_EQ(connect(), 1) << c.wait;
        w.wait = c.wait;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(send(rightsRequest(kbtest::HqSim::kPassword)), c.ecb) << c.wait;
        if (c.ecb < 0) {
            EXPECT_GE(clock.elapsed(), 1150) << c.wait;
            EXPECT_EQ(w.reason, 2033);
            EXPECT_EQ(w.length, 0u);
            EXPECT_EQ(w.reply, nullptr);
            // The failed request ended the link: the next one is refused.
            EXPECT_EQ(x.Send(&w.length, &w.ecb, "x", &w.reply, &w.wait), 0);
            EXPECT_EQ(read(w.ecb), -10);
            EXPECT_EQ(w.reason, -10);
        }
    }
}

TEST_F(PostlineTest, VerificationReplyMustBeginWithTheResponse)
{
    const struct {
        QStringList switches;
        int32_t linkStatus;
    } cases[] = {{{QStringLiteral("--wrong")}, -5}, {{QStringLiteral("--pad"), QStringLiteral("40000")}, 1}};
    for (const auto& c : cases) {
        start(c.switches);
        x.SetLogging(1);
        EXPECT_EQ(connect(), c.linkStatus) << c.switches.join(u' ').toStdString();
        // The log names the failed verification, once, for the wrong reply.
        EXPECT_EQ(logTexts().count(QStringLiteral("Verification message failed - Posting caller")), 1);
        unload();
        hq->stop();
    }
}

TEST_F(PostlineTest, RefusedConnectionIsRetriedOnceAfterTheMessage)
{
    start({QStringLiteral("--refuse")});
    BoxWatcher boxes;
    x.SetLogging(1);
    EXPECT_EQ(connect(), -1);
    EXPECT_EQ(w.reason, 2059);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(kUnableToCommunicate));
    const QStringList texts = logTexts();
    EXPECT_EQ(texts.count(QStringLiteral("Liaison thread starting MQ thread")), 2);
    // No verification message was sent: the log says what failed instead.
    EXPECT_FALSE(texts.contains(QStringLiteral("Verification message failed - Posting caller")));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Link to the queue manager not built, reason 2059; no verification message sent - Posting caller")))
        << texts.join(u'\n').toStdString();
    EXPECT_TRUE(hq->awaitOutput(QStringLiteral("connection refused"), 2));
    EXPECT_EQ(hq->output().count(QStringLiteral("connection refused")), 2);
}

TEST_F(PostlineTest, HostThatNeverSpeaksIsNotAvailableAfterAMinute)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    qputenv("KEELBOOK_MQ_CONNECT_SCALE", "0.02");
    start();
    hq->writeIni(hq->iniText({QStringLiteral("ConnectionName=127.0.0.1(%1)").arg(silent.serverPort())}));
    BoxWatcher boxes;
    x.SetLogging(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(connect(), -1);
    EXPECT_GE(clock.elapsed(), 2 * 1150);
    EXPECT_EQ(w.reason, 2059);
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("MQ thread - the server did not answer within 1200 ms")));
}

TEST_F(PostlineTest, UntrustedCertificateIsRefusedAndTheLogSaysWhy)
{
    start();
    hq->writeIni(hq->iniText({QStringLiteral("CAFile=") + hq->otherCaFile()}));
    BoxWatcher boxes;
    x.SetLogging(1);
    EXPECT_EQ(connect(), -1);
    EXPECT_EQ(w.reason, 2059);
    const QStringList why = logTexts().filter(QRegularExpression(QStringLiteral("^MQ thread - .*certificate")));
    EXPECT_EQ(why.size(), 2) << logTexts().join(u'\n').toStdString();
}

TEST_F(PostlineTest, BrokenLinkEndsTheThread)
{
    start();
    ASSERT_EQ(connect(), 1);
    hq->stop();
    pump(200);
    EXPECT_LT(send(rightsRequest(kbtest::HqSim::kPassword)), 0);
    EXPECT_EQ(w.reason, 2009);
    EXPECT_EQ(x.Send(&w.length, &w.ecb, "x", &w.reply, &w.wait), 0);
    EXPECT_EQ(read(w.ecb), -10);
}

TEST_F(PostlineTest, MQnamesRules)
{
    start();
    const QString good = hq->iniText();
    auto without = [&](const QString& key) {
        QStringList lines = good.split(u'\n');
        lines.removeIf([&](const QString& line) { return line.startsWith(key + u'='); });
        return lines.join(u'\n');
    };
    const struct {
        const char* what;
        QString text;
        int32_t valid;
    } cases[] = {
        {"as shipped", good, 1},
        {"no Mode section", QString(good).replace(QStringLiteral("[Mode]"), QStringLiteral("[Other]")), 0},
        {"no ProcessMode", without(QStringLiteral("ProcessMode")), 0},
        {"ProcessMode beginning with ?", QString(good).replace(QStringLiteral("ProcessMode=Demo"), QStringLiteral("ProcessMode=?Demo")), 0},
        {"no GetQueue", without(QStringLiteral("GetQueue")), 0},
        {"one-character ChannelName", hq->iniText({QStringLiteral("ChannelName=X")}), 0},
        {"empty ChannelName", hq->iniText({QStringLiteral("ChannelName=")}), 1},
        {"no VerificationMsg", without(QStringLiteral("VerificationMsg")), 0},
        {"VerificationMsg beginning with ?", hq->iniText({QStringLiteral("VerificationMsg=?PING")}), 0},
        {"no VerificationResponse", without(QStringLiteral("VerificationResponse")), 0},
        {"MaxWaitSeconds of letters", hq->iniText({QStringLiteral("MaxWaitSeconds=soon")}), 1},
    };
    x.SetQuietMode(&w.reason);
    for (const auto& c : cases) {
        hq->writeIni(c.text);
        w.reason = 0;
        EXPECT_EQ(x.VerifyMQ(), c.valid) << c.what;
        EXPECT_EQ(w.reason, c.valid ? 0 : -9) << c.what;
    }
    QFile::remove(hq->iniPath());
    EXPECT_EQ(x.VerifyMQ(), 0);
    EXPECT_EQ(w.reason, -9);

    // Two sections: ProcessMode chooses the names at the next verification.
    const QString two = good + QStringLiteral("[Elsewhere]\n")
        + good.section(QStringLiteral("[Demo]"), 1).replace(QStringLiteral("QueueMgr=KORVHQ.QM"), QStringLiteral("QueueMgr=OTHER.QM"));
    hq->writeIni(QString(two).replace(QStringLiteral("ProcessMode=Demo"), QStringLiteral("ProcessMode=Elsewhere")));
    ASSERT_EQ(x.VerifyMQ(), 1);
    EXPECT_EQ(connect(), -1);
    EXPECT_EQ(w.reason, 2058);
    hq->writeIni(two);
    ASSERT_EQ(x.VerifyMQ(), 1);
    EXPECT_EQ(connect(), 1);
}

TEST_F(PostlineTest, QuietModeOffShowsTheBoxesInstead)
{
    start();
    hq->writeIni(hq->iniText({QStringLiteral("QueueMgr=OTHER.QM")}));
    BoxWatcher boxes;
    x.SetQuietMode(&w.reason);
    x.SetQuietMode(nullptr);
    EXPECT_EQ(x.Connect(&w.linkStatus, 1), 1);
    EXPECT_EQ(waitFor(w.linkStatus), -1);
    const QDeadlineTimer deadline(5000);
    while (boxes.texts.isEmpty() && !deadline.hasExpired())
        pump(20);
    EXPECT_EQ(boxes.texts, QStringList {QStringLiteral("Connection to queue mgr (OTHER.QM) failed reason: 2058")});
    EXPECT_EQ(w.reason, 0);

    QFile::remove(hq->iniPath());
    EXPECT_EQ(x.VerifyMQ(), 0);
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("Ini file is missing or invalid"));
    x.SetQuietMode(&w.reason);
    EXPECT_EQ(x.VerifyMQ(), 0);
    EXPECT_EQ(w.reason, -9);
    EXPECT_EQ(boxes.texts.size(), 2);
}

TEST_F(PostlineTest, LogLinesOfAnExchange)
{
    start();
    EXPECT_EQ(x.WriteLog("before"), 0);
    x.SetLogging(0);
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("postlinedll.log")));
    x.SetLogging(1);
    x.SetLogging(-1);
    ASSERT_EQ(connect(), 1);
    ASSERT_EQ(send(rightsRequest(kbtest::HqSim::kUpdaterPassword)), 1);
    EXPECT_EQ(x.Disconnect(), 1);
    const QDeadlineTimer deadline(5000);
    while (!logTexts().contains(QStringLiteral("Liaison thread exiting")) && !deadline.hasExpired())
        pump(20);
    EXPECT_EQ(x.WriteLog("from the caller"), 1);
    x.SetLogging(0);

    QStringList texts = logTexts();
    static const QRegularExpression sendLine(QStringLiteral(
        "^Send\\(\\) Length-> = 0x[0-9a-f]+,send length= (\\d+), ECB->= 0x[0-9a-f]+, Buffer-> = 0x[0-9a-f]+, Timeout (\\d+)$"));
    QStringList sends;
    for (QString& text : texts) {
        const QRegularExpressionMatch m = sendLine.match(text);
        if (m.hasMatch()) {
            sends << m.captured(1) + u' ' + m.captured(2);
            text = QStringLiteral("Send() Length-> ...");
        }
    }
    EXPECT_EQ(sends, (QStringList {QStringLiteral("15 60"), QStringLiteral("23 180")}));
    const QStringList expected {
        QStringLiteral("Logging Started"),
        QStringLiteral("Logging Started"),
        QStringLiteral("Connect() entered, option: Always hangup"),
        QStringLiteral("MQ Installation verified"),
        QStringLiteral("Connect() Starting liaison thread and returning TRUE"),
        QStringLiteral("Liaison thread active"),
        QStringLiteral("Liaison thread starting MQ thread"),
        QStringLiteral("MQ Thread active"),
        QStringLiteral("MQ thread - Channel set"),
        QStringLiteral("MQ thread - Connected to queue manager"),
        QStringLiteral("MQ thread - starting message loop"),
        QStringLiteral("Liaison thread - MQ connected, sending verification message"),
        QStringLiteral("Send() Entered"),
        QStringLiteral("Send() Length-> ..."),
        QStringLiteral("Send Message: KEELBOOK VERIFY"),
        QStringLiteral("Send() - Awakening MQ thread and exiting"),
        QStringLiteral("MQ thread - Putting"),
        QStringLiteral("MQ thread - Getting"),
        QStringLiteral("MQ Thread - Get normal response, 13 bytes received"),
        QStringLiteral("First 13 bytes: KORV HQ READY"),
        QStringLiteral("Liaison thread - Verification message OK - Posting caller"),
        QStringLiteral("Send() Entered"),
        QStringLiteral("Send() Length-> ..."),
        QStringLiteral("Send Message: 5001KORVMQ0074 (23 bytes)"),
        QStringLiteral("Send() - Awakening MQ thread and exiting"),
        QStringLiteral("MQ thread - Putting"),
        QStringLiteral("MQ thread - Getting"),
        QStringLiteral("MQ Thread - Get normal response, 20 bytes received"),
        QStringLiteral("First 20 bytes: RIGHTSDL=1 UPLOADS=1"),
        QStringLiteral("Disconnect() entered"),
        QStringLiteral("Disconnect() ending MQ thread"),
        QStringLiteral("Closing Put and Get Queues, disconnecting queue manager."),
        QStringLiteral("MQ thread exiting"),
        QStringLiteral("Liaison thread exiting"),
        QStringLiteral("from the caller"),
        QStringLiteral("Logging Ended"),
    };
    EXPECT_EQ(texts, expected) << texts.join(u'\n').toStdString();
    QFile log(dataFolder() + QStringLiteral("postlinedll.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains(kbtest::HqSim::kUpdaterPassword.toLatin1()));
    // It records roster lines: the user's alone.
    EXPECT_EQ(log.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(PostlineTest, AfterDisconnectTheWordsAreLeftAlone)
{
    // A server that stopped answering keeps the link's close waiting (5 s),
    // so Disconnect's own wait (0.18 s here) ends while the MQ thread is
    // still closing: from then on the caller's words are the caller's, and
    // a Send is refused rather than queued on a link that is going.
    start({QStringLiteral("--silent")});
    ASSERT_EQ(connect(), 1);
    hq->pause(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(x.Disconnect(), 1);
    EXPECT_LT(clock.elapsed(), 4000);
    w.ecb = 77;
    w.reason = 77;
    w.length = 77;
    pump(300);
    EXPECT_EQ(read(w.ecb), 77);
    EXPECT_EQ(w.reason, 77);
    EXPECT_EQ(w.length, 77u);
    const QByteArray request = rightsRequest(kbtest::HqSim::kPassword);
    w.wait = 60;
    w.length = uint32_t(request.size());
    EXPECT_EQ(x.Send(&w.length, &w.ecb, request.constData(), &w.reply, &w.wait), 0);
    hq->pause(false);
}

TEST_F(PostlineTest, UnloadingEndsAPendingRequest)
{
    start({QStringLiteral("--silent")});
    ASSERT_EQ(connect(), 1);
    w.wait = 600;
    const QByteArray request = rightsRequest(kbtest::HqSim::kPassword);
    w.length = uint32_t(request.size());
    ASSERT_EQ(x.Send(&w.length, &w.ecb, request.constData(), &w.reply, &w.wait), 1);
    pump(100);
    QElapsedTimer clock;
    clock.start();
    unload();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(read(w.ecb), 0);
}

TEST_F(PostlineTest, BadArgumentsAreRefused)
{
    start();
    EXPECT_EQ(x.Connect(nullptr, 0), 0);
    EXPECT_EQ(x.MoveToByteArray(nullptr), 0);
    EXPECT_EQ(x.WriteLog(nullptr), 0);
    EXPECT_EQ(x.Send(nullptr, &w.ecb, "x", &w.reply, &w.wait), 0);
    EXPECT_EQ(x.Send(&w.length, nullptr, "x", &w.reply, &w.wait), 0);
    uint8_t empty[1] = {0xFF};
    EXPECT_EQ(x.MoveToByteArray(empty), 1);
    EXPECT_EQ(empty[0], 0);
}

} // namespace
