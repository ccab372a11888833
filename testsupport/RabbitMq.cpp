#include "testsupport/RabbitMq.h"

#include "testsupport/Children.h"
#include "testsupport/HqSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kbtest {

namespace {

// The broker's own start script (the one in /usr/sbin changes user first).
const char* const kScript = "/usr/lib/rabbitmq/bin/rabbitmq-server";
// Speaks to the node as one more node of its cluster, without an Erlang
// machine of its own (Erlang's base package, which the broker needs).
const char* const kCall = "/usr/lib/erlang/bin/erl_call";

int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Where a run's node keeps its ports, login and pids, and why there is none.
QString statePath(const QString& root)
{
    return root + QStringLiteral("/node.state");
}

QString skippedPath(const QString& root)
{
    return root + QStringLiteral("/skipped");
}

struct SharedNode {
    QTemporaryDir dir;
    std::unique_ptr<RabbitMq> node;
    QString why;
};

} // namespace

QString RabbitMq::program()
{
    return QFileInfo(QString::fromLatin1(kScript)).isExecutable() ? QString::fromLatin1(kScript) : QString();
}

RabbitMq* RabbitMq::shared(QString* why)
{
    const QString root = qEnvironmentVariable("KEELBOOK_TEST_BROKER");
    if (root.isEmpty())
        return own(why);
    static QString missing;
    static const std::unique_ptr<RabbitMq> run = saved(root, &missing);
    if (why != nullptr)
        *why = missing;
    return run.get();
}

QString RabbitMq::requestQueue()
{
    return QStringLiteral("KORV.REQUEST.%1").arg(getpid());
}

RabbitMq* RabbitMq::own(QString* why)
{
    static SharedNode* shared = [] {
        auto* made = new SharedNode;
        if (program().isEmpty()) {
            made->why = QStringLiteral("rabbitmq-server is not installed");
            return made;
        }
        made->node = std::make_unique<RabbitMq>(made->dir.path());
        if (!made->node->start()) {
            made->why = made->node->error();
            made->node.reset();
        }
        // Stopped when the test program ends, before Qt is gone.
        std::atexit([] { shared->node.reset(); });
        return made;
    }();
    if (why != nullptr)
        *why = shared->why;
    return shared->node.get();
}

RabbitMq::RabbitMq(const QString& root)
    : root_(root)
{
    QByteArray secret(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret.data()), secret.size() / 4);
    password_ = QString::fromLatin1(secret.toHex());
    static int nodes = 0;
    nodeName_ = QStringLiteral("kbtest%1n%2@localhost").arg(getpid()).arg(++nodes);
}

RabbitMq::~RabbitMq()
{
    stop();
}

std::unique_ptr<RabbitMq> RabbitMq::saved(const QString& root, QString* why)
{
    QFile state(statePath(root));
    if (!state.open(QIODevice::ReadOnly)) {
        QFile skipped(skippedPath(root));
        *why = skipped.open(QIODevice::ReadOnly) ? QString::fromUtf8(skipped.readAll())
                                                 : QStringLiteral("the broker node of this run is not running (%1)").arg(root);
        return nullptr;
    }
    auto node = std::make_unique<RabbitMq>(root);
    for (const QByteArray& line : state.readAll().split('\n')) {
        const QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
        const QByteArray key = line.left(line.indexOf('='));
        if (key == "node")
            node->nodeName_ = value;
        else if (key == "password")
            node->password_ = value;
        else if (key == "amqp")
            node->amqpPort_ = value.toInt();
        else if (key == "amqps")
            node->amqpsPort_ = value.toInt();
        else if (key == "dist")
            node->distPort_ = value.toInt();
        else if (key == "epmd")
            node->epmdPort_ = value.toInt();
    }
    return node;
}

