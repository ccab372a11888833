// The simulator program: its web pages over HTTP, and its refusal to start
// on a malformed accounts file.

#include "platform/inet/Http.h"
#include "testsupport/HqSim.h"
#include "testsupport/KbTest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Simulator, WebPages)
{
    QTemporaryDir root;
    kbtest::HqSim hq(root.path());
    ASSERT_TRUE(hq.start()) << hq.error().toStdString();

    const kb::HttpReply cow = kb::HttpGet(hq.site() + QStringLiteral("/cgi-bin-nat/ajax/ajaxcow.cgi?74"), 5000);
    EXPECT_EQ(cow.status, 200);
    EXPECT_EQ(cow.body, QStringLiteral("COWDATE05/15/2027|"));
    EXPECT_EQ(kb::HttpGet(hq.site() + QStringLiteral("/cgi-bin-nat/ajax/ajaxcow.cgi?75"), 5000).body, QString());

    const kb::HttpReply request = kb::HttpGet(hq.site()
            + QStringLiteral("/roster/request.cgi?sqdno=0074&pwd=DLPASS&email=ann%40example.test&certno=B100001&submit=submit"),
        5000);
    EXPECT_EQ(request.status, 200);
    EXPECT_TRUE(request.body.contains(QLatin1String("received"))) << request.body.toStdString();
    kb::HttpGet(hq.site() + QStringLiteral("/roster/request.cgi?sqdno=0074&pwd=GUESS&certno=B100001&submit=submit"), 5000);
    QFile record(hq.folder() + QStringLiteral("/roster-requests.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString recorded = QString::fromUtf8(record.readAll());
    EXPECT_TRUE(recorded.contains(QLatin1String(
        "sqdno=0074 certno=B100001 email=ann@example.test submit=submit password accepted")))
        << recorded.toStdString();
    EXPECT_TRUE(recorded.contains(QLatin1String("wrong password")));
    EXPECT_FALSE(recorded.contains(QLatin1String("DLPASS")) || recorded.contains(QLatin1String("GUESS")));
    EXPECT_TRUE(kb::HttpGet(hq.site() + QStringLiteral("/roster/request.cgi"), 5000).body.contains(QLatin1String("<form")));

    const kb::HttpReply history = kb::HttpGet(hq.site()
            + QStringLiteral("/historian/submit.cgi?OrgNum=0042&Email=a%26b%40example.test&SubCert=E100001"
                             "&FileName=%2Fhome%2Fk518_Upload.txt&HistYear=2017&PassWord=p%26ss"),
        5000);
    EXPECT_EQ(history.status, 200);
    EXPECT_TRUE(history.body.contains(QLatin1String("unit 0042 for 2017 has been received"))) << history.body.toStdString();
    EXPECT_FALSE(history.body.contains(QLatin1String("p&ss")) || history.body.contains(QLatin1String("p%26ss")));
    EXPECT_EQ(kb::HttpGet(hq.site() + QStringLiteral("/historian/submit.cgi"), 5000).status, 400);

    for (const char* page : {"/Keelbook/update.htm", "/Keelbook/Keelbook_userhelp2/Usefuldocs.htm"})
        EXPECT_EQ(kb::HttpGet(hq.site() + QString::fromLatin1(page), 5000).status, 200) << page;
    EXPECT_EQ(kb::HttpGet(hq.site() + QStringLiteral("/nothing.htm"), 5000).status, 404);
}

TEST(Simulator, MalformedAccountsStopItNamingFileAndLine)
{
    QTemporaryDir root;
    QFile accounts(root.filePath(QStringLiteral("accounts.txt")));
    ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
    accounts.write("74,QZX,DLPASS,UPDATER8\n75,QZY,DLPASS\n");
    accounts.close();
    QProcess hqsim;
    hqsim.start(kbtest::binDir() + QStringLiteral("/hqsim"),
        {QStringLiteral("--folder"), root.path(), QStringLiteral("--ini"), kbtest::binDir() + QStringLiteral("/MQnames.ini"),
            QStringLiteral("--plain"), QStringLiteral("--amqp-port"), QStringLiteral("0"), QStringLiteral("--http-port"),
            QStringLiteral("0")});
    ASSERT_TRUE(hqsim.waitForFinished(20000));
    EXPECT_EQ(hqsim.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(hqsim.readAllStandardError());
    EXPECT_TRUE(error.contains(accounts.fileName() + QStringLiteral(" line 2: four fields expected")))
        << error.toStdString();
}

} // namespace
