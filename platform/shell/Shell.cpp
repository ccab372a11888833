/*
 * Opens addresses and files through the desktop, runs programs, and moves files to the trash.
 * Targets to open pass through openableUrl, which yields a URL or a refusal code;
 * ShellOpenThroughPage then writes a page that forwards to the address and opens that page with
 * ShellOpen. Both ways of running a program share startProcess. Opening reports its outcome as a
 * number, while running a program raises kb::Error.
 */
#include "platform/shell/Shell.h"

#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace kb {

namespace {

// Results follow the ShellExecute rule that a value above 32 means success, which is what the test
// against 33 below relies on.
constexpr long shellOk = 42;
constexpr long shellFileNotFound = 2;
constexpr long shellAccessDenied = 5;
constexpr long shellNoAssociation = 31;

// The pages ShellOpenThroughPage writes: prefix, six random characters,
// suffix.
const QString pagePrefix = QStringLiteral("keelbook-open-");
const QString pageSuffix = QStringLiteral(".html");

// The address to open, or an invalid URL when the target is refused.
QUrl openableUrl(const QString& target, long& refusal)
{
    const QString trimmed = target.trimmed();
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 1 ? trimmed.left(colon).toLower() : QString();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        const QUrl url(trimmed, QUrl::StrictMode);
        // A web address that is malformed or has no host falls through to the access-denied
        // refusal at the end, as does any scheme not named here.
        if (url.isValid() && !url.host().isEmpty())
            return url;
    } else if (scheme == QLatin1String("mailto")) {
        return QUrl(QStringLiteral("mailto:") + trimmed.mid(colon + 1));
    } else if (scheme.isEmpty() || scheme == QLatin1String("file")) {
        const QString path = scheme.isEmpty() ? trimmed : QUrl(trimmed).toLocalFile();
        const QFileInfo info(path);
        // A folder is refused like a missing file, since only regular files are opened.
        if (!path.isEmpty() && info.isFile())
            return QUrl::fromLocalFile(info.absoluteFilePath());
        refusal = shellFileNotFound;
        return {};
    }
    refusal = shellAccessDenied;
    return {};
}

// Prepares a process without starting it. The caller owns the result, through `parent` or by
// itself when that is null.
QProcess* startProcess(const QString& program, const QStringList& arguments, int style, QObject* parent)
{
    const QFileInfo info(program);
    // The program is taken as a path and is not searched for in PATH, so a bare name is found only
    // in the working directory.
    if (!info.exists())
        throw Error(53, QStringLiteral("File not found: ") + program, QStringLiteral("StartProgram"));
    auto* process = new QProcess(parent);
    process->setProgram(info.absoluteFilePath());
    process->setArguments(arguments);
    if (style == vbMinimizedFocus || style == vbMinimizedNoFocus || style == vbHide) {
        // Starts from the full system environment because setProcessEnvironment replaces what the
        // child would inherit. The variable passes on the wanted window style, for programs that
        // read it.
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KB_WINDOW_STYLE"),
            style == vbHide ? QStringLiteral("hidden") : QStringLiteral("minimized"));
        process->setProcessEnvironment(env);
    }
    return process;
}

} // namespace

long ShellOpen(const QString& target)
{
    long refusal = 0;
    const QUrl url = openableUrl(target, refusal);
    if (!url.isValid())
        return refusal;
    return QDesktopServices::openUrl(url) ? shellOk : shellNoAssociation;
}

long ShellOpenThroughPage(const QString& address, int keepMs)
{
    long refusal = 0;
    const QUrl url = openableUrl(address, refusal);
    if (!url.isValid())
        return refusal;
    // openableUrl also accepts mailto addresses and local files, but only web addresses may go
    // through a page.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return shellAccessDenied;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return shellFileNotFound;
    // A temporary file is made readable and writable by its owner only.
    QTemporaryFile page(folder + u'/' + pagePrefix + QStringLiteral("XXXXXX") + pageSuffix);
    // The page must outlive this object, because the browser may read it after the function has
    // returned. Removal is arranged below instead.
    page.setAutoRemove(false);
    if (!page.open())
        return shellFileNotFound;
    // The address goes into HTML attributes, so "&" has to become "&amp;" and quotes must not end
    // the attribute.
    const QString target = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    // Both texts are given to a single arg call, which fills the places in one pass; with chained
    // calls a "%20" in the address could be taken for a place marker. The visible link text leaves
    // out the query and any user name or password.
    page.write(
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"refresh\" content=\"0; url=%1\">"
                       "<title>Keelbook</title></head>\n<body><a href=\"%1\">%2</a></body></html>\n")
            .arg(target, url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString().toHtmlEscaped())
            .toUtf8());
    const QString path = page.fileName();
    // Flushing here brings out a write error, such as a full disk, before the browser is sent to a
    // page that is cut short.
    if (!page.flush()) {
        QFile::remove(path);
        return shellFileNotFound;
    }
    page.close();
    // The page goes after keepMs or when the program quits, whichever comes first; the later
    // removal then finds nothing. Without an application object neither is set up.
    if (auto* app = QCoreApplication::instance()) {
        QTimer::singleShot(keepMs, app, [path] { QFile::remove(path); });
        QObject::connect(app, &QCoreApplication::aboutToQuit, [path] { QFile::remove(path); });
    }
    const long code = ShellOpen(path);
    // Nothing was opened, so the page is of no use to wait for.
    if (code < 33)
        QFile::remove(path);
    return code;
}

