// The schema upgrade driver of an opened unit database and its step table.
#include "dbfiles/SchemaUpdate.h"

#include "core/DBcommon.h"
#include "core/MainServices.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "dbfiles/CommitteeSteps.h"
#include "dbfiles/SchemaSteps.h"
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

// One row of the step table: the step runs when the build passed is below
// its threshold; a threshold of 0 runs it always.
struct SchemaStep {
    long threshold;
    void (*run)();
};

const SchemaStep kSchemaSteps[] = {
    {964, UpgradeTo964},
    {964, CheckODuploadTable},
    {964, UpgradeCommitteesTo964},
    {967, UpgradeTo967},
    {968, UpgradeTo968},
    {969, UpgradeTo969},
    {970, UpgradeTo970},
    {971, UpgradeTo971},
    {972, UpgradeTo972},
    {973, AddWebFields},
    {979, CheckNextODTable},
    {979, AddCallSignColumn},
    {0, CheckCSVfieldsTable},
    {0, SetCurDB},
    {0, DropLegacyTables},
};

// Every database goes through the steps of this build and later, whatever
// its stamp says.
constexpr long kUpgradeFrom = 977;

} // namespace

void UpdateDatabase(KV_Main& main)
{
    RemoveObsoleteSettings();
    skipErrors([] { MakeRelations(); });
    skipErrors([&] { TestNewOrg(main); });
    long stamp = 0;
    int build = 0;
    skipErrors([&] { CheckCurrentDatabase(main, stamp, build); });
    skipErrors([&] { RepairUserFields(main); });
    skipErrors([&] { SyncTables(main); });
    skipErrors([&] { SyncFieldNames(main, QStringLiteral("Members")); });
    skipErrors([&] { SyncFieldNames(main, QStringLiteral("UserFields")); });
    const long N = kUpgradeFrom;
    skipErrors([&] { RunSchemaUpdates(N); });
    if (N < build)
        skipErrors([&] { RunSchemaUpdates(N); });
    skipErrors([] { CloseDBObjects(); });
    skipErrors([] {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
    });
}

void RunSchemaUpdates(const long& build)
{
    try {
        for (const SchemaStep& step : kSchemaSteps)
            if (step.threshold == 0 || build < step.threshold)
                step.run();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Error updating database"));
    }
}

void SetCurDB()
{
    const jet::RecordsetPtr home = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
    home->MoveFirst();
    home->Edit();
    home->Fields(QStringLiteral("CurDB")) = qlonglong(qint16(BuildNumber()));
    home->Update();
    home->Close();
}

} // namespace kb
