#include "hqexchange/OfficerTransfer.h"

#include "core/MainServices.h"
#include "watch/OfficerUpload.h"

#include <QFile>

namespace kb {

void SendODupload(KV_Main&)
{
}

void mnuExportOD_Click(KV_Main& main)
{
    MakeODupload(true);
    if (QFile::exists(gODUploadPath)) {
        SetUploadIsCurrent(main, true);
        SendODupload(main);
    }
}

void mnuExportK604_Click(KV_Main&)
{
}

} // namespace kb
