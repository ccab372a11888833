// hqsim: the headquarters simulator, for tests and demos. It answers on
// loopback as the organization's message-queue server and web site answer
// the system, from one headquarters folder (HqFolder.h), and makes such a
// folder from a unit database.
//
//   hqsim --folder DIR --ini MQnames.ini --cert FILE --key FILE [--plain]
//         [--amqp-port N] [--http-port N] [--refuse] [--silent] [--wrong]
//         [--late MS [--late-count N]] [--pad BYTES] [--rights-length BYTES]
//         [--body list|int|sections]
//   hqsim --folder DIR --ini MQnames.ini --broker URL [--ca FILE]
//         [--user NAME [--password-file FILE]] [...]
//   hqsim --export DATABASE FOLDER [--changes] [--hqref FILE]
//
// The queue manager, queue names and verification texts come from the
// MQnames.ini given; the AMQP port from its ConnectionName and the HTTP port
// from the installation's HQSite unless given. Port 0 takes a free port. The
// ports in use are printed as "hqsim: AMQP port N" and "hqsim: HTTP port N";
// a late reply as "late reply sent" once it is sent, the credit a client
// gives a node of the queue manager (a get waiting on it) as "credit for N
// on NODE", and each connection it took as "connection opened" and, once
// the client has gone, "connection closed".
// With --broker hqsim runs no queue manager of its own: it answers the
// requests that reach the put queue of the broker at URL (amqp:// or
// amqps://, the broker's certificate checked against --ca), and its AMQP
// port is the broker's. With --user it logs in with PLAIN; the password is
// the first line of --password-file or, without one, of standard input,
// never a word of the command line. It connects again when the broker
// comes back after a restart.
//
// Whatever ends it is said on its output as its last line: a signal, the
// end of the program that started it (which it ends with), a crash.

#include "platform/Installation.h"
#include "platform/mq/ConnectionName.h"
#include "platform/settings/ProfileFile.h"
#include "tools/hqsim/AmqpServer.h"
#include "tools/hqsim/BrokerResponder.h"
#include "tools/hqsim/Exchange.h"
#include "tools/hqsim/Export.h"
#include "tools/hqsim/HqFolder.h"
#include "tools/hqsim/Replies.h"
#include "tools/hqsim/WebSite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "hqsim: %s\n", qPrintable(text));
    return 2;
}

// A value of the section in use of MQnames.ini, with the trailing "@" of the
// verification texts removed as the library removes them.
QString mqName(const QString& ini, const QString& key)
{
    const QString mode = kb::GetPrivateProfileString(QStringLiteral("Mode"), QStringLiteral("ProcessMode"), {}, ini);
    QString value = kb::GetPrivateProfileString(mode, key, {}, ini);
    if (key.startsWith(QLatin1String("Verification")))
        while (value.endsWith(u'@'))
            value.chop(1);
    return value;
}

// The write end of the pipe on which a signal that ends hqsim is handed to
// the event loop, and the signals that do.
int gSignalPipe[2] = {-1, -1};
const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
const int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void onEndingSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!write(gSignalPipe[1], &number, 1);
}

// Says which signal, with what a signal handler may call, then dies of it.
void onCrash(int signal)
{
    char line[64] = "hqsim: ended by signal ";
    size_t length = std::strlen(line);
    if (signal >= 10)
        line[length++] = char('0' + signal / 10);
    line[length++] = char('0' + signal % 10);
    line[length++] = '\n';
    (void)!write(STDOUT_FILENO, line, length);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Every end of hqsim is told on its output: the ending signals end the
// event loop (and so the servers) in order, a crash is told as it happens,
// and a broken output pipe is no reason to die.
void tellEveryEnd(QCoreApplication& app)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe(gSignalPipe) == 0) {
        auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
            unsigned char signal = 0;
            if (read(gSignalPipe[0], &signal, 1) == 1)
                hqsim::say(QStringLiteral("ending: signal %1 (%2)").arg(signal).arg(QString::fromLocal8Bit(strsignal(signal))));
            app.exit(0);
        });
        for (const int signal : kEndingSignals)
            std::signal(signal, onEndingSignal);
    }
    for (const int signal : kCrashSignals)
        std::signal(signal, onCrash);
    std::set_terminate([] {
        hqsim::say(QStringLiteral("ended by an uncaught exception"));
        std::abort();
    });
}

// The simulator ends with the program that started it (a test that
// crashed, the script that ran Keelbook), never left behind on its ports.
// That program is watched, not the thread of it that started hqsim: a
// starter whose thread ends while it goes on keeps its simulator.
void endWithStarter(QCoreApplication& app, pid_t starter)
{
    auto* watch = new QTimer(&app);
    QObject::connect(watch, &QTimer::timeout, &app, [&app, starter] {
        if (getppid() == starter)
            return;
        hqsim::say(QStringLiteral("ending: the program that started it (pid %1) has ended").arg(starter));
        app.exit(0);
    });
    watch->start(1000);
}