bool RabbitMq::save() const
{
    const QString text = QStringLiteral("node=%1\npassword=%2\namqp=%3\namqps=%4\ndist=%5\nepmd=%6\nscript-pid=%7\n"
                                        "epmd-pid=%8\n")
                             .arg(nodeName_, password_)
                             .arg(amqpPort_)
                             .arg(amqpsPort_)
                             .arg(distPort_)
                             .arg(epmdPort_)
                             .arg(script_)
                             .arg(epmd_);
    return writeText(statePath(root_), text.toUtf8());
}

bool RabbitMq::startForRun(const QString& watcher, pid_t watched, QString* skipped)
{
    QFile::remove(skippedPath(root_));
    if (program().isEmpty()) {
        *skipped = QStringLiteral("rabbitmq-server is not installed");
        return writeText(skippedPath(root_), skipped->toUtf8());
    }
    detached_ = true;
    if (!start())
        return false;
    if (!save()
        || spawn({watcher, QStringLiteral("watch"), root_, QString::number(watched)}, environment(),
               root_ + QStringLiteral("/watch.log"), true)
            == 0) {
        error_ = QStringLiteral("cannot keep the node's state in %1").arg(root_);
        stop();
        return false;
    }
    // The node outlives this program: stopSaved() or the watcher ends it.
    script_ = 0;
    epmd_ = 0;
    return true;
}

void RabbitMq::stopSaved(const QString& root)
{
    QFile state(statePath(root));
    if (!state.open(QIODevice::ReadOnly))
        return;
    pid_t script = 0;
    pid_t epmd = 0;
    for (const QByteArray& line : state.readAll().split('\n')) {
        if (line.startsWith("script-pid="))
            script = pid_t(line.mid(11).toInt());
        else if (line.startsWith("epmd-pid="))
            epmd = pid_t(line.mid(9).toInt());
    }
    state.close();
    // A state left by a run long gone may name pids that other programs
    // have now.
    const auto runs = [](pid_t pid, const char* name) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return pid > 0 && alive(pid) && command.open(QIODevice::ReadOnly) && command.readAll().contains(name);
    };
    if (!runs(script, "rabbitmq"))
        script = 0;
    if (!runs(epmd, "epmd"))
        epmd = 0;
    RabbitMq node(root);
    node.script_ = script;
    node.epmd_ = epmd;
    node.stop();
    QFile::remove(statePath(root));
}

void RabbitMq::watchUntilGone(const QString& root, pid_t watched)
{
    while (QFile::exists(statePath(root))) {
        if (!alive(watched)) {
            stopSaved(root);
            return;
        }
        QThread::msleep(1000);
    }
}

QString RabbitMq::user()
{
    return QStringLiteral("keelbook");
}

bool RabbitMq::writeConfig()
{
    QString certError;
    const QString ca = HqSim::certificateFile(QStringLiteral("ca.pem"), &certError);
    if (ca.isEmpty()) {
        error_ = certError;
        return false;
    }
    // A node that outlives this program keeps the certificates it was
    // given, and the tests that share it take them from there.
    QString certs = QFileInfo(ca).absolutePath();
    if (detached_) {
        const QDir from(certs);
        certs = root_ + QStringLiteral("/certs");
        QDir().mkpath(certs);
        for (const QString& name : from.entryList(QDir::Files))
            if (!QFile::copy(from.filePath(name), certs + u'/' + name)) {
                error_ = QStringLiteral("cannot copy the certificates to %1").arg(certs);
                return false;
            }
    }
    for (const char* folder : {"data", "log", "home"})
        QDir().mkpath(root_ + u'/' + QLatin1String(folder));
    const QString config = QStringLiteral(
        "listeners.tcp.1 = 127.0.0.1:%1\n"
        "listeners.ssl.1 = 127.0.0.1:%2\n"
        "ssl_options.cacertfile = %3\n"
        "ssl_options.certfile = %4\n"
        "ssl_options.keyfile = %5\n"
        "ssl_options.verify = verify_none\n"
        "ssl_options.fail_if_no_peer_cert = false\n"
        "default_user = %6\n"
        "default_pass = %7\n"
        "amqp1_0.default_user = %6\n"
        "loopback_users = none\n"
        // A node cuts a TLS handshake that takes 5 s and an AMQP one that
        // takes 10 s, without a word in its log; on a machine loaded with
        // builds and other nodes either can take that long, and the client
        // sees a queue manager that is not available (2059). A test node
        // gives them the minute the client gives its connection.
        "ssl_handshake_timeout = 60000\n"
        "handshake_timeout = 60000\n"
        "log.file.level = info\n")
                               .arg(amqpPort_)
                               .arg(amqpsPort_)
                               .arg(certs + QStringLiteral("/ca.pem"), certs + QStringLiteral("/server.pem"),
                                   certs + QStringLiteral("/server.key"), user(), password_);
    if (!writeText(root_ + QStringLiteral("/rabbitmq.conf"), config.toUtf8())
        || !writeText(root_ + QStringLiteral("/enabled_plugins"), "[rabbitmq_amqp1_0].\n")) {
        error_ = QStringLiteral("cannot write the broker's configuration in %1").arg(root_);
        return false;
    }
    return true;
}

