#pragma once

// The exchange's menu commands of the main window: the starters of the
// roster download and of the member-changes upload, the message-queue log
// items and the client's installation help.

namespace kb {

class KV_Main;

// An exchange is under way (started and not yet ended).
bool ExchangeUnderway(KV_Main& main);
// Shows the progress window and starts the main window's timer on state
// Initialize; gMQMode says which exchange.
void StartExchange(KV_Main& main);

void mnuUpdate_Click(KV_Main& main);
// The review and upload of member changes (menu "Roster:  Review and
// Upload Changes").
void mnuExportBDU_Click(KV_Main& main);
void mnuHelpMQloggingED_Click(KV_Main& main);
void mnuHelpMQloggingView_Click(KV_Main& main);
void mnuHelpMQloggingEmail_Click(KV_Main& main);
void mnuHelpMQloggingHelp_Click(KV_Main& main);
void mnuGetMQ_Click(KV_Main& main);

} // namespace kb
