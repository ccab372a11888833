// The library's log: when logging is on, one time-stamped line per step of
// connecting, sending and receiving, appended to "postlinedll.log" in the
// data folder, for the help desk. Each line is written whole under a lock,
// so that lines of two threads never mix or get lost.

#include "postline/PostlineApp.h"

#include "platform/WholeFile.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <chrono>

namespace postline {

namespace {

int64_t tickCount()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

QString CPostlineApp::logPath()
{
    return kb::SpecialFolder(5) + QStringLiteral("/Keelbookv3/postlinedll.log");
}

QByteArray CPostlineApp::logLine(const QDateTime& now, qint64 ticks, const QByteArray& text)
{
    return now.toString(QStringLiteral("MM/dd/yy HH:mm:ss")).toLatin1() + " -  Ticks: "
        + QByteArray::number(ticks).rightJustified(6, '0') + " - " + text + '\n';
}

int32_t CPostlineApp::WriteLog(const QByteArray& text)
{
    if (!logging_)
        return 0;
    const QByteArray line = logLine(QDateTime::currentDateTime(), tickCount() - tickBase_, text);
    std::lock_guard lock(logLock_);
    const QString path = logPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The log records roster lines: the user's alone from its creation, and
    // a log an older run left readable by others is narrowed.
    QFile file(path);
    if (file.open(QIODevice::Append, kb::OwnerOnly)) {
        file.setPermissions(kb::OwnerOnly);
        file.write(line);
    }
    return 1;
}

void CPostlineApp::log(const QString& text)
{
    WriteLog(text.toLatin1());
}

void CPostlineApp::SetLogging(int32_t on)
{
    if (on == 0) {
        log(QStringLiteral("Logging Ended"));
        logging_ = false;
        return;
    }
    logging_ = true;
    tickBase_ = tickCount();
    log(QStringLiteral("Logging Started"));
}

} // namespace postline
