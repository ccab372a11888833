/*
 * Builds the state an exchange needs and steps it by hand in place of the main window's timer.
 * SetUp puts the exchange globals at rest, startUnitWithHq starts the simulator and then the main
 * window, and runExchange calls the tick handlers until the progress window is gone. The word
 * gMQECB ties these together: zero means an answer is still awaited, so runExchange and settleLink
 * both poll it while they process events.
 */
#include "hqexchange/tests/ExchangeFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/MQrunning.h"
#include "hqexchange/OfficerTransfer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QTimer>

namespace exchangetest {

using namespace kb;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ExchangeTest::SetUp()
{
    ShellTest::SetUp();
    qputenv("KEELBOOK_MQ_WAIT_SCALE", "0.02");
    hq = std::make_unique<kbtest::HqSim>(path(QStringLiteral("site")));
    gExchangeRunning = false;
    gMQEnding = false;
    gMQState = mqInitialize;
    gMQLogging = false;
    K604UploadPending = false;
    ODUploadPending = false;
    gODUploadDone = false;
    gRosterBytes.clear();
    gModuleBytes.clear();
    gJobCodeBytes.clear();
    // Any nonzero value counts as answered, so a test that never starts a link does not make
    // settleLink wait its 30 seconds.
    gMQECB = kNoRequest;
}

void ExchangeTest::TearDown()
{
    settleLink();
    ReleasePostline();
    UnloadMQrunning();
    ShellTest::TearDown();
    // The simulator goes last, so it can still answer a request that settleLink is waiting for.
    hq.reset();
}

// Unloading the library runs its destructor, which joins the link threads
// while the loader's lock is held; a thread still building a link (an
// exchange abandoned while connecting) may need that lock, and both would
// wait for ever. So a link or request still under way is let finish first,
// and the library's own waits get their full length again.
void ExchangeTest::settleLink()
{
    qunsetenv("KEELBOOK_MQ_WAIT_SCALE");
    const QDeadlineTimer deadline(30000);
    while (ReadWord(gMQECB) == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

void ExchangeTest::startUnitWithHq(const QStringList& switches, int members)
{
    ASSERT_TRUE(hq->start(switches)) << hq->error().toStdString();
    for (const QString& name : {QStringLiteral("libpostline.so"), QStringLiteral("MQnames.ini")})
        ASSERT_TRUE(QFile::copy(hq->programFolder() + u'/' + name, programFolder() + u'/' + name));
    db = makeUnitDatabase(QStringLiteral("DBQZX.mdb"), QStringLiteral("Quayside"), kbtest::HqSim::kUnitCode,
        kbtest::HqSim::kUnit, 4, members);
    rememberPrimary(QStringLiteral("DBQZX.mdb"));
    start();
    ASSERT_TRUE(gMQReady);
    gUpdater = true;
    gUserID = QStringLiteral("C000001 ");
    gUserPW = kbtest::HqSim::kUpdaterPassword;
    SetMainMenus(window());
    // Comes last because the header is built from the credentials set above; a test that changes
    // them has to call it again.
    PrepareMQHeader();
}

void ExchangeTest::restartHq(const QStringList& switches)
{
    hq->stop();
    ASSERT_TRUE(hq->start(switches)) << hq->error().toStdString();
    const QString ini = programFolder() + QStringLiteral("/MQnames.ini");
    // QFile::copy does not overwrite, so the old file has to go first.
    QFile::remove(ini);
    ASSERT_TRUE(QFile::copy(hq->iniPath(), ini));
}

QStringList ExchangeTest::runExchange()
{
    QStringList states;
    // The test is the timer.
    window().Timer1->stop();
    // A finished exchange may need one more tick after its window closes. The limit of 100 ends a
    // run that makes no progress.
    for (int ticks = 0; ticks < 100 && (MQrunningInstance() != nullptr || gMQState == mqFinished); ++ticks) {
        // In these two states no answer is awaited, so the word is not looked at.
        if (gMQState != mqInitialize && gMQState != mqFinished) {
            const QDeadlineTimer deadline(20000);
            while (ReadWord(gMQECB) == 0 && !deadline.hasExpired()) {
                QCoreApplication::processEvents();
                QThread::msleep(2);
            }
        }
        Timer1_Timer(window());
        window().Timer1->stop();
        if (MQrunning* progress = MQrunningInstance()) {
            progress->Timer1_Timer();
            if (states.isEmpty() || states.last() != progress->Label1->text())
                states << progress->Label1->text();
        }
    }
    return states;
}

QList<QByteArray> ExchangeTest::storedUploads() const
{
    QList<QByteArray> uploads;
    // Unit 74 has its folder under the number padded to four digits.
    const QDir folder(hq->folder() + QStringLiteral("/0074/uploads"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            uploads << file.readAll();
    }
    return uploads;
}

} // namespace exchangetest
