// The exchange from the main window's menus through a real message broker
// (a private RabbitMQ node), hqsim answering there as headquarters: Download
// Roster and an officer upload end to end. Skipped where rabbitmq-server is
// not installed.
#include "hqexchange/tests/ExchangeFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "hqexchange/ImportRoster.h"
#include "core/ProgramPaths.h"
#include "hqexchange/ExchangeMenus.h"
#include "hqexchange/MQrunning.h"
#include "hqexchange/OfficerTransfer.h"
#include "testsupport/RabbitMq.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OfficerUpload.h"

#include <QAction>
#include <QFile>

using namespace kb;
using namespace exchangetest;

TEST_F(ExchangeTest, DownloadRosterAndAnOfficerUploadThroughABroker)
{
    QString why;
    kbtest::RabbitMq* broker = kbtest::RabbitMq::shared(&why);
    if (broker == nullptr)
        GTEST_SKIP() << why.toStdString();
    hq->useBroker(QStringLiteral("amqp://127.0.0.1:%1").arg(broker->amqpPort()),
        {QStringLiteral("ConnectionName=127.0.0.1(%1)").arg(broker->amqpsPort()),
            QStringLiteral("PutQueue=/queue/") + kbtest::RabbitMq::requestQueue(),
            QStringLiteral("GetQueue=/exchange/amq.direct/KORV.REPLY")});
    startUnitWithHq();
    const QByteArray roster = "\"B100001\",Sailor,Ann\r\n";
    hq->writeDownload(QStringLiteral("roster.dat"), roster);

    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::ImportRoster"), [&](QWidget* w) {
        auto* form = static_cast<ImportRoster*>(w);
        form->cmdImport_Click();
        EXPECT_EQ(form->Label4->text(), QStringLiteral("Roster Updates = 1"));
        form->cmdClose_Click();
    });
    window().mnuUpdate->trigger();
    EXPECT_EQ(runExchange(),
        QStringList({"Connecting", "User Rights", "DL Roster", "DL Modules", "DL Job Codes", "Finished"}));
    EXPECT_EQ(
        scalar(db, QStringLiteral("SELECT First FROM Members WHERE Cert = 'B100001'")).toString().trimmed(),
        QStringLiteral("Ann"));

    exec(db,
        QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                       "VALUES ('51701', '2026', '00000000', 'C000001', '1', True)"));
    script.msgBox(QStringLiteral("Upload Complete"));
    window().mnuExportOD->setEnabled(true);
    window().mnuExportOD->trigger();
    ASSERT_NE(MQrunningInstance(), nullptr);
    const QByteArray sent = readFile(gODUploadPath);
    runExchange();
    EXPECT_EQ(script.pending(), 0u);
    const QList<QByteArray> stored = storedUploads();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], sent.left(sent.size() - 1));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ODupload")).toInt(), 0);
    EXPECT_TRUE(hq->output().contains(QStringLiteral("5002KORVMQ unit 0074")));
}

// A broker that wants a login, with none named in MQnames.ini: the link
// asks in anonymously and is refused. The user learns that the broker wants
// a login and that MQnames.ini names none, not to enter a password in a
// window that has no box for it; the library's log says the link was not
// built, not that a verification message failed.
TEST_F(ExchangeTest, ABrokerThatRefusesAnAnonymousLoginIsToldAsWantingALogin)
{
    // Whom the node lets in changes: a node of its own.
    QString why;
    kbtest::RabbitMq* broker = kbtest::RabbitMq::own(&why);
    if (broker == nullptr)
        GTEST_SKIP() << why.toStdString();
    const QStringList lines {QStringLiteral("ConnectionName=127.0.0.1(%1)").arg(broker->amqpsPort()),
        QStringLiteral("PutQueue=/queue/KORV.REQUEST"), QStringLiteral("GetQueue=/exchange/amq.direct/KORV.REPLY")};
    hq->useBroker(QStringLiteral("amqp://127.0.0.1:%1").arg(broker->amqpPort()), lines);
    startUnitWithHq();
    ASSERT_TRUE(broker->letAnonymousIn(false));
    mnuHelpMQloggingED_Click(window());
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Link error: Connection failed\n The headquarters broker wants a login, and "
                                 "MQnames.ini in the program folder names none\n"));
    window().mnuUpdate->trigger();
    runExchange();
    broker->letAnonymousIn(true);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(MQrunningInstance(), nullptr);
    const QByteArray logged = readFile(gMQLogPath);
    EXPECT_FALSE(logged.contains("Verification message failed")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("Link to the queue manager not built, reason 2035")) << logged.toStdString();
}
