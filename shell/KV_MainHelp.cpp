#include "shell/KV_Main.h"

#include <QAction>

namespace kb {

void KV_Main::connectHelpMenus()
{
}

void KV_Main::mnuHelpHist_Click() { }
void KV_Main::mnuHelpLookUD_Click() { }
void KV_Main::mnuHelponlineHelpDesk_Click() { }
void KV_Main::mnuHelpInstallLogStart_Click() { }
void KV_Main::mnuHelpInstallLogView_Click() { }
void KV_Main::mnuHelpInstallLogEmail_Click() { }
void KV_Main::ServerResponse(const QString&) { }
void KV_Main::OpenOnline(const QString&) { }

} // namespace kb
