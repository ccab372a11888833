#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/TextHelpers.h"
#include "core/WebLinks.h"
#include "core/WebShell.h"
#include "platform/Error.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QFile>
#include <QUrl>

namespace kb {

namespace {

const QString noHelpDeskAddress = QStringLiteral("Email address for Help Desk not found.");

} // namespace

void KV_Main::connectHelpMenus()
{
    onTriggered(mnuHelpHist, &KV_Main::mnuHelpHist_Click);
    onTriggered(mnuHelpLookUD, &KV_Main::mnuHelpLookUD_Click);
    onTriggered(mnuHelponlineHelpDesk, &KV_Main::mnuHelponlineHelpDesk_Click);
    onTriggered(mnuHelpInstallLogStart, &KV_Main::mnuHelpInstallLogStart_Click);
    onTriggered(mnuHelpInstallLogView, &KV_Main::mnuHelpInstallLogView_Click);
    onTriggered(mnuHelpInstallLogEmail, &KV_Main::mnuHelpInstallLogEmail_Click);
}

void KV_Main::mnuHelpHist_Click()
{
    OpenDocument(gAddinHelpPath);
}

void KV_Main::mnuHelpLookUD_Click()
{
    if (!LatestVersion.isEmpty()) {
        if (Val(gVersionText) < Val(LatestVersion)) {
            const int answer = MsgBox(QStringLiteral("A Keelbook update ") + LatestVersion
                    + QStringLiteral(" is available.\n"
                                     "To update, download the KeelbookR3.EXE file saving it to a folder.\n"
                                     "This is the topmost entry in the 'Downloads Section'\n"
                                     "Run this file and select the update option.\n"
                                     "Update Now?"),
                vbYesNo | vbQuestion, QStringLiteral("Download Update"));
            if (answer == vbYes)
                mnuHelpOnlineUpdate_Click();
        } else if (!SilentUpdateCheck) {
            MsgBox(QStringLiteral("This version of Keelbook is current."), vbInformation);
        }
    }
    SilentUpdateCheck = false;
}

void KV_Main::mnuHelponlineHelpDesk_Click()
{
    if (gHelpDeskEmail.isEmpty()) {
        MsgBox(noHelpDeskAddress, vbInformation);
        return;
    }
    // Escaped, so the reference data can only name an address, never add
    // headers or attachments to the message.
    const QString address = QString::fromLatin1(QUrl::toPercentEncoding(gHelpDeskEmail, "@"));
    if (ShellOpen(QStringLiteral("mailto:") + address) < 33) {
        Clipboard::Clear();
        Clipboard::SetText(gHelpDeskEmail);
        MsgBox(QStringLiteral("Keelbook cannot find association for email client.\n"
                              "Address is on the clipboard, open client manually."),
            vbInformation);
    }
}

void KV_Main::mnuHelpInstallLogStart_Click()
{
    try {
        StartProgram(gDiagExePath, {}, vbMinimizedNoFocus);
    } catch (const Error& e) {
        MsgBox(
            QStringLiteral("The diagnostic tool could not be started:\n") + e.Description(), vbExclamation);
    }
}

void KV_Main::mnuHelpInstallLogView_Click()
{
    OpenDocument(gDiagLogPath);
}

void KV_Main::mnuHelpInstallLogEmail_Click()
{
    if (!QFile::exists(gDiagLogPath)) {
        MsgBox(QStringLiteral("Cannot find ") + gDiagLogPath, vbOKOnly);
        return;
    }
    if (gHelpDeskEmail.isEmpty()) {
        MsgBox(noHelpDeskAddress, vbInformation);
        return;
    }
    EmailFile(gDiagLogPath, gHelpDeskEmail, QStringLiteral("Keelbook Diagnostic Log File from ") + gUnitName);
}

void KV_Main::ServerResponse(const QString& Text)
{
    LatestVersion.clear();
    // Position of the marker from 1, as the server's answer is laid out.
    const qsizetype p = Text.indexOf(QStringLiteral("`|")) + 1;
    if (p == 0)
        return;
    if (p <= 11)
        throw Error(5, QStringLiteral("The server's answer has no version before its marker."),
            QStringLiteral("ServerResponse"));
    LatestVersion = Text.mid(p - 12, 1) + Text.mid(p - 10, 1) + Text.mid(p - 8, 1);
    SilentUpdateCheck = true;
    mnuHelpLookUD_Click();
}

void KV_Main::OpenOnline(const QString& Key)
{
    QString key = Key;
    GoOnline(key);
}

} // namespace kb