// The broker password: the first line of the file, or of standard input.
std::optional<QString> brokerPassword(const QString& file)
{
    QFile source;
    if (file.isEmpty() ? !source.open(stdin, QIODevice::ReadOnly) : (source.setFileName(file), !source.open(QIODevice::ReadOnly)))
        return std::nullopt;
    const QByteArray line = source.readLine();
    if (line.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(line).remove(u'\n').remove(u'\r');
}

int exportFolder(const QCommandLineParser& args, const QCommandLineOption& changes, const QCommandLineOption& hqref)
{
    const QStringList positional = args.positionalArguments();
    if (positional.size() != 1)
        return fail(QStringLiteral("--export DATABASE FOLDER"));
    hqsim::ExportRequest request;
    request.database = args.value(QStringLiteral("export"));
    request.folder = positional.first();
    request.changes = args.isSet(changes);
    request.reference = args.isSet(hqref)
        ? args.value(hqref)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("hqref.mdb"));
    const hqsim::ExportResult result = hqsim::exportUnit(request);
    if (!result.ok)
        return fail(result.error);
    hqsim::say(QStringLiteral("unit %1 (%2): %3 roster lines written to %4")
            .arg(hqsim::unitText(result.unit), result.unitCode)
            .arg(result.rosterLines)
            .arg(request.folder));
    hqsim::say(QStringLiteral("user id %1, updater password %2, download password %3")
            .arg(result.userId, result.updaterPassword, result.password));
    return 0;
}

