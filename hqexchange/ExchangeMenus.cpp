#include "hqexchange/ExchangeMenus.h"

namespace kb {

void mnuUpdate_Click(KV_Main&) { }
void mnuHelpMQloggingED_Click(KV_Main&) { }
void mnuHelpMQloggingView_Click(KV_Main&) { }
void mnuHelpMQloggingEmail_Click(KV_Main&) { }
void mnuHelpMQloggingHelp_Click(KV_Main&) { }
void mnuGetMQ_Click(KV_Main&) { }

} // namespace kb
