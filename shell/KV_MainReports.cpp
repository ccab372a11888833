#include "shell/KV_Main.h"

#include <QAction>

namespace kb {

void KV_Main::connectReportsMenus()
{
}

void KV_Main::GetQuery(int) { }
void KV_Main::TagQuery(std::shared_ptr<jet::Recordset>&, std::shared_ptr<jet::Recordset>&, bool&, bool&) { }
void KV_Main::MemberComCdr() { }
void KV_Main::mnuReportsTabulo_Click() { }
void KV_Main::mnuReportsQuery_Click() { }
void KV_Main::mnuReportsTFQ_Click(int) { }
void KV_Main::mnuReportsRosterPrint_Click(int) { }
void KV_Main::mnuReportsPrintODcur_Click() { }
void KV_Main::mnuReportsPrintODnxt_Click() { }
void KV_Main::mnuReportsPrintMM_Click() { }
void KV_Main::mnuReportsCSVopt_Click(int) { }
void KV_Main::mnuReportsCSVorg_Click() { }
void KV_Main::mnuReportsQueryDelete_Click() { }

} // namespace kb
