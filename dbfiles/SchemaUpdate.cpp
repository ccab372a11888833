#include "dbfiles/SchemaUpdate.h"

#include "core/DBcommon.h"
#include "platform/Error.h"
#include "shell/KV_Main.h"

namespace kb {

void UpdateDatabase(KV_Main& main)
{
    skipErrors([&] { main.TestNewOrg(); });
    skipErrors([&] {
        long stamp = 0;
        int build = 0;
        main.CheckCurrentDatabase(stamp, build);
    });
    skipErrors([&] { main.RepairUserFields(); });
    skipErrors([&] { main.SyncTables(); });
    skipErrors([&] { main.SyncFieldNames(QStringLiteral("Members")); });
    skipErrors([&] { main.SyncFieldNames(QStringLiteral("UserFields")); });
    CloseDBObjects();
    bool unprotected = false;
    OpenCurrentDB(unprotected);
}

void FixCommanderRanks()
{
}

} // namespace kb
