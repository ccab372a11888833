#include "testsupport/HqSim.h"

#include "testsupport/KbTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <utility>

namespace kbtest {

namespace {

bool runOpenssl(const QStringList& arguments, const QString& folder, QString& error)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        error = QStringLiteral("openssl %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

QStringList newKey(const QString& key)
{
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key};
}

// The throwaway certificates of this test program: a CA, a server
// certificate it signed for 127.0.0.1 and localhost, and a second CA.
struct Certificates {
    QTemporaryDir dir;
    QString folder;
    QString error;

    Certificates()
        : folder(dir.path())
    {
        // The tests of a ctest run that share a broker node trust the CA
        // that signed its certificate (RabbitMq.h).
        const QString shared = qEnvironmentVariable("KEELBOOK_TEST_BROKER") + QStringLiteral("/certs");
        if (QFile::exists(shared + QStringLiteral("/ca.pem"))) {
            folder = shared;
            return;
        }
        const QString at = dir.path();
        QFile ext(dir.filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly)
            || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:127.0.0.1\n") < 0) {
            error = QStringLiteral("cannot write %1").arg(ext.fileName());
            return;
        }
        ext.close();
        const QStringList days {QStringLiteral("-days"), QStringLiteral("2")};
        runOpenssl(QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + newKey(QStringLiteral("ca.key"))
                + QStringList {QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=Keelbook test CA")}
                + days,
            at, error)
            && runOpenssl(QStringList {QStringLiteral("req"), QStringLiteral("-x509")}
                    + newKey(QStringLiteral("other-ca.key"))
                    + QStringList {QStringLiteral("-out"), QStringLiteral("other-ca.pem"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=Another CA")}
                    + days,
                at, error)
            && runOpenssl(QStringList {QStringLiteral("req")} + newKey(QStringLiteral("server.key"))
                    + QStringList {QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=127.0.0.1")},
                at, error)
            && runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                              QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                              QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                              QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                              QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                at, error);
    }
    QString file(const QString& name) const { return folder + u'/' + name; }
};

const Certificates& certificates()
{
    static const Certificates made;
    return made;
}

// Whether the server at `socket`'s far end answers `question` with bytes
// that begin with `answer`.
bool answers(QAbstractSocket& socket, const QByteArray& question, const QByteArray& answer)
{
    constexpr int kWaitMs = 20000;
    if (socket.write(question) != question.size() || !socket.waitForBytesWritten(kWaitMs))
        return false;
    QByteArray got;
    while (got.size() < answer.size() && socket.waitForReadyRead(kWaitMs))
        got += socket.readAll();
    return got.startsWith(answer);
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

HqSim::HqSim(const QString& root)
    : root_(root)
    , savedConf_(qgetenv("KEELBOOK_CONF"))
{
}

HqSim::~HqSim()
{
    stop();
    qputenv("KEELBOOK_CONF", savedConf_);
}

QString HqSim::programFolder() const
{
    return root_ + QStringLiteral("/bin");
}

QString HqSim::folder() const
{
    return root_ + QStringLiteral("/hq");
}

QString HqSim::iniPath() const
{
    return programFolder() + QStringLiteral("/MQnames.ini");
}

QString HqSim::caFile() const
{
    return certificates().file(QStringLiteral("ca.pem"));
}

QString HqSim::otherCaFile() const
{
    return certificates().file(QStringLiteral("other-ca.pem"));
}

QString HqSim::certificateFile(const QString& name, QString* error)
{
    const Certificates& certs = certificates();
    if (error != nullptr)
        *error = certs.error;
    return certs.error.isEmpty() ? certs.file(name) : QString();
}

QString HqSim::site() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(httpPort_);
}

QString HqSim::output()
{
    QFile file(outputFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool HqSim::running(int ms)
{
    return process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms);
}

QString HqSim::outputFile() const
{
    return root_ + QStringLiteral("/hqsim.out");
}

bool HqSim::awaitOutput(const QString& text, int times, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (output().count(text) < times) {
        if (deadline.hasExpired() || !running(50))
            return false;
    }
    return true;
}

QString HqSim::iniText(const QStringList& extra) const
{
    QFile shipped(binDir() + QStringLiteral("/MQnames.ini"));
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    QStringList overrides = extra;
    for (const QString& line : {QStringLiteral("ConnectionName=127.0.0.1(%1)").arg(amqpPort_), QStringLiteral("CAFile=") + caFile()}) {
        const QString key = line.section(u'=', 0, 0) + u'=';
        if (std::none_of(extra.begin(), extra.end(), [&](const QString& e) { return e.startsWith(key); }))
            overrides << line;
    }
    QStringList lines;
    for (const QString& line : QString::fromLatin1(shipped.readAll()).split(u'\n')) {
        const QString key = line.section(u'=', 0, 0).trimmed();
        bool replaced = false;
        for (const QString& o : overrides)
            replaced = replaced || (line.contains(u'=') && o.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0);
        if (!replaced)
            lines << line;
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return (lines + overrides).join(u'\n') + u'\n';
}

void HqSim::writeIni(const QString& text) const
{
    writeFile(iniPath(), text.toLatin1());
}

void HqSim::writeDownload(const QString& name, const QByteArray& content) const
{
    writeFile(folder() + QStringLiteral("/%1/").arg(kUnit, 4, 10, QLatin1Char('0')) + name, content);
}

void HqSim::useBroker(const QString& url, const QStringList& lines)
{
    broker_ = url;
    iniLines_ = lines;
}

bool HqSim::start(const QStringList& switches)
{
    const Certificates& certs = certificates();
    if (!certs.error.isEmpty()) {
        error_ = certs.error;
        return false;
    }
    writeFile(folder() + QStringLiteral("/accounts.txt"),
        QStringLiteral("%1,%2,%3,%4\n").arg(kUnit).arg(kUnitCode, kPassword, kUpdaterPassword).toLatin1());
    const QString unit = folder() + QStringLiteral("/%1/").arg(kUnit, 4, 10, QLatin1Char('0'));
    if (!QFile::exists(unit + QStringLiteral("roster.dat"))) {
        writeDownload(QStringLiteral("roster.dat"),
            "\"B100001\",Sailor,Ann,,S,05,0074,AC,10,F,1 Quay St,,Portland,ME,04101,,070195,031070\r\n"
            "\"B100002\",Mariner,Ben,,P,05,0074,AC,10,M,2 Quay St,,Portland,ME,04101,,080196,041171\r\n");
        writeDownload(QStringLiteral("modules.cc"), "\"B100001\",\"AP-101A\",202401\r\n");
        writeDownload(QStringLiteral("jobcodes.dat"), "\"51701\",\"B100001\",74\r\n");
        writeDownload(QStringLiteral("cow.txt"), "COWDATE05/15/2027|");
    }
    QDir().mkpath(programFolder());
    const QString library = programFolder() + QStringLiteral("/libpostline.so");
    const QString built = binDir() + QStringLiteral("/libpostline.so");
    if (QFile::exists(built) && !QFile::exists(library) && !QFile::copy(built, library)) {
        error_ = QStringLiteral("cannot copy libpostline.so into %1").arg(programFolder());
        return false;
    }
    amqpPort_ = 0;
    writeIni(iniText(iniLines_));

    QStringList arguments {QStringLiteral("--folder"), folder(), QStringLiteral("--ini"), iniPath(),
        QStringLiteral("--http-port"), QStringLiteral("0")};
    if (broker_.isEmpty())
        arguments << QStringLiteral("--cert") << certs.file(QStringLiteral("server.pem")) << QStringLiteral("--key")
                  << certs.file(QStringLiteral("server.key")) << QStringLiteral("--amqp-port") << QStringLiteral("0");
    else
        arguments << QStringLiteral("--broker") << broker_ << QStringLiteral("--ca") << caFile();
    stop();
    // What hqsim says goes to a file, which never fills as a pipe would that
    // no one reads while a test is busy (hqsim would stop at its next line);
    // its error output goes to the test's.
    process_.setStandardOutputFile(outputFile());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Memory it frees is overwritten at once, so that a use of it after it
    // was freed ends hqsim then, not some time later.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    process_.setProcessEnvironment(environment);
    process_.start(binDir() + QStringLiteral("/hqsim"), arguments + switches);
    static const QRegularExpression amqp(QStringLiteral("AMQP port (\\d+)"));
    static const QRegularExpression http(QStringLiteral("HTTP port (\\d+)"));
    const QDeadlineTimer deadline(20000);
    while (!(amqp.match(output()).hasMatch() && http.match(output()).hasMatch())) {
        if (deadline.hasExpired() || !running(50)) {
            error_ = QStringLiteral("hqsim did not start: %1").arg(output());
            return false;
        }
    }
    amqpPort_ = amqp.match(output()).captured(1).toInt();
    httpPort_ = http.match(output()).captured(1).toInt();
    started_ = true;
    plain_ = switches.contains(QStringLiteral("--plain"));
    writeIni(iniText(iniLines_));

    QFile conf(binDir() + QStringLiteral("/keelbook.conf"));
    if (!conf.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("no keelbook.conf in %1").arg(binDir());
        return false;
    }
    QString text = QString::fromUtf8(conf.readAll());
    text.replace(QRegularExpression(QStringLiteral("(?m)^HQSite=.*$")), QStringLiteral("HQSite=") + site());
    const QString testConf = programFolder() + QStringLiteral("/keelbook.conf");
    writeFile(testConf, text.toUtf8());
    qputenv("KEELBOOK_CONF", testConf.toUtf8());
    return true;
}

void HqSim::pause(bool paused)
{
    if (process_.state() != QProcess::NotRunning)
        ::kill(pid_t(process_.processId()), paused ? SIGSTOP : SIGCONT);
}

QString HqSim::notServing()
{
    const auto ended = [this] {
        const QStringList said = output().split(u'\n');
        return QStringLiteral("hqsim ended before it was stopped; its last words:\n%1")
            .arg(said.mid(std::max<qsizetype>(0, said.size() - 6)).join(u'\n'));
    };
    if (process_.state() == QProcess::NotRunning)
        return ended();
    // What a client did last may end hqsim as it goes: the clients that
    // have gone are given time to be seen going.
    const QDeadlineTimer gone(2000);
    while (broker_.isEmpty() && output().count(QStringLiteral("hqsim: connection closed"))
            < output().count(QStringLiteral("hqsim: connection opened"))
        && running(20) && !gone.hasExpired()) {
    }
    bool answered = false;
    if (!broker_.isEmpty()) {
        QTcpSocket web;
        web.connectToHost(QStringLiteral("127.0.0.1"), quint16(httpPort_));
        answered = web.waitForConnected(20000) && answers(web, "GET / HTTP/1.0\r\n\r\n", "HTTP/1.");
    } else {
        // The AMQP header of a SASL layer, which the server answers with its
        // own, over TLS unless the server speaks plain AMQP.
        QSslSocket queueManager;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(caFile()));
        queueManager.setSslConfiguration(tls);
        if (plain_) {
            queueManager.connectToHost(QStringLiteral("127.0.0.1"), quint16(amqpPort_));
            answered = queueManager.waitForConnected(20000);
        } else {
            queueManager.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(amqpPort_));
            answered = queueManager.waitForEncrypted(20000);
        }
        answered = answered && answers(queueManager, QByteArray("AMQP\x03\x01\x00\x00", 8), "AMQP");
    }
    if (!running(answered ? 0 : 1000))
        return ended();
    return answered ? QString() : QStringLiteral("hqsim does not answer a new connection");
}

void HqSim::stop()
{
    if (std::exchange(started_, false)) {
        pause(false);
        const QString why = notServing();
        if (!why.isEmpty())
            ADD_FAILURE() << why.toStdString();
    }
    if (process_.state() == QProcess::NotRunning)
        return;
    pause(false);
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

} // namespace kbtest
