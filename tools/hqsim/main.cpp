// hqsim: the headquarters simulator, for tests and demos. It answers on
// loopback as the organization's message-queue server and web site answer
// the system, from one headquarters folder (HqFolder.h), and makes such a
// folder from a unit database.
//
//   hqsim --folder DIR --ini MQnames.ini --cert FILE --key FILE [--plain]
//         [--amqp-port N] [--http-port N] [--refuse] [--silent] [--wrong]
//         [--late MS [--late-count N]] [--pad BYTES] [--rights-length BYTES]
//   hqsim --folder DIR --ini MQnames.ini --broker URL [--ca FILE] [...]
//   hqsim --export DATABASE FOLDER [--changes] [--hqref FILE]
//
// The queue manager, queue names and verification texts come from the
// MQnames.ini given; the AMQP port from its ConnectionName and the HTTP port
// from the installation's HQSite unless given. Port 0 takes a free port. The
// ports in use are printed as "hqsim: AMQP port N" and "hqsim: HTTP port N".
// With --broker hqsim runs no queue manager of its own: it answers the
// requests that reach the put queue of the broker at URL (amqp:// or
// amqps://, the broker's certificate checked against --ca), and its AMQP
// port is the broker's.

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
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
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
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // The simulator ends with whoever started it (a test that crashed, the
    // script that ran Keelbook), never left behind on its ports.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 0;
    QCoreApplication app(argc, argv);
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
        {QStringLiteral("amqp-port"), QStringLiteral("AMQP port (0: a free one)."), QStringLiteral("N")},
        {QStringLiteral("http-port"), QStringLiteral("HTTP port (0: a free one)."), QStringLiteral("N")},
        {QStringLiteral("refuse"), QStringLiteral("Refuse every connection.")},
        {QStringLiteral("silent"), QStringLiteral("Answer the verification message only.")},
        {QStringLiteral("wrong"), QStringLiteral("Answer the verification message wrongly.")},
        {QStringLiteral("late"), QStringLiteral("Answer requests this many ms late."), QStringLiteral("MS")},
        {QStringLiteral("late-count"), QStringLiteral("Answer only the first N requests late."), QStringLiteral("N")},
        {QStringLiteral("pad"), QStringLiteral("Pad replies with blanks to this many bytes."), QStringLiteral("BYTES")},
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
