#pragma once

// The headquarters exchange's state machine, stepped once a second by the
// main window's Timer1: each step starts one library call (MQSubs) or looks
// at the word the library fills. Also the main window's exchange procedures
// around it: the finished upload's clean-up, the K-604 table's menu item and
// the client's installation help.

#include "core/ExchangeServices.h"
#include "hqexchange/ExchangeMenus.h"
#include "hqexchange/MQSubs.h"

#include <QByteArray>
#include <QString>

namespace kb {

class KV_Main;

// The exchange's states, as the progress window names them.
enum MQStates : int {
    mqInitialize = 0,
    mqConnecting = 1,
    mqUserRights = 2,
    mqRoster = 3,
    mqModules = 4,
    mqJobCodes = 5,
    mqUploading = 6,
    mqFinished = 7
};

inline int gMQState = mqInitialize;
// True: a download exchange; false: an upload.
inline bool gMQMode = false;
// Set by EndMQSession: the next tick only clears it.
inline bool gMQEnding = false;
// An exchange with headquarters is running (from its first step until it
// ends); message-queue logging is on.
inline bool gExchangeRunning = false;
inline bool gMQLogging = false;
// The updater's merit-mark password of the current database.
inline QString gUserMM = QString(8, u' ');
// The three downloads, each followed by two zero bytes.
inline QByteArray gRosterBytes;
inline QByteArray gModuleBytes;
inline QByteArray gJobCodeBytes;
// The upload being sent is of K-604 reports, or of officer changes; cleared
// when the exchange ends, so that only the upload that set them acts on them.
inline bool K604UploadPending = false;
inline bool ODUploadPending = false;

// One tick of the main window's Timer1.
void Timer1_Timer(KV_Main& main);
// Marks the members of the sent member-changes file as uploaded today.
void UpdateBDURecords();
// Member changes wait for upload.
bool checkULpend();
// Enables the K-604 upload item when reports wait (on the open gDB).
void IsHQdata(KV_Main& main);
// Empties the K-604 table after its reports were sent.
void DeleteHQ();
// Shows how to install the message-queue client.
void GetMQ_NoEM();

} // namespace kb
