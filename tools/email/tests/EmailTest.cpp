// The email program: what it hands to xdg-email, and what it refuses.
#include "tools/email/EmailCommand.h"

#include "testsupport/KbTest.h"

#include <QFile>
#include <QProcess>

namespace {

class EmailTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        log_ = path(QStringLiteral("Diagnostic.log"));
        write(log_, "log\n");
    }

    static void write(const QString& file, const QByteArray& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QString log_;
};

TEST_F(EmailTest, AttachesTheFileForOnePlainRecipient)
{
    QString error;
    const QString subject = QStringLiteral("Keelbook Diagnostic Log File from Gullwing Sound");
    EXPECT_EQ(kbemail::XdgEmailArguments(log_, QStringLiteral("help.desk@keelbook.test"), subject, error),
        (QStringList {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
            QStringLiteral("--attach"), log_, QStringLiteral("help.desk@keelbook.test")}));

    struct Case {
        const char* file;
        const char* recipient;
        const char* reason;
    };
    const Case refused[] = {
        {"missing.log", "desk@keelbook.test", "Cannot find the file"},
        {nullptr, "", "Not an e-mail address"},
        {nullptr, "desk", "Not an e-mail address"},
        {nullptr, "--attach=/etc/passwd@x.test", "Not an e-mail address"},
        {nullptr, "desk@keelbook.test?attach=/etc/passwd", "Not an e-mail address"},
        {nullptr, "mailto:desk@keelbook.test", "Not an e-mail address"},
        {nullptr, "desk@keelbook.test, other@x.test", "Not an e-mail address"},
        {nullptr, "desk@keelbook.test\nBcc: x@y.test", "Not an e-mail address"},
    };
    for (const Case& c : refused) {
        error.clear();
        const QString file = c.file ? path(QString::fromLatin1(c.file)) : log_;
        EXPECT_TRUE(
            kbemail::XdgEmailArguments(file, QString::fromLatin1(c.recipient), subject, error).isEmpty())
            << c.recipient;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.reason))) << error.toStdString();
    }
}

TEST_F(EmailTest, TheProgramRunsXdgEmailWithTheListAndRefusesBadCalls)
{
    // A stand-in for xdg-email on the PATH that records its arguments.
    const QString fakeBin = path(QStringLiteral("fakebin"));
    QDir().mkpath(fakeBin);
    const QString recorded = path(QStringLiteral("args.txt"));
    write(fakeBin + QStringLiteral("/xdg-email"),
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + recorded.toUtf8() + "'; done\n");
    QFile::setPermissions(fakeBin + QStringLiteral("/xdg-email"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    auto run = [&](const QStringList& arguments) {
        QProcess email;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), fakeBin + u':' + env.value(QStringLiteral("PATH")));
        email.setProcessEnvironment(env);
        email.start(kbtest::binDir() + QStringLiteral("/email"), arguments);
        EXPECT_TRUE(email.waitForFinished(30000));
        return email.exitCode();
    };

    EXPECT_EQ(run({log_, QStringLiteral("desk@keelbook.test"), QStringLiteral("Log from O'Hare & Sons")}), 0);
    QFile args(recorded);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()),
        QStringLiteral("--utf8\n--subject\nLog from O'Hare & Sons\n--attach\n") + log_
            + QStringLiteral("\ndesk@keelbook.test\n"));
    args.close();

    QFile::remove(recorded);
    EXPECT_EQ(run({log_, QStringLiteral("desk@keelbook.test")}), 2);
    EXPECT_EQ(
        run({path(QStringLiteral("none.log")), QStringLiteral("desk@keelbook.test"), QStringLiteral("s")}),
        1);
    EXPECT_FALSE(QFile::exists(recorded));
}

} // namespace
