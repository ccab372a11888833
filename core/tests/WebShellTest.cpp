#include "core/WebShell.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/tests/CoreDbFixture.h"
#include "platform/ui/MsgBox.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

using namespace kb;
using coretest::BoxRecorder;
using coretest::CoreDbTest;

namespace {

// Catches the mail addresses the program hands to the desktop.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(CoreDbTest, EmailTagListTakesUsableAddressesOnly)
{
    addMember({{"Last", "A"}, {"Tag", true}, {"Email", "ann@example.org"}});
    addMember({{"Last", "B"}, {"Tag", false}, {"Email", "bob@example.org"}});
    addMember({{"Last", "C"}, {"Tag", true}, {"Email", "no-dot@example"}});
    addMember({{"Last", "D"}, {"Tag", true}});
    addMember({{"Last", "E"}, {"Tag", true}, {"Email", "eve@example.org"}, {"EmailOK", "10"}});
    addMember({{"Last", "F"}, {"Tag", true}, {"Email", "fay@example.org"}, {"EmailOK", "5"}});
    addMember({{"Last", "G"}, {"Tag", true}, {"Email", "x@y.org?bcc=all@list.org"}});
    addMember({{"Last", "H"}, {"Tag", true}, {"Email", "h&i@example.org"}});
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last"));
    MailCatcher mail;
    {
        BoxRecorder boxes(vbNo);
        EmailTagList();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(
            boxes.boxes()[0].text, QStringLiteral("HQ reports that fay@example.org is bad.\nUse it anyway?"));
    }
    EXPECT_TRUE(gRS->EOF_());
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("ann@example.org; eve@example.org; h&i@example.org"));
    ASSERT_EQ(mail.urls.size(), 1);
    const QString sent = mail.urls[0].toString(QUrl::FullyEncoded);
    EXPECT_TRUE(sent.contains(QStringLiteral("h%26i@example.org"))) << sent.toStdString();
    EXPECT_FALSE(sent.contains(QStringLiteral("bcc"))) << sent.toStdString();
}

TEST_F(CoreDbTest, EmailTagListWithoutAddressesSaysSo)
{
    addMember({{"Last", "A"}, {"Tag", true}});
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    BoxRecorder boxes;
    EmailTagList();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("No valid email addresses found in tag list"));
}

TEST_F(CoreDbTest, ViewMQLogCutsTheLogByDateKeepingTheNewestLine)
{
    gMQLogPath = dataFolder() + QStringLiteral("postlinedll.log");
    writeFile(gMQLogPath, QByteArray(99, 'x'));
    {
        BoxRecorder boxes;
        ViewMQLog(false);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("No MQ data to view"));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("MQ Logging"));
    }
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("MQlog.txt")));

    QByteArray log;
    for (int i = 0; i < 2000; ++i)
        log += "12/25/24 10:00:00 entry " + QByteArray::number(i).rightJustified(5, '0') + " connect ok";
    log += "12/25/24 newest";
    writeFile(gMQLogPath, log);
    ViewMQLog(false);
    const QList<QByteArray> lines = readFile(dataFolder() + QStringLiteral("MQlog.txt")).split('\n');
    ASSERT_EQ(lines.size(), 2002);
    EXPECT_EQ(lines[0], "12/25/24 10:00:00 entry 00000 connect ok\r");
    EXPECT_EQ(lines[2000], "12/25/24 newest\r");
}

TEST_F(CoreDbTest, RunHelperWaitReadsTheAnswerAndGivesUp)
{
    gHelperResult = dataFolder() + QStringLiteral("DataFlag.dqf");
    gSealboxPath = path(QStringLiteral("Sealbox3"));
    writeFile(gSealboxPath, "#!/bin/sh\nprintf 'Y done' > '" + gHelperResult.toUtf8() + "'\n");
    QFile::setPermissions(
        gSealboxPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    gAbortWait = true;
    EXPECT_TRUE(RunHelperWait(path(QStringLiteral("dir.mdb")), QStringLiteral("key")));
    EXPECT_FALSE(QFile::exists(gHelperResult));

    writeFile(gSealboxPath, "#!/bin/sh\nexit 0\n");
    QString reason;
    EXPECT_FALSE(RunHelperWait(path(QStringLiteral("dir.mdb")), {}, &reason));
    EXPECT_EQ(reason, QStringLiteral("The program ended without answering"));
}

#include "WebShellTest.moc"
