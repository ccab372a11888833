// K518form's start-up: the two runs, the checks on the way, and the
// start-up values the report procedures read.
#include "addins/squadron_history/K518Main.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/squadron_history/K518grid.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportData.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/shell/SingleInstance.h"

namespace kbaddin {

namespace {

const QString kStartup = QStringLiteral("Startup");

bool end()
{
    EndStart();
    return false;
}

QString primaryDB()
{
    return kb::GetSetting(gAppName, kStartup, QStringLiteral("PrimaryDB"));
}

bool registrationRun(const QString& commandLine)
{
    gAppName = commandLine.trimmed();
    const QString primary = primaryDB();
    if (primary.isEmpty() || RefusedByNameTest(primary))
        return end();
    gPrimaryDBPath = primary;
    if (!GetDataFolder())
        return end();
    try {
        gSquadDB = OpenSystemDatabase(gPrimaryDBPath);
    } catch (const kb::Error&) {
        return end();
    }
    RegisterAddin(QStringLiteral("k518form"));
    return end();
}

// The historian address of the reference database; false when it has none.
bool readHistorianURL()
{
    try {
        jet::RecordsetPtr rs = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM url_list"));
        if (jet::IsEmptyRS(rs))
            return false;
        gHistorianURL = TextOf(rs->Fields(QStringLiteral("historian")).Value());
        rs->Close();
    } catch (const kb::Error&) {
        return false;
    }
    return true;
}

bool normalRun(const QString& commandLine)
{
    QString values[5];
    for (int i = 1; i <= 4; ++i) {
        int index = i;
        values[i] = GetField(commandLine, QStringLiteral(","), index).trimmed();
    }
    gAppName = values[1];
    const QString current = values[2];
    gRefDBPath = values[3];
    gColorScheme = values[4];
    const QString primary = primaryDB();
    const int dot = primary.indexOf(u'.');
    if (dot < 0)
        return end();
    // The updater password is where Keelbook's authorization form keeps
    // it: in the keyring, never in the settings file.
    gUserPW = kb::ReadSecret(gAppName, primary.left(dot), QStringLiteral("UserPW"));
    gMouseWheel
        = kb::GetSetting(gAppName, kStartup, QStringLiteral("Mouse")).compare(QLatin1String("True"), Qt::CaseInsensitive)
        == 0;
    if (RefusedByNameTest(primary) || primary.toLower() != current.toLower())
        return end();
    gPrimaryDBPath = primary;
    if (!GetDataFolder())
        return end();
    try {
        gRefDB = OpenSystemDatabase(gRefDBPath);
    } catch (const kb::Error&) {
        CannotOpenMsg(QStringLiteral("reference database"), gRefDBPath);
        return end();
    }
    if (!LoadSquadronData(false))
        return end();
    gCurrentReportPath = gDataFolder + QStringLiteral("k518_") + Home_Code + QStringLiteral(".mdb");
    gCurrentBakPath = gDataFolder + QStringLiteral("k518_") + Home_Code + QStringLiteral(".bak");
    gReportDBPath = gCurrentReportPath;
    gReportBakPath = gCurrentBakPath;
    if (!readHistorianURL())
        return end();
    if (!CreateReportDB({}))
        return end();
    gHelpFile = gDataFolder + QStringLiteral("k518form.chm");
    gReportWindow = new K518grid;
    gReportWindow->show();
    if (gInstance)
        gInstance->setWindow(gReportWindow);
    return true;
}

} // namespace

bool Main(const QString& commandLine)
{
    gProgramName = QStringLiteral("K518form");
    gUploadFileName = QStringLiteral("K518_Upload.txt");
    if (ActivatePrevInstance())
        return end();
    if (commandLine.trimmed().isEmpty())
        return end();
    switch (CountCommas(commandLine)) {
    case 0:
        return registrationRun(commandLine);
    case 3:
        return normalRun(commandLine);
    default:
        return end();
    }
}

} // namespace kbaddin