bool RabbitMq::start()
{
    stop();
    error_.clear();
    if (program().isEmpty()) {
        error_ = QStringLiteral("rabbitmq-server is not installed");
        return false;
    }
    if (amqpPort_ == 0) {
        amqpPort_ = freePort();
        amqpsPort_ = freePort();
        distPort_ = freePort();
        epmdPort_ = freePort();
        if (!writeConfig())
            return false;
    }
    QFile::remove(root_ + QStringLiteral("/node.pid"));
    // A start is told by its own log: with the last start's "completed"
    // still in it, a restarted node would be taken as up as soon as its
    // port opens, before its boot has completed.
    QFile::remove(root_ + QStringLiteral("/node.log"));
    const QString epmd = QStandardPaths::findExecutable(QStringLiteral("epmd"));
    if (epmd.isEmpty()) {
        error_ = QStringLiteral("epmd (Erlang) is not installed");
        return false;
    }
    const QStringList environment = this->environment();
    const QString at = root_ + u'/';
    epmd_ = spawn({epmd, QStringLiteral("-port"), QString::number(epmdPort_)}, environment, at + QStringLiteral("epmd.log"),
        detached_);
    script_ = spawn({program()}, environment, at + QStringLiteral("node.log"), detached_);
    if (epmd_ == 0 || script_ == 0) {
        error_ = QStringLiteral("cannot start rabbitmq-server");
        stop();
        return false;
    }
    if (!awaitStart(180000)) {
        QFile log(at + QStringLiteral("node.log"));
        log.open(QIODevice::ReadOnly);
        error_ = QStringLiteral("the RabbitMQ node did not come up: %1").arg(QString::fromLocal8Bit(log.readAll().right(2000)));
        stop();
        return false;
    }
    // As the README asks of a headquarters broker: the queue that the
    // broker makes for each connection's reply node goes a few seconds
    // after the connection.
    if (!evaluate(QStringLiteral("rabbit_policy:set(<<\"/\">>, <<\"keelbook-replies\">>, <<\"^amq\\\\.gen-\">>, "
                                 "[{<<\"expires\">>, 3000}], 0, <<\"queues\">>, <<\"keelbook-tests\">>)."))) {
        error_ = QStringLiteral("the node did not take the reply queues' policy");
        stop();
        return false;
    }
    return true;
}

