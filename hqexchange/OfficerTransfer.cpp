// The starters of the officer-changes and K-604 uploads.
#include "hqexchange/OfficerTransfer.h"

#include "core/MainGlobals.h"
#include "core/MainServices.h"
#include "core/SharedHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/K604Upload.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "watch/OfficerUpload.h"

#include <QFile>

namespace kb {

void SendODupload(KV_Main& main)
{
    if (ExchangeUnderway(main))
        return;
    EnableMQMenus(main, false);
    gUploadCode = QStringLiteral("5025KORVMQ");
    gUploadFile = gODUploadPath;
    gMQMode = false;
    ODUploadPending = true;
    StartExchange(main);
}

void mnuExportOD_Click(KV_Main& main)
{
    if (ExchangeUnderway(main))
        return;
    MakeODupload(true);
    if (QFile::exists(gODUploadPath)) {
        SetUploadIsCurrent(main, true);
        SendODupload(main);
    }
}

void mnuExportK604_Click(KV_Main& main)
{
    if (ExchangeUnderway(main))
        return;
    QString message;
    try {
        MakeK604upload(message);
    } catch (const Error&) {
        GeneralError(QStringLiteral("MakeK604upload"));
        return;
    }
    if (!message.isEmpty()) {
        MsgBox(message, vbOKOnly);
        return;
    }
    gUploadCode = QStringLiteral("5012KORVMQ");
    gUploadFile = gK604UploadPath;
    gMQMode = false;
    StartExchange(main);
    K604UploadPending = true;
}

} // namespace kb
