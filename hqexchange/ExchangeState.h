#pragma once

#include "core/ExchangeServices.h"

#include <QString>

namespace kb {

class KV_Main;

// An exchange with headquarters is running; message-queue logging is on.
inline bool gExchangeRunning = false;
inline bool gMQLogging = false;
// The updater's merit-mark password of the current database.
inline QString gUserMM = QString(8, u' ');

// Ends a running exchange.
void EndMQSession(KV_Main& main);
// Member changes wait for upload.
bool checkULpend();
// The review and upload of member changes (menu "Roster:  Review and
// Upload Changes").
void mnuExportBDU_Click(KV_Main& main);
// 1 when the message-queue client is installed, else 0.
int IsMQClientInstalled();
// Verifies the client's queue configuration.
void CheckMQInstall(KV_Main& main);
// Builds the request header from the unit's values.
void PrepareMQHeader();
// Enables the K-604 upload item when reports wait (on the open gDB).
void IsHQdata(KV_Main& main);
// Shows how to install the message-queue client.
void GetMQ_NoEM();

} // namespace kb
