#pragma once

namespace kb {

class KV_Main;

// The exchange's own menu commands: the roster download, the message-queue
// log and the client's installation help.
void mnuUpdate_Click(KV_Main& main);
void mnuHelpMQloggingED_Click(KV_Main& main);
void mnuHelpMQloggingView_Click(KV_Main& main);
void mnuHelpMQloggingEmail_Click(KV_Main& main);
void mnuHelpMQloggingHelp_Click(KV_Main& main);
void mnuGetMQ_Click(KV_Main& main);

} // namespace kb
