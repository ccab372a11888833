#include "core/WebShell.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/inet/Http.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace kb {

QString OpenURL(const QString& url, bool* failed)
{
    const HttpReply reply = HttpGet(url, 30000, QStringLiteral("VB OpenUrl"));
    // An error page (404, 500) or a reply cut short is no more the page
    // asked for than no reply at all.
    if (failed)
        *failed = !reply.ok;
    return reply.ok ? reply.body : QString();
}

void OpenDocument(const QString& path)
{
    if (!QFile::exists(path)) {
        MsgBox(path + QStringLiteral(" does not exist."), vbOKOnly);
        return;
    }
    if (ShellOpen(path) < 33)
        MsgBox(QStringLiteral("Cannot find '") + path + QStringLiteral("', or its associated application."),
            vbOKOnly | vbInformation);
}

bool RecycleFile(const QString& path, bool noConfirm)
{
    return (noConfirm || ConfirmRecycle(path)) && MoveToRecycleBin(path);
}

namespace {

void toClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

void EmailFile(const QString& path, const QString& recipient, const QString& subject)
{
    const QString byHand = QStringLiteral("Open email client manually and paste TO address from clipboard\n"
                                          "Find ")
        + path + QStringLiteral(" in the MyDOcs\\Keelbookv3 folder and attach it.");
    if (!QFile::exists(gEmailExePath)) {
        toClipboard(recipient);
        MsgBox(QStringLiteral("Keelbook Email utility is missing. \n"
                              "Download 'Email.exe' from KORV website and move it into Keelbookv3 folder.\n"
                              "To send file:\n")
                + byHand,
            vbOKOnly | vbInformation);
        return;
    }
    try {
        StartProgram(gEmailExePath, {path, recipient, subject}, vbNormalFocus);
    } catch (const Error&) {
        toClipboard(recipient);
        MsgBox(QStringLiteral("Email process failed to post file:") + byHand, vbOKOnly | vbInformation);
    }
}

namespace {

// An address that a mail program can take: one "@" with a dotted domain,
// and nothing that could end the address or start another part of a
// "mailto:" address.
bool isAddressShaped(const QString& address)
{
    static const QRegularExpression shape(QStringLiteral(
        "^[^@\\s;,<>\"()\\[\\]\\\\]+@[^@\\s;,<>\"()\\[\\]\\\\]+\\.[^@\\s;,<>\"()\\[\\]\\\\.]+$"));
    return shape.match(address).hasMatch();
}

// Whether a tagged member's address goes into the list; asks about an
// address that headquarters reports bad.
bool takeAddress(const QString& address, int status)
{
    if (status > 4 && status != 10) {
        const int answer = MsgBox(
            QStringLiteral("HQ reports that ") + address + QStringLiteral(" is bad.\nUse it anyway?"),
            vbYesNo | vbQuestion);
        if (answer == vbNo)
            return false;
    }
    return isAddressShaped(address);
}

QString columnText(const QString& name)
{
    const QVariant value = gRS->Fields(name).Value();
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace

void EmailTagList()
{
    try {
        QStringList addresses;
        if (!IsEmptyRS(gRS)) {
            for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
                if (!gRS->Fields(QStringLiteral("Tag")).Value().toBool())
                    continue;
                const QString address = columnText(QStringLiteral("Email"));
                const int status = static_cast<int>(Val(columnText(QStringLiteral("EmailOK"))));
                if (takeAddress(address, status))
                    addresses << address;
            }
        }
        if (addresses.isEmpty()) {
            MsgBox(QStringLiteral("No valid email addresses found in tag list"), vbOKOnly | vbInformation);
            return;
        }
        toClipboard(addresses.join(QStringLiteral("; ")));
        if (!gEmailOption) {
            QStringList encoded;
            for (const QString& address : addresses)
                encoded << QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
            if (ShellOpen(QStringLiteral("Mailto:") + encoded.join(QStringLiteral(";"))) >= 33)
                return;
            MsgBox(QStringLiteral("Keelbook cannot open your email application,\n"
                                  "there are too many addresses in your list.\n"
                                  "Keelbook will open email client without the list.\n"
                                  "Addresses are on the clipboard. Paste them into client."),
                vbOKOnly | vbInformation);
        }
        if (ShellOpen(QStringLiteral("Mailto:")) < 33)
            MsgBox(QStringLiteral("Keelbook cannot open your email application,\n"
                                  "Addresses are on the clipboard. Paste them into client."),
                vbOKOnly | vbInformation);
    } catch (const Error&) {
        GeneralError(QStringLiteral("DB Common, EmailTagList"));
    }
}

namespace {

// The first character of the flag file and what follows it.
QString helperAnswer()
{
    QString answer = QStringLiteral("N");
    skipErrors([&] {
        QFile flag(gHelperResult);
        if (flag.open(QIODevice::ReadOnly))
            answer = QString::fromUtf8(flag.readAll()).trimmed();
    });
    return answer;
}

} // namespace

bool RunHelperWait(const QString& file, const QString& key, QString* reason)
{
    QString failure;
    bool ok = false;
    // A stop asked for during an earlier wait does not end this one.
    gAbortWait = false;
    QFile::remove(gHelperResult);
    QProcess helper;
    helper.setProgram(gSealboxPath);
    helper.setArguments({file});
    helper.setWorkingDirectory(gDataFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KB_WINDOW_STYLE"), QStringLiteral("minimized"));
    helper.setProcessEnvironment(environment);
    helper.start();
    if (!helper.waitForStarted()) {
        failure = QStringLiteral("Cannot start ") + gSealboxPath;
    } else {
        helper.write((key.isEmpty() ? gUnitKey : key).toUtf8() + '\n');
        helper.closeWriteChannel();
        QElapsedTimer waited;
        waited.start();
        bool ended = false;
        while (!QFile::exists(gHelperResult) && !gAbortWait && !ended && waited.elapsed() < gHelperTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // The events may already have seen the program end, and then
            // waitForFinished answers false for ever.
            ended = helper.state() == QProcess::NotRunning || helper.waitForFinished(20);
        }
        if (QFile::exists(gHelperResult) && !gAbortWait) {
            // The answer is written last; let the program finish its exit.
            helper.waitForFinished(2000);
            const QString answer = helperAnswer();
            ok = answer.startsWith(u'Y');
            if (!ok)
                failure = answer.mid(1).trimmed();
        } else if (gAbortWait) {
            failure = QStringLiteral("Stopped");
        } else if (ended) {
            failure = QStringLiteral("The program ended without answering");
        } else {
            failure = QStringLiteral("No answer within %1 minutes").arg(gHelperTimeoutMs / 60000.0, 0, 'g', 3);
        }
    }
    if (helper.state() != QProcess::NotRunning) {
        helper.kill();
        helper.waitForFinished(2000);
    }
    QFile::remove(gHelperResult);
    if (reason)
        *reason = failure;
    return ok;
}

void ViewMQLog(bool show)
{
    if (!QFile::exists(gMQLogPath))
        return;
    QString text;
    skipErrors([&] {
        QFile log(gMQLogPath);
        if (log.open(QIODevice::ReadOnly))
            text = QString::fromLatin1(log.readAll());
    });
    if (text.size() < 100) {
        MsgBox(QStringLiteral("No MQ data to view"), vbOKOnly | vbExclamation, QStringLiteral("MQ Logging"));
        return;
    }
    const QString separator = text.left(8);
    const QString copyPath = gDataFolder + QStringLiteral("MQlog.txt");
    // Every piece up to the next date, and the last piece too: the newest
    // lines of the log are what the user came to see. The copy holds roster
    // lines, so it is the user's alone.
    QByteArray copy;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype next = text.indexOf(separator, start + 8);
        if (next < 0)
            next = text.size();
        copy += text.mid(start, next - start).toLatin1() + "\r\n";
        start = next;
    }
    if (!skipErrors([&] { WriteWholeFile(copyPath, copy); }))
        return;
    if (show)
        OpenDocument(copyPath);
}

void SaveUserEmail()
{
    const QString address = columnText(QStringLiteral("Email"));
    if (!address.isEmpty() && address != gUserEM) {
        gUserEM = address;
        SaveSetting(gAppName, gDBSection, QStringLiteral("UserEM"), gUserEM);
    } else if (address.isEmpty() && !gUserEM.isEmpty()) {
        gRS->Edit();
        gRS->Fields(QStringLiteral("Email")) = gUserEM;
        gRS->Update();
        gDBchanged = true;
    }
}

} // namespace kb
