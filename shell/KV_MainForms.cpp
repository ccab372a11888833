#include "shell/KV_Main.h"

#include <QAction>

namespace kb {

void KV_Main::connectFormsMenus()
{
}

void KV_Main::mnuOD_Current_Click() { }
void KV_Main::mnuOD_Next_Click() { }
void KV_Main::mnuFormsHQ_Click() { }
void KV_Main::mnuFormsHist_Click() { }
void KV_Main::UploadODchanges() { }
void KV_Main::AfterNewUpdate() { }
void KV_Main::DeleteOD(bool&) { }
void KV_Main::SetHQflags() { }

} // namespace kb