int serve(const QCommandLineParser& args)
{
    auto value = [&](const char* name) { return args.value(QString::fromLatin1(name)); };
    auto set = [&](const char* name) { return args.isSet(QString::fromLatin1(name)); };
    if (!set("folder") || !set("ini"))
        return fail(QStringLiteral("give --folder DIR and --ini MQnames.ini (see --help)"));
    const bool plain = set("plain");
    const bool broker = set("broker");
    if (!plain && !broker && (!set("cert") || !set("key")))
        return fail(QStringLiteral("give --cert FILE and --key FILE, --plain or --broker URL"));
    const hqsim::HqFolder folder(value("folder"));
    std::optional<hqsim::AccountsError> accountsError;
    folder.accounts(&accountsError);
    if (accountsError)
        return fail(accountsError->text);

    const QString ini = value("ini");
    hqsim::ExchangeOptions exchange;
    exchange.verificationMsg = mqName(ini, QStringLiteral("VerificationMsg")).toLatin1();
    exchange.verificationResponse = mqName(ini, QStringLiteral("VerificationResponse")).toLatin1();
    exchange.wrongVerification = set("wrong");
    exchange.padTo = value("pad").toInt();
    exchange.rightsLength = set("rights-length") ? value("rights-length").toInt() : -1;
    hqsim::ServerOptions server;
    server.certificateFile = value("cert");
    server.keyFile = value("key");
    server.plain = plain;
    server.queueManager = mqName(ini, QStringLiteral("QueueMgr"));
    server.putQueue = mqName(ini, QStringLiteral("PutQueue"));
    server.replyQueues = {mqName(ini, QStringLiteral("GetQueue")), mqName(ini, QStringLiteral("ResponseQueue"))};
    server.refuse = set("refuse");
    server.replies.silent = set("silent");
    server.replies.lateMs = value("late").toInt();
    server.replies.lateCount = set("late-count") ? value("late-count").toInt() : -1;
    server.replies.body = value("body");
    if (set("body") && !hqsim::kReplyBodies.contains(server.replies.body))
        return fail(
            QStringLiteral("--body is one of %1").arg(hqsim::kReplyBodies.join(QStringLiteral(", "))));
    if (set("body") && exchange.padTo > 0)
        return fail(QStringLiteral("--body and --pad do not go together"));
    if (server.queueManager.isEmpty() || server.putQueue.isEmpty())
        return fail(QStringLiteral("%1 names no queue manager or put queue").arg(ini));
    const kb::mq::HostPort address = kb::mq::parseConnectionName(
        mqName(ini, QStringLiteral("ConnectionName")), plain ? kb::mq::kAmqpPort : kb::mq::kAmqpsPort);
    server.port = set("amqp-port") ? value("amqp-port").toInt() : address.port;
    const int httpPort = set("http-port") ? value("http-port").toInt()
                                          : QUrl(kb::installSetting(QStringLiteral("HQSite"))).port(80);

    const hqsim::Exchange answers(folder, exchange);
    std::unique_ptr<hqsim::AmqpServer> amqp;
    std::unique_ptr<hqsim::BrokerResponder> responder;
    QString error;
    int amqpPort = 0;
    if (broker) {
        hqsim::BrokerOptions options;
        options.url = value("broker");
        options.caFile = value("ca");
        options.putQueue = server.putQueue;
        options.replies = server.replies;
        options.user = value("user");
        if (!options.user.isEmpty()) {
            const QUrl url(options.url);
            if (options.url.startsWith(QLatin1String("amqp:")) && url.host() != QLatin1String("localhost")
                && !QHostAddress(url.host()).isLoopback())
                return fail(QStringLiteral("a PLAIN login over amqp:// goes only to a loopback address: use amqps://"));
            const std::optional<QString> password = brokerPassword(value("password-file"));
            if (!password)
                return fail(set("password-file") ? QStringLiteral("cannot read the password from %1").arg(value("password-file"))
                                                 : QStringLiteral("give the password of %1 on standard input").arg(options.user));
            options.password = *password;
        }
        responder = std::make_unique<hqsim::BrokerResponder>(answers, options);
        if (!responder->start(error))
            return fail(QStringLiteral("the broker at %1 does not serve %2: %3").arg(options.url, options.putQueue, error));
        amqpPort = QUrl(options.url).port(options.url.startsWith(QLatin1String("amqps:")) ? kb::mq::kAmqpsPort
                                                                                               : kb::mq::kAmqpPort);
    } else {
        amqp = std::make_unique<hqsim::AmqpServer>(answers, server);
        amqpPort = amqp->start(error);
        if (amqpPort < 0)
            return fail(QStringLiteral("AMQP cannot listen on port %1: %2").arg(server.port).arg(error));
    }
    hqsim::WebSite web(folder);
    const int webPort = web.listen(server.host, httpPort);
    if (webPort < 0)
        return fail(QStringLiteral("HTTP cannot listen on port %1: %2").arg(httpPort).arg(web.errorString()));
    hqsim::say(QStringLiteral("AMQP port %1").arg(amqpPort));
    hqsim::say(QStringLiteral("HTTP port %1").arg(webPort));
    const int code = QCoreApplication::exec();
    if (amqp)
        amqp->stop();
    if (responder)
        responder->stop();
    hqsim::say(QStringLiteral("ended"));
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    const pid_t starter = getppid();
    QCoreApplication app(argc, argv);
    tellEveryEnd(app);
    endWithStarter(app, starter);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Headquarters simulator: message queue and web site on loopback"));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("folder"), QStringLiteral("The headquarters folder."), QStringLiteral("DIR")},
        {QStringLiteral("ini"), QStringLiteral("The MQnames.ini of the queue names."), QStringLiteral("FILE")},
        {QStringLiteral("cert"), QStringLiteral("The server's certificate (PEM)."), QStringLiteral("FILE")},
        {QStringLiteral("key"), QStringLiteral("The server's private key (PEM)."), QStringLiteral("FILE")},
        {QStringLiteral("plain"), QStringLiteral("Plain AMQP without TLS.")},
        {QStringLiteral("broker"), QStringLiteral("Answer the requests of the broker at this URL."),
            QStringLiteral("URL")},
        {QStringLiteral("ca"), QStringLiteral("With --broker: the certificates trusted for the broker (PEM)."),
            QStringLiteral("FILE")},
        {QStringLiteral("user"), QStringLiteral("With --broker: log in with PLAIN as this user."), QStringLiteral("NAME")},
        {QStringLiteral("password-file"),
            QStringLiteral("With --user: the file whose first line is the password (else standard input)."),
            QStringLiteral("FILE")},
        {QStringLiteral("amqp-port"), QStringLiteral("AMQP port (0: a free one)."), QStringLiteral("N")},
        {QStringLiteral("http-port"), QStringLiteral("HTTP port (0: a free one)."), QStringLiteral("N")},
        {QStringLiteral("refuse"), QStringLiteral("Refuse every connection.")},
        {QStringLiteral("silent"), QStringLiteral("Answer the verification message only.")},
        {QStringLiteral("wrong"), QStringLiteral("Answer the verification message wrongly.")},
        {QStringLiteral("late"), QStringLiteral("Answer requests this many ms late."), QStringLiteral("MS")},
        {QStringLiteral("late-count"), QStringLiteral("Answer only the first N requests late."), QStringLiteral("N")},
        {QStringLiteral("pad"), QStringLiteral("Pad replies with blanks to this many bytes."), QStringLiteral("BYTES")},
        {QStringLiteral("body"),
            QStringLiteral("Send each reply's body as a list holding its text, its length as an int, "
                           "or its text in several data sections (through a broker: whole)."),
            QStringLiteral("list|int|sections")},
        {QStringLiteral("rights-length"), QStringLiteral("Cut the user-rights reply to this many bytes."),
            QStringLiteral("BYTES")},
    });
    const QCommandLineOption exportOption(QStringLiteral("export"),
        QStringLiteral("Write a headquarters folder from a unit database."), QStringLiteral("DATABASE"));
    const QCommandLineOption changes(
        QStringLiteral("changes"), QStringLiteral("With --export: change, add and leave out some members."));
    const QCommandLineOption hqref(
        QStringLiteral("hqref"), QStringLiteral("With --export: the reference database."), QStringLiteral("FILE"));
    args.addOption(exportOption);
    args.addOption(changes);
    args.addOption(hqref);
    args.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("With --export: the folder to write."));
    args.process(app);
    return args.isSet(exportOption) ? exportFolder(args, changes, hqref) : serve(args);
}
