// The private CUPS scheduler of the tests that print through a real queue:
// its folders and settings, its start and stop, and the PDF files its
// cups-pdf queue writes.
#include "testsupport/print/CupsQueue.h"

#include "testsupport/Children.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kbtest {

namespace {

const char* const kScheduler = "/usr/sbin/cupsd";
const char* const kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// Where cups-pdf looks for its settings, whatever scheduler runs it.
const char* const kSystemCupsFolder = "/etc/cups";

// Replaces what the file held. A file that cannot be opened and a write that takes fewer bytes
// than given both count as failure.
bool writeSetting(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The last 1500 bytes at most, to keep an error message readable. A log that cannot be opened
// gives an empty text, so callers can join several without checking.
QString tailOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll().right(1500));
}

// What keeps this machine from running the queue; empty when nothing does.
QString missing()
{
    // The first obstacle found is the one told, and nothing is started or written before all the
    // checks pass.
    for (const char* file : {kScheduler, kPdfBackend, kPdfDriver})
        if (!QFileInfo::exists(QString::fromLatin1(file)))
            return QStringLiteral("CUPS with cups-pdf is not installed (no %1)").arg(QLatin1String(file));
    for (const char* tool : {"lpadmin", "lpstat"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("CUPS's %1 is not installed").arg(QLatin1String(tool));
    if (geteuid() != 0)
        return QStringLiteral("cups-pdf prints only for a scheduler started as root");
    if (!QFileInfo(QString::fromLatin1(kSystemCupsFolder)).isWritable())
        return QStringLiteral("%1, where cups-pdf reads its settings, cannot be written").arg(QLatin1String(kSystemCupsFolder));
    return {};
}

// Settings files left by test programs that ended without stopping their
// queue (ended at a time limit, say).
void removeLeftSettings()
{
    QDir folder(QString::fromLatin1(kSystemCupsFolder));
    static const QRegularExpression left(QStringLiteral("^cups-pdf-keelbook-test-(\\d+)\\.conf$"));
    for (const QString& file : folder.entryList({QStringLiteral("cups-pdf-keelbook-test-*.conf")}, QDir::Files)) {
        const QRegularExpressionMatch m = left.match(file);
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves that
        // it is gone; any other error leaves the file, as the process may be a parallel test. So
        // cups-pdf-keelbook-test-4711.conf goes only when no process 4711 runs.
        if (m.hasMatch() && kill(pid_t(m.captured(1).toInt()), 0) != 0 && errno == ESRCH)
            folder.remove(file);
    }
}

// Holds either a running queue and an empty reason, or no queue and the reason for it.
struct SharedQueue {
    std::unique_ptr<CupsQueue> queue;
    QString why;
};

} // namespace

CupsQueue* CupsQueue::shared(QString* why)
{
    // Set up once, at the first call, and kept on failure too: later calls get the same null and
    // reason without another try. The holder is never deleted, so it is still there for the exit
    // handler.
    static SharedQueue* shared = [] {
        auto* made = new SharedQueue;
        made->why = missing();
        if (!made->why.isEmpty())
            return made;
        // The constructor is private, so std::make_unique could not call it. A queue that fails to
        // start is destroyed when this function returns, after its reason has been copied out.
        std::unique_ptr<CupsQueue> queue(new CupsQueue);
        if (queue->start())
            made->queue = std::move(queue);
        else
            made->why = queue->error_;
        // Stopped when the test program ends.
        std::atexit([] { shared->queue.reset(); });
        return made;
    }();
    if (why != nullptr)
        *why = shared->why;
    return shared->queue.get();
}

CupsQueue::~CupsQueue()
{
    // Runs before the members are destroyed, so the scheduler is told to end while its temporary
    // folder still exists. After a failed start() this is a second stop(), which finds no settings
    // file or variables left to put back.
    stop();
}

QString CupsQueue::name()
{
    return QStringLiteral("Keelbook-Test-PDF");
}

QString CupsQueue::at(const QString& name) const
{
    return folder_.filePath(name);
}

bool CupsQueue::writeConfig() const
{
    // QTemporaryDir gives its folder to its owner alone, so the modes are widened below: 0755 lets
    // the lp user reach the files, and 01777 lets any user write in tmp but not remove another's
    // files there.
    for (const char* folder : {"conf", "spool", "cache", "state", "tmp", "log", "pdf", "pdf-spool"})
        QDir().mkpath(at(QLatin1String(folder)));
    // The scheduler runs its filters as the lp user: they read the queue's
    // driver and the job, and write their temporary files.
    if (chmod(QFile::encodeName(folder_.path()).constData(), 0755) != 0
        || chmod(QFile::encodeName(at(QStringLiteral("tmp"))).constData(), 01777) != 0)
        return false;
    const QString files = QStringLiteral(
        "ServerRoot %1\n"
        "RequestRoot %2\n"
        "CacheDir %3\n"
        "StateDir %4\n"
        "TempDir %5\n"
        "AccessLog %6/access_log\n"
        "ErrorLog %6/error_log\n"
        "PageLog %6/page_log\n"
        // Its folders lie in a temporary folder, not where the system's are,
        // and are made by the test, not by the package.
        "FatalErrors none\n"
        "Sandboxing relaxed\n")
                              .arg(at(QStringLiteral("conf")), at(QStringLiteral("spool")), at(QStringLiteral("cache")),
                                  at(QStringLiteral("state")), at(QStringLiteral("tmp")), at(QStringLiteral("log")));
    // The socket is the only place to listen. No login is asked for, as lpadmin and lpstat run
    // here with nobody to type a password.
    const QString scheduler = QStringLiteral(
        "Listen %1\n"
        "LogLevel info\n"
        "Browsing No\n"
        "WebInterface No\n"
        "DefaultAuthType None\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                  .arg(socket_);
    // cups-pdf logs to the folder of the scheduler's own logs, where logTail() looks for it.
    const QString pdf = QStringLiteral(
        "Out %1\n"
        "Spool %2\n"
        "Log %3\n"
        "LogType 3\n")
                            .arg(at(QStringLiteral("pdf")), at(QStringLiteral("pdf-spool")), at(QStringLiteral("log")));
    // The first two files go away with the temporary folder. The third lies in the system's
    // folder, so stop() has to remove it.
    return writeSetting(at(QStringLiteral("conf/cups-files.conf")), files)
        && writeSetting(at(QStringLiteral("conf/cupsd.conf")), scheduler) && writeSetting(pdfSettings_, pdf);
}

bool CupsQueue::start()
{
    if (!folder_.isValid()) {
        error_ = QStringLiteral("cannot make a temporary folder for the CUPS scheduler");
        return false;
    }
    removeLeftSettings();
    // Set before writeConfig(), which puts the socket into the scheduler's settings and writes to
    // the path in pdfSettings_.
    socket_ = at(QStringLiteral("cups.sock"));
    // The device address names cups-pdf's settings file; the process id
    // keeps parallel test programs apart.
    const QString device = QStringLiteral("keelbook-test-%1").arg(getpid());
    pdfSettings_ = QStringLiteral("%1/cups-pdf-%2.conf").arg(QLatin1String(kSystemCupsFolder), device);
    if (!writeConfig()) {
        error_ = QStringLiteral("cannot write the CUPS scheduler's settings");
        stop();
        return false;
    }
    // The scheduler inherits the program's environment without its CUPS_ variables, which could
    // otherwise turn it away from the settings made here.
    QStringList environment;
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    for (const QString& key : inherited.keys())
        if (!key.startsWith(QLatin1String("CUPS_")))
            environment << key + u'=' + inherited.value(key);
    // With -f the scheduler stays in the foreground, so the process id kept is its own and not
    // that of a parent that exits at once. The two settings files are named outright, so the
    // system's are not read.
    scheduler_ = spawn({QString::fromLatin1(kScheduler), QStringLiteral("-f"), QStringLiteral("-c"),
                           at(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                           at(QStringLiteral("conf/cups-files.conf"))},
        environment, at(QStringLiteral("log/scheduler.log")));
    // Set after the scheduler's environment was gathered, so these two reach this program and the
    // tools it runs but not the scheduler. stop() puts the old values back, also when a later step
    // fails.
    setWhileRunning("CUPS_SERVER", socket_);
    setWhileRunning("LPDEST", name());
    if (scheduler_ == 0 || !awaitScheduler(30000)) {
        // The logs are read before stop(), here and below, so that the reason tells what the
        // scheduler last wrote.
        error_ = QStringLiteral("the CUPS scheduler did not come up: %1").arg(logTail());
        stop();
        return false;
    }
    // After -p, -E enables the queue and lets it accept jobs; put before it, it would ask for
    // encryption. With process id 4711 the device is cups-pdf:/keelbook-test-4711, which matches
    // the settings file cups-pdf-keelbook-test-4711.conf. Under abort-job a failed job is dropped
    // and the queue goes on, so one test's failure does not hold up the next.
    if (!command(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), name(), QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("cups-pdf:/") + device, QStringLiteral("-P"), QString::fromLatin1(kPdfDriver),
                QStringLiteral("-o"), QStringLiteral("PageSize=") + defaultPaper(), QStringLiteral("-o"),
                QStringLiteral("printer-error-policy=abort-job")})
        || !command(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name()})) {
        error_ = QStringLiteral("lpadmin could not set up the cups-pdf queue: %1").arg(logTail());
        stop();
        return false;
    }
    return true;
}

