#pragma once

#include "platform/help/HtmlHelp.h"

#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace kb {

// The viewers context help can use. The defaults are the platform's: the
// help-folder viewer for ".chm" files, no WinHelp viewer (a ".hlp" file
// never opens), and the internet test of the platform. Tests put their own.
struct HelpViewers {
    std::function<long(QWidget*, const QString&, long, long)> htmlHelp;
    std::function<long(QWidget*, const QString&, long, long)> winHelp;
    // Whether the machine is on line over a connection other than a modem.
    std::function<bool()> connected;
    // Whether an address answers.
    std::function<bool(const QString&)> reachable;
    // Opens a page with the desktop's browser.
    std::function<void(const QString&)> openPage;
};

HelpViewers platformHelpViewers();

// Shows context help from an HTML Help file, a WinHelp file or web help
// pages (a help server or pages of the web help kind), falling back to an
// associated off-line file when the on-line location fails. A location is a
// path or address, optionally followed by ">" and a window name.
class RoboHelp_CSH {
public:
    explicit RoboHelp_CSH(HelpViewers viewers = platformHelpViewers());

    // The HTML Help commands are the help layer's; the WinHelp ones are
    // known only here.
    using enum HelpCommand;
    static constexpr long HELP_CONTEXT = 1;
    static constexpr long HELP_CONTENTS = 3;

    // Pairs an on-line location with its off-line fall-back; false when
    // 21 pairs are held.
    bool RH_AssociateOfflineHelp(const QString& online, const QString& offline);

    // Shows help; a location that failed once is not tried again in this
    // run, only its off-line partner (whose command may replace command).
    bool RH_ShowHelp(QWidget* parent, const QString& location, long& command, long data);

    // Where the page that redirects the browser to a web help address is
    // written.
    static QString LauncherPagePath();

private:
    static constexpr int kSlots = 21;

    bool ShowHelpByType(QWidget* parent, const QString& location, long command, long data);
    bool ShowBrowserHelp(const QString& location, long command, long data);
    bool ShowServerHelp(const QString& address, const QString& window, long command, long data);
    bool ShowWebHelpPage(const QString& address, const QString& window, long command, long data);
    bool OpenInBrowser(const QString& address);
    QString WriteLauncherPage(const QString& address);
    static long OfflineCommand(const QString& file, long data);
    QString offlinePartner(const QString& location) const;
    bool failedBefore(const QString& location) const;

    HelpViewers viewers_;
    std::array<QString, kSlots> OnlineHelp;
    std::array<QString, kSlots> OfflineHelp;
    int AssocCount = 0;
    std::array<QString, kSlots> FailedHelp;
    int FailedCount = 0;
};

// Extension tests from the last "." (three characters at least after it),
// without regard to case.
bool IsChmFile(const QString& location);
bool IsHlpFile(const QString& location);
bool IsNotHtmPage(const QString& location);
bool IsHttpAddress(const QString& location);

} // namespace kb
