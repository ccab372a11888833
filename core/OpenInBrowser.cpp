// OpenInBrowser: one place that opens a web page and tells the user the
// address when no browser can be started.
#include "core/OpenInBrowser.h"

#include "platform/shell/Shell.h"
#include "platform/ui/MsgBox.h"

#include <QUrl>

namespace kb {

bool OpenInBrowser(const QString& address, bool secret, const QString& title)
{
    const long code = secret ? ShellOpenThroughPage(address) : ShellOpen(address);
    if (code >= 33)
        return true;
    const QUrl url(address);
    const QString shown = secret ? url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString() : address;
    MsgBox(QStringLiteral("No web browser could be started (") + ShellErrorText(code) + QStringLiteral(").") + u'\n'
            + QStringLiteral("Open this address in your browser:") + u'\n' + u'\n' + shown,
        vbExclamation, title.isEmpty() ? QStringLiteral("Cannot open browser") : title);
    return false;
}

} // namespace kb