// Clears pages whose program ended before its timer or quit handler could run, for example when it
// was killed.
void RemoveLeftoverPages(int keepMs)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return;
    // Pages younger than keepMs stay, as another running program may still need them. With keepMs
    // = 60000 at 12:00:00, only pages last written before 11:59:00 are removed.
    const QDateTime expired = QDateTime::currentDateTime().addMSecs(-qint64(keepMs));
    const QDir pages(folder);
    for (const QFileInfo& page :
        pages.entryInfoList({pagePrefix + u'*' + pageSuffix}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (page.lastModified() < expired)
            QFile::remove(page.filePath());
    }
}

// Meant for failure codes: a success value such as 42 also gives "Unknown error".
QString ShellErrorText(long code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Path not found");
    case 5:
        return QStringLiteral("Access denied");
    case 8:
        return QStringLiteral("Out of memory");
    case 11:
        return QStringLiteral("Invalid EXE file or error in EXE image");
    case 26:
        return QStringLiteral("A sharing violation occurred");
    case 27:
        return QStringLiteral("Incomplete or invalid file association");
    case 28:
        return QStringLiteral("DDE Time out");
    case 29:
        return QStringLiteral("DDE transaction failed");
    case 30:
        return QStringLiteral("DDE busy");
    case 31:
        return QStringLiteral("No association for file extension");
    case 32:
        return QStringLiteral("DLL not found");
    default:
        return QStringLiteral("Unknown error");
    }
}

bool ConfirmRecycle(const QString& path)
{
    return MsgBox(QStringLiteral("Are you sure you want to move ") + QFileInfo(path).fileName()
               + QStringLiteral(" to the Recycle Bin?"),
               vbOKCancel | vbQuestion, QStringLiteral("Delete File"))
        == vbOK;
}

bool MoveToRecycleBin(const QString& path)
{
    // Folders are refused along with missing files.
    if (!QFileInfo(path).isFile())
        return false;
    // Without the data home's trash folder the move would make its files
    // and info folders in the working directory.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(trash))
        return false;
    return QFile::moveToTrash(path);
}

// Maps three folder numbers to the desktop's standard locations; any other number gives an empty
// string.
QString SpecialFolder(int folder)
{
    switch (folder) {
    case 5:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 16:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 26:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    default:
        return {};
    }
}

qint64 StartProgram(const QString& program, const QStringList& arguments, int style)
{
    // The QProcess object is freed on return, but the program runs on, because startDetached
    // leaves it independent of that object.
    std::unique_ptr<QProcess> process(startProcess(program, arguments, style, nullptr));
    qint64 pid = 0;
    if (!process->startDetached(&pid))
        throw Error(5, QStringLiteral("Cannot start ") + program, QStringLiteral("StartProgram"));
    return pid;
}

int RunProgramWait(const QString& program, const QStringList& arguments, int style, int timeoutMs)
{
    // Owns the process, so it is freed on every way out, the thrown errors included.
    QObject owner;
    QProcess* process = startProcess(program, arguments, style, &owner);
    QEventLoop loop;
    bool timedOut = false;
    // Connected before the start so that no end or error is missed once the loop runs.
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer timer;
    // A negative timeout starts no timer and waits for as long as the program runs.
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(timeoutMs);
    }
    process->start();
    if (!process->waitForStarted(-1))
        throw Error(5, QStringLiteral("Cannot start ") + program, QStringLiteral("RunProgramWait"));
    // A short program may already have ended during waitForStarted. Its finished signal would then
    // have come before the loop ran, and exec would wait for a quit that never comes.
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    if (timedOut) {
        // The program is killed and given up to a second to end before the error is raised, so a
        // timed-out program is not left running on purpose.
        process->kill();
        process->waitForFinished(1000);
        throw Error(6, QStringLiteral("Timed out waiting for ") + program, QStringLiteral("RunProgramWait"));
    }
    // After a crash the exit code means nothing, so an error is raised instead of returning it.
    if (process->exitStatus() != QProcess::NormalExit)
        throw Error(5, program + QStringLiteral(" ended abnormally"), QStringLiteral("RunProgramWait"));
    return process->exitCode();
}

} // namespace kb
