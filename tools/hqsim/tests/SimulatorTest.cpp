// The simulator program: its web pages over HTTP, its refusal to start on a
// malformed accounts file, and what it says when it ends.

#include "platform/inet/Http.h"
#include "testsupport/HqSim.h"
#include "testsupport/KbTest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(Simulator, WebPages)
{
    QTemporaryDir root;
    kbtest::HqSim hq(root.path());
    ASSERT_TRUE(hq.start()) << hq.error().toStdString();

    // The number after the question mark picks the unit. Unit 74 has a change-of-watch date to
    // give; for 75 the body must be empty.
    const kb::HttpReply cow = kb::HttpGet(hq.site() + QStringLiteral("/cgi-bin-nat/ajax/ajaxcow.cgi?74"), 5000);
    EXPECT_EQ(cow.status, 200);
    EXPECT_EQ(cow.body, QStringLiteral("COWDATE05/15/2027|"));
    EXPECT_EQ(kb::HttpGet(hq.site() + QStringLiteral("/cgi-bin-nat/ajax/ajaxcow.cgi?75"), 5000).body, QString());

    const kb::HttpReply request = kb::HttpGet(hq.site()
            + QStringLiteral("/roster/request.cgi?sqdno=0074&pwd=DLPASS&email=ann%40example.test&certno=B100001&submit=submit"),
        5000);
    EXPECT_EQ(request.status, 200);
    EXPECT_TRUE(request.body.contains(QLatin1String("received"))) << request.body.toStdString();
    // The reply is not looked at; this request is made for the record, which must note the wrong
    // password.
    kb::HttpGet(hq.site() + QStringLiteral("/roster/request.cgi?sqdno=0074&pwd=GUESS&certno=B100001&submit=submit"), 5000);
    // Read only after both requests have been answered, so that one reading covers the accepted
    // and the refused one.
    QFile record(hq.folder() + QStringLiteral("/roster-requests.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString recorded = QString::fromUtf8(record.readAll());
    EXPECT_TRUE(recorded.contains(QLatin1String(
        "sqdno=0074 certno=B100001 email=ann@example.test submit=submit password accepted")))
        << recorded.toStdString();
    EXPECT_TRUE(recorded.contains(QLatin1String("wrong password")));
    // The record tells whether a password was right but must hold neither the right one nor the
    // guess, since it is a plain text file.
    EXPECT_FALSE(recorded.contains(QLatin1String("DLPASS")) || recorded.contains(QLatin1String("GUESS")));
    // Without any parameters the same address answers with the form to fill in.
    EXPECT_TRUE(kb::HttpGet(hq.site() + QStringLiteral("/roster/request.cgi"), 5000).body.contains(QLatin1String("<form")));

    // The organization's site takes a report only with its unit's updater
    // password.
    const QString submission = QStringLiteral("/historian/submit.cgi?OrgNum=%1&Email=a%26b%40example.test"
                                              "&SubCert=E100001&FileName=%2Fhome%2Fk518_Upload.txt&HistYear=2017"
                                              "&PassWord=%2");
    // The password is sent with two escaped spaces after it and must still be accepted, so blanks
    // at the end do not count in the comparison.
    const kb::HttpReply history
        = kb::HttpGet(hq.site() + submission.arg(QStringLiteral("0074"), QStringLiteral("UPDATER8%20%20")), 5000);
    EXPECT_EQ(history.status, 200);
    EXPECT_TRUE(history.body.contains(QLatin1String("unit 0074 for 2017 has been received"))) << history.body.toStdString();
    // Four refusals: a wrong password with an escaped ampersand in it, the unit's download
    // password in place of its updater password, an empty password, and unit 0074's updater
    // password used for unit 0042.
    for (const auto& [unit, password] : {std::pair {"0074", "p%26ss"}, {"0074", "DLPASS"}, {"0074", ""},
             {"0042", "UPDATER8"}}) {
        const kb::HttpReply refused
            = kb::HttpGet(hq.site() + submission.arg(QLatin1String(unit), QLatin1String(password)), 5000);
        EXPECT_EQ(refused.status, 403) << unit << " " << password;
        EXPECT_TRUE(refused.body.contains(QLatin1String("was not received"))) << refused.body.toStdString();
        // The refusal must not repeat the password, neither decoded nor as it was sent.
        EXPECT_FALSE(refused.body.contains(QLatin1String("p&ss")) || refused.body.contains(QLatin1String("p%26ss")));
    }
    // A submission without parameters is a malformed request, answered 400, and not a wrong
    // password, answered 403.
    EXPECT_EQ(kb::HttpGet(hq.site() + QStringLiteral("/historian/submit.cgi"), 5000).status, 400);

    for (const char* page : {"/Keelbook/update.htm", "/Keelbook/Keelbook_userhelp2/Usefuldocs.htm"})
        EXPECT_EQ(kb::HttpGet(hq.site() + QString::fromLatin1(page), 5000).status, 200) << page;
    EXPECT_EQ(kb::HttpGet(hq.site() + QStringLiteral("/nothing.htm"), 5000).status, 404);
}

TEST(Simulator, OutlivesTheThreadThatStartedItAndTellsHowItEnded)
{
    QTemporaryDir root;
    kbtest::HqSim hq(root.path());
    ASSERT_TRUE(hq.start()) << hq.error().toStdString(); // the folder and the MQnames.ini
    // This first simulator is needed only for the files it leaves behind; the one under test is
    // started by hand below on the same folder.
    hq.stop();
    const QString output = root.filePath(QStringLiteral("started.txt"));
    pid_t pid = 0;
    // Reads the whole output file anew at each call, and gives an empty string while the file does
    // not exist yet, so it can be polled from the start.
    auto printed = [&] {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    };
    // Both ports are passed as 0, which leaves the choice to the system, so the real port can only
    // be learned from what hqsim prints.
    const QRegularExpression webPort(QStringLiteral("HTTP port (\\d+)"));
    // Started by a thread that ends once hqsim is up, as a starter's worker
    // thread that ran one step of a longer run, the starter going on.
    std::thread([&] {
        const QByteArray program = (kbtest::binDir() + QStringLiteral("/hqsim")).toLocal8Bit();
        // argv points into these byte arrays, so the list must stay unchanged and alive until
        // posix_spawn has returned.
        QList<QByteArray> words {program, "--folder", hq.folder().toLocal8Bit(), "--ini", hq.iniPath().toLocal8Bit(),
            "--plain", "--amqp-port", "0", "--http-port", "0"};
        std::vector<char*> argv;
        for (QByteArray& w : words)
            argv.push_back(w.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to a file, not a pipe, so it can still be read after the starting
        // thread, and later hqsim itself, has ended.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.toLocal8Bit().constData(),
            O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        const QDeadlineTimer deadline(20000);
        // The thread waits until the port is printed, or 20 seconds at most, so that it ends with
        // hqsim running and not still starting.
        while (!webPort.match(printed()).hasMatch() && !deadline.hasExpired())
            QThread::msleep(100);
    }).join();
    ASSERT_GT(pid, 0);
    const QString site = QStringLiteral("http://127.0.0.1:%1/").arg(webPort.match(printed()).captured(1));
    // On Linux a signal on the parent's death is sent when the starting thread ends, even if its
    // process lives on. The pause gives such an ending time to happen before the request shows
    // whether hqsim still answers.
    QThread::msleep(1500);
    EXPECT_EQ(kb::HttpGet(site, 5000).status, 200) << printed().toStdString();

    kill(pid, SIGTERM);
    int status = 0;
    // Waiting for the process first makes sure that its last lines are in the file before they are
    // compared.
    waitpid(pid, &status, 0);
    // True only if hqsim ended by itself after handling the signal; a process killed by SIGTERM
    // would not count as exited.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(printed().endsWith(QLatin1String("hqsim: ending: signal 15 (Terminated)\nhqsim: ended\n")))
        << printed().toStdString();
}

TEST(Simulator, MalformedAccountsStopItNamingFileAndLine)
{
    QTemporaryDir root;
    QFile accounts(root.filePath(QStringLiteral("accounts.txt")));
    ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
    accounts.write("74,QZX,DLPASS,UPDATER8\n75,QZY,DLPASS\n");
    // Closing writes out the buffered text; hqsim could otherwise find the file empty.
    accounts.close();
    QProcess hqsim;
    hqsim.start(kbtest::binDir() + QStringLiteral("/hqsim"),
        {QStringLiteral("--folder"), root.path(), QStringLiteral("--ini"), kbtest::binDir() + QStringLiteral("/MQnames.ini"),
            QStringLiteral("--plain"), QStringLiteral("--amqp-port"), QStringLiteral("0"), QStringLiteral("--http-port"),
            QStringLiteral("0")});
    // False if hqsim is still running after 20 seconds, as it would be if it accepted the file and
    // began to serve.
    ASSERT_TRUE(hqsim.waitForFinished(20000));
    EXPECT_EQ(hqsim.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(hqsim.readAllStandardError());
    EXPECT_TRUE(error.contains(accounts.fileName() + QStringLiteral(" line 2: four fields expected")))
        << error.toStdString();
}

} // namespace
