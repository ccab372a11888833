#include "core/RoboHelp_CSH.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/help/HtmlHelp.h"
#include "platform/inet/Http.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QStandardPaths>

namespace kb {

namespace {

QString extension(const QString& location)
{
    const qsizetype dot = location.lastIndexOf(u'.');
    if (dot < 0 || location.size() - dot - 1 < 3)
        return {};
    return location.mid(dot, 4).toLower();
}

} // namespace

bool IsChmFile(const QString& location)
{
    return extension(location) == QLatin1String(".chm");
}

bool IsHlpFile(const QString& location)
{
    return extension(location) == QLatin1String(".hlp");
}

bool IsNotHtmPage(const QString& location)
{
    return extension(location) != QLatin1String(".htm");
}

bool IsHttpAddress(const QString& location)
{
    return location.size() > 7 && location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

HelpViewers platformHelpViewers()
{
    HelpViewers viewers;
    viewers.htmlHelp = [](QWidget* parent, const QString& file, long command, long data) {
        return HtmlHelp(parent, file, command, data);
    };
    viewers.winHelp = [](QWidget*, const QString&, long, long) { return 0L; };
    viewers.connected = [] { return InternetConnected(); };
    viewers.reachable = [](const QString& address) { return HttpGet(address, 10000).status != 0; };
    viewers.openPage = [](const QString& path) { ShellOpen(path); };
    return viewers;
}

RoboHelp_CSH::RoboHelp_CSH(HelpViewers viewers)
    : viewers_(std::move(viewers))
{
}

bool RoboHelp_CSH::RH_AssociateOfflineHelp(const QString& online, const QString& offline)
{
    if (AssocCount >= kSlots)
        return false;
    OnlineHelp[AssocCount] = online;
    OfflineHelp[AssocCount] = offline;
    ++AssocCount;
    return true;
}

QString RoboHelp_CSH::offlinePartner(const QString& location) const
{
    const auto partnerOf = [this](const QString& online) {
        for (int i = 0; i < AssocCount; ++i) {
            if (OnlineHelp[i] == online)
                return OfflineHelp[i];
        }
        return QString();
    };
    QString partner = partnerOf(location);
    const qsizetype split = location.indexOf(u'>');
    if (partner.isEmpty() && split >= 0) {
        partner = partnerOf(location.left(split));
        if (!partner.isEmpty() && !partner.contains(u'>'))
            partner += location.mid(split);
    }
    return partner;
}

bool RoboHelp_CSH::failedBefore(const QString& location) const
{
    return std::find(FailedHelp.begin(), FailedHelp.begin() + FailedCount, location)
        != FailedHelp.begin() + FailedCount;
}

bool RoboHelp_CSH::RH_ShowHelp(QWidget* parent, const QString& location, long& command, long data)
{
    const QString partner = offlinePartner(location);
    if (!failedBefore(location)) {
        if (ShowHelpByType(parent, location, command, data))
            return true;
        // A full list keeps its entries; the location may then be tried again.
        if (FailedCount < kSlots)
            FailedHelp[FailedCount++] = location;
    }
    if (partner.isEmpty())
        return false;
    if (const long c = OfflineCommand(partner, data); c != 0)
        command = c;
    return ShowHelpByType(parent, partner, command, data);
}

bool RoboHelp_CSH::ShowHelpByType(QWidget* parent, const QString& location, long command, long data)
{
    if (IsHlpFile(location))
        return viewers_.winHelp(parent, location, command, data) == 1;
    if (IsChmFile(location))
        return viewers_.htmlHelp(parent, location, command, data) >= 1;
    if (IsHttpAddress(location)) {
        // Web help is never tried over a modem or toward an address that
        // does not answer.
        if (!viewers_.connected() || !viewers_.reachable(location))
            return false;
    }
    return ShowBrowserHelp(location, command, data);
}

bool RoboHelp_CSH::ShowBrowserHelp(const QString& location, long command, long data)
{
    if (location.isEmpty())
        return false;
    const qsizetype split = location.indexOf(u'>');
    const QString address = split < 0 ? location : location.left(split);
    const QString window = split < 0 ? QString() : location.mid(split + 1);
    return IsNotHtmPage(address) ? ShowServerHelp(address, window, command, data)
                                 : ShowWebHelpPage(address, window, command, data);
}

bool RoboHelp_CSH::ShowServerHelp(const QString& address, const QString& window, long command, long data)
{
    const QString join = address.contains(u'?') ? QStringLiteral("&ctxid=") : QStringLiteral("?ctxid=");
    QString target;
    switch (command) {
    case HH_HELP_CONTEXT:
        target = address + join + QString::number(data);
        break;
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
    case HH_DISPLAY_SEARCH:
        target = address + join + u'0';
        break;
    default:
        return false;
    }
    if (!window.isEmpty())
        target += u'>' + window;
    return OpenInBrowser(target);
}

bool RoboHelp_CSH::ShowWebHelpPage(const QString& address, const QString& window, long command, long data)
{
    QString target;
    switch (command) {
    case HH_DISPLAY_TOPIC:
        target = address + QStringLiteral("#<id=0");
        break;
    case HH_HELP_CONTEXT:
        target = address + QStringLiteral("#<id=") + QString::number(data);
        break;
    case HH_DISPLAY_INDEX:
        target = address + QStringLiteral("#<cmd=idx");
        break;
    case HH_DISPLAY_SEARCH:
        target = address + QStringLiteral("#<cmd=fts");
        break;
    case HH_DISPLAY_TOC:
        target = address + QStringLiteral("#<cmd=toc");
        break;
    default:
        return false;
    }
    if (!window.isEmpty())
        target += QStringLiteral(">>wnd=") + window;
    return OpenInBrowser(target);
}

// There is no browser object to drive here, so the page is handed to the
// desktop through the launcher page, and the request counts as failed: the
// off-line partner, when there is one, is shown as well.
bool RoboHelp_CSH::OpenInBrowser(const QString& address)
{
    viewers_.openPage(WriteLauncherPage(address));
    return false;
}

QString RoboHelp_CSH::WriteLauncherPage(const QString& address)
{
    QString target = address;
    if (!target.contains(QLatin1String("://")))
        target = QStringLiteral("file://") + target.replace(u'\\', u'/');
    const QStringList lines = {QStringLiteral("<html>"), QStringLiteral("<script language=\"Javascript\">"),
        QStringLiteral("<!--"), QStringLiteral("document.location=\"") + target + QStringLiteral("\";"),
        QStringLiteral("//-->"), QStringLiteral("</script>"), QStringLiteral("</html>")};
    const QString path = LauncherPagePath();
    // Replaced whole under a fresh name, never opened in place, so a link
    // left under its name never leads the page into another file. A page
    // that cannot be written leaves help unshown, as any failed help
    // request does.
    if (path.isEmpty())
        return path;
    skipErrors([&] {
        WriteWholeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8(), OwnerOnly,
            QStringLiteral("WriteLauncherPage"));
    });
    return path;
}

QString RoboHelp_CSH::LauncherPagePath()
{
    // The user's own runtime folder, as for every page handed to the
    // browser: in the temporary folder all users share, the fixed name could
    // be taken or watched by another user. "" when there is none.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/robohelp_csh.htm");
}

long RoboHelp_CSH::OfflineCommand(const QString& file, long data)
{
    if (IsHlpFile(file))
        return HELP_CONTEXT;
    return data < 1 ? HH_DISPLAY_TOPIC : HH_HELP_CONTEXT;
}

} // namespace kb