void CupsQueue::setWhileRunning(const char* name, const QString& value)
{
    // Only the first call for a name saves its value, so setting it again cannot replace the
    // program's own value with ours. No value means that the variable was not set, which differs
    // from set but empty.
    if (!savedEnvironment_.contains(name))
        savedEnvironment_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv(name, value.toLocal8Bit());
}

bool CupsQueue::command(const QString& program, const QStringList& arguments, QByteArray* output) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socket_);
    tool.setProcessEnvironment(environment);
    tool.start(QStandardPaths::findExecutable(program), arguments);
    // A tool that is not found, runs over 30 seconds, crashes or exits with an error all give
    // false, and `output` is then left as it was. One still running is killed when its QProcess is
    // destroyed.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;
    if (output != nullptr)
        *output = tool.readAllStandardOutput();
    return true;
}

bool CupsQueue::awaitScheduler(int ms) const
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // waitpid() gives 0 while the scheduler runs. Anything else means that it has ended or
        // cannot be waited for, so there is no use in waiting out the time.
        if (waitpid(scheduler_, nullptr, WNOHANG) != 0)
            return false;
        // lpstat is run only once the socket file exists. The deadline is checked between rounds,
        // so a slow lpstat can carry the wait past `ms`.
        if (QFileInfo::exists(socket_) && command(QStringLiteral("lpstat"), {QStringLiteral("-r")}))
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool CupsQueue::takePdf(const QString& to, QString* why) const
{
    const QDeadlineTimer deadline(60000);
    QDir out(at(QStringLiteral("pdf")));
    while (!deadline.hasExpired()) {
        QByteArray unfinished;
        const QStringList written = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Each successful call moves its file away, so the folder is empty for the next job. Two
        // files mean that a job made more than one or that an earlier test left its own untaken.
        if (written.size() > 1) {
            *why = QStringLiteral("cups-pdf wrote %1 files for one job: %2").arg(written.size()).arg(written.join(u' '));
            return false;
        }
        // A file appears while cups-pdf may still be writing it. It is taken only when lpstat
        // lists no job for the queue, as the job stays listed until its backend ends.
        if (written.size() == 1 && command(QStringLiteral("lpstat"), {QStringLiteral("-o"), name()}, &unfinished)
            && unfinished.trimmed().isEmpty()) {
            // QFile::rename() does not overwrite, so an older file at `to` has to go first.
            QFile::remove(to);
            if (QFile::rename(out.filePath(written.front()), to))
                return true;
            *why = QStringLiteral("cannot move %1 to %2").arg(written.front(), to);
            return false;
        }
        QThread::msleep(100);
    }
    *why = QStringLiteral("the queue wrote no PDF file within a minute: %1").arg(logTail());
    return false;
}

QString CupsQueue::logTail() const
{
    // cups-pdf names its log after the queue, here cups-pdf-Keelbook-Test-PDF_log. Each part is at
    // most 1500 bytes, and a log not yet written adds nothing.
    return tailOf(at(QStringLiteral("log/scheduler.log"))) + tailOf(at(QStringLiteral("log/error_log")))
        + tailOf(at(QStringLiteral("log/cups-pdf-%1_log").arg(name())));
}

void CupsQueue::stop()
{
    // The scheduler goes first, since a job it still runs may need the settings file removed next.
    end(scheduler_);
    if (!pdfSettings_.isEmpty())
        QFile::remove(pdfSettings_);
    pdfSettings_.clear();
    // A variable that was not set before is removed rather than left empty. Clearing the map
    // afterwards keeps a second stop() from undoing changes the program has made since.
    for (const auto& [variable, value] : savedEnvironment_) {
        if (value)
            qputenv(variable.constData(), *value);
        else
            qunsetenv(variable.constData());
    }
    savedEnvironment_.clear();
}

} // namespace kbtest
