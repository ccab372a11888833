#include "dbfiles/SchemaUpdate.h"

#include "core/DBcommon.h"
#include "core/MainServices.h"
#include "core/ProgramPaths.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"

#include <QFile>

namespace kb {

namespace {

// Settings and files that older versions left behind. The user's e-mail
// goes too: the set-up takes it afresh from the user's member row.
void RemoveObsoleteSettings()
{
    skipErrors([] { DeleteSetting(gAppName, gDBSection, QStringLiteral("UserEM")); });
    skipErrors([] { DeleteSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("MQcon")); });
    skipErrors([] { DeleteSetting(gAppName, QStringLiteral("DBdist"), QStringLiteral("Timeout")); });
    skipErrors([] { DeleteSetting(gAppName, QStringLiteral("DBsquad"), QStringLiteral("Timeout")); });
    for (const char* name : {"/keelbook.mt", "/K604FORM"})
        QFile::remove(ProgramFolder() + QLatin1String(name));
}

} // namespace

void UpdateDatabase(KV_Main& main)
{
    RemoveObsoleteSettings();
    skipErrors([&] { TestNewOrg(main); });
    skipErrors([&] {
        long stamp = 0;
        int build = 0;
        CheckCurrentDatabase(main, stamp, build);
    });
    skipErrors([&] { RepairUserFields(main); });
    skipErrors([&] { SyncTables(main); });
    skipErrors([&] { SyncFieldNames(main, QStringLiteral("Members")); });
    skipErrors([&] { SyncFieldNames(main, QStringLiteral("UserFields")); });
    CloseDBObjects();
    bool unprotected = false;
    OpenCurrentDB(unprotected);
}

void FixCommanderRanks()
{
}

} // namespace kb