QStringList RabbitMq::environment() const
{
    QStringList environment;
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    for (const QString& key : inherited.keys())
        if (!key.startsWith(QLatin1String("RABBITMQ_")) && !key.startsWith(QLatin1String("ERL_")) && key != u"HOME")
            environment << key + u'=' + inherited.value(key);
    const QString at = root_ + u'/';
    environment << QStringLiteral("HOME=") + at + QStringLiteral("home")
                << QStringLiteral("RABBITMQ_NODENAME=") + nodeName_
                << QStringLiteral("RABBITMQ_MNESIA_BASE=") + at + QStringLiteral("data")
                << QStringLiteral("RABBITMQ_LOG_BASE=") + at + QStringLiteral("log")
                << QStringLiteral("RABBITMQ_CONFIG_FILE=") + at + QStringLiteral("rabbitmq.conf")
                << QStringLiteral("RABBITMQ_ADVANCED_CONFIG_FILE=") + at + QStringLiteral("advanced.config")
                << QStringLiteral("RABBITMQ_CONF_ENV_FILE=") + at + QStringLiteral("rabbitmq-env.conf")
                << QStringLiteral("RABBITMQ_ENABLED_PLUGINS_FILE=") + at + QStringLiteral("enabled_plugins")
                << QStringLiteral("RABBITMQ_PID_FILE=") + at + QStringLiteral("node.pid")
                << QStringLiteral("RABBITMQ_DIST_PORT=%1").arg(distPort_)
                << QStringLiteral("ERL_EPMD_PORT=%1").arg(epmdPort_);
    return environment;
}

bool RabbitMq::evaluate(const QString& expression, QByteArray* output) const
{
    // Not through rabbitmqctl, which starts an Erlang machine for each call
    // (2-3 s idle, 30-50 s with every core busy): a test that waits for the
    // node to drop a queue asks often.
    QProcess call;
    call.setEnvironment(environment());
    call.start(QString::fromLatin1(kCall), {QStringLiteral("-sname"), nodeName_, QStringLiteral("-e")});
    call.write(expression.toUtf8() + '\n');
    call.closeWriteChannel();
    if (!call.waitForFinished(180000) || call.exitStatus() != QProcess::NormalExit || call.exitCode() != 0)
        return false;
    const QByteArray printed = call.readAllStandardOutput();
    // The result comes as {ok, Term}, an error as {error, ...}; a call
    // that only acts succeeded when its term is ok.
    if (output == nullptr)
        return printed.trimmed() == "{ok, ok}";
    *output = printed;
    return printed.startsWith("{ok,");
}

QStringList RabbitMq::queues() const
{
    // Printed as one quoted text, the names parted by spaces.
    QByteArray listed;
    if (!evaluate(QStringLiteral("string:join([binary_to_list(N) || {resource, _, queue, N} <- "
                                 "rabbit_amqqueue:list_names()], \" \")."),
            &listed))
        return {QStringLiteral("(the node could not be asked for its queues)")};
    const qsizetype from = listed.indexOf('"');
    const qsizetype to = listed.lastIndexOf('"');
    if (from < 0 || to <= from)
        return {};
    return QString::fromUtf8(listed.mid(from + 1, to - from - 1)).split(u' ', Qt::SkipEmptyParts);
}

bool RabbitMq::letAnonymousIn(bool let) const
{
    // The AMQP 1.0 plugin logs an anonymous connection in as its default
    // user; without one it refuses it.
    const QString user = let ? QStringLiteral("<<\"%1\">>").arg(RabbitMq::user()) : QStringLiteral("none");
    return evaluate(QStringLiteral("application:set_env(rabbitmq_amqp1_0, default_user, %1).").arg(user));
}

bool RabbitMq::awaitStart(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (waitpid(script_, nullptr, WNOHANG) != 0) {
            script_ = 0;
            return false;
        }
        QFile log(root_ + QStringLiteral("/node.log"));
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("completed with")) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(amqpPort_));
            if (probe.waitForConnected(1000))
                return true;
        }
        QThread::msleep(200);
    }
    return false;
}

pid_t RabbitMq::nodePid() const
{
    QFile file(root_ + QStringLiteral("/node.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(file.readAll().trimmed().toInt());
}

void RabbitMq::stop()
{
    if (script_ != 0) {
        // The Erlang node behind the script stops cleanly on SIGTERM; the
        // script ends with it.
        if (const pid_t node = nodePid(); node > 0)
            kill(node, SIGTERM);
        if (!reap(script_, 60000)) {
            kill(-script_, SIGKILL);
            reap(script_, 5000);
        }
        script_ = 0;
    }
    end(epmd_);
}

} // namespace kbtest
