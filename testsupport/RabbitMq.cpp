#include "testsupport/RabbitMq.h"

#include "testsupport/Children.h"
#include "testsupport/HqSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
const char* const kControl = "/usr/lib/rabbitmq/bin/rabbitmqctl";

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
                               .arg(ca, HqSim::certificateFile(QStringLiteral("server.pem")),
                                   HqSim::certificateFile(QStringLiteral("server.key")), user(), password_);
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
    epmd_ = spawn({epmd, QStringLiteral("-port"), QString::number(epmdPort_)}, environment, at + QStringLiteral("epmd.log"));
    script_ = spawn({program()}, environment, at + QStringLiteral("node.log"));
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
    if (!control({QStringLiteral("set_policy"), QStringLiteral("--apply-to"), QStringLiteral("queues"),
            QStringLiteral("keelbook-replies"), QStringLiteral("^amq\\.gen-"), QStringLiteral("{\"expires\":3000}")})) {
        error_ = QStringLiteral("rabbitmqctl could not set the reply queues' policy");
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

bool RabbitMq::control(const QStringList& arguments, QByteArray* output) const
{
    QProcess ctl;
    ctl.setEnvironment(environment());
    ctl.start(QString::fromLatin1(kControl), QStringList {QStringLiteral("-q"), QStringLiteral("-n"), nodeName_} + arguments);
    if (!ctl.waitForFinished(60000) || ctl.exitStatus() != QProcess::NormalExit || ctl.exitCode() != 0)
        return false;
    if (output != nullptr)
        *output = ctl.readAllStandardOutput();
    return true;
}

QStringList RabbitMq::queues() const
{
    QByteArray listed;
    if (!control({QStringLiteral("list_queues"), QStringLiteral("--no-table-headers"), QStringLiteral("name")}, &listed))
        return {QStringLiteral("(rabbitmqctl failed)")};
    QStringList names;
    for (const QByteArray& line : listed.split('\n'))
        if (!line.trimmed().isEmpty())
            names << QString::fromUtf8(line.trimmed());
    return names;
}

bool RabbitMq::letAnonymousIn(bool let) const
{
    // The AMQP 1.0 plugin logs an anonymous connection in as its default
    // user; without one it refuses it.
    const QString user = let ? QStringLiteral("<<\"%1\">>").arg(RabbitMq::user()) : QStringLiteral("none");
    return control({QStringLiteral("eval"),
        QStringLiteral("application:set_env(rabbitmq_amqp1_0, default_user, %1).").arg(user)});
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
