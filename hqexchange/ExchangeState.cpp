#include "hqexchange/ExchangeState.h"

#include "core/DBcommon.h"
#include "core/MainServices.h"

namespace kb {

void EndMQSession(KV_Main&)
{
    gExchangeRunning = false;
}

bool checkULpend()
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    const jet::RecordsetPtr rs
        = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members  WHERE BDUchange = TRUE"));
    const bool pending = !IsEmptyRS(rs);
    rs->Close();
    return pending;
}

void mnuExportBDU_Click(KV_Main&)
{
}

int IsMQClientInstalled()
{
    return 0;
}

void CheckMQInstall(KV_Main&)
{
}

void PrepareMQHeader()
{
}

void IsHQdata(KV_Main& main)
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM K604"));
    SetExportK604Enabled(main, !IsEmptyRS(rs));
    rs->Close();
}

void GetMQ_NoEM()
{
}

} // namespace kb
