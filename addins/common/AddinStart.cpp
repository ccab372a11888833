// The add-ins' shared start-up steps: single copy, command line, name test,
// registration and the ending sequence.
#include "addins/common/AddinStart.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/ReportLeftovers.h"
#include "addins/common/StartNew.h"
#include "platform/Installation.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/shell/SingleInstance.h"
#include "platform/ui/MsgBox.h"

#include <QRegularExpression>
#include <QWidget>

namespace kbaddin {

// Makes the claim under gProgramName and moves it into gInstance, since it has to outlive this
// call. A copy that already holds its claim gets false at once, so a second call does not compete
// with the first.
bool ActivatePrevInstance()
{
    if (gInstance)
        return false;
    auto instance = std::make_unique<kb::SingleInstance>(gProgramName);
    if (!instance->claim())
        return true;
    gInstance = std::move(instance);
    return false;
}

int CountCommas(const QString& commandLine)
{
    return int(commandLine.count(u','));
}

bool RefusedByNameTest(const QString& name)
{
    // The search starts at the second character, so a leading D is passed over: "DBD5.mdb" finds
    // the D at 2 and the digit at 3 and is refused. The limit of 128 keeps digits of other scripts
    // from counting.
    const int d = name.indexOf(u'D', 1, Qt::CaseSensitive);
    if (d == 2 && name.size() > 3 && name.at(3).isDigit() && name.at(3).unicode() < 128)
        return true;
    // Catches a digit in third place whatever the first two characters are, as in "DD7.mdb"; the
    // size test keeps at(2) within the name.
    return name.size() > 2 && name.at(2) >= u'0' && name.at(2) <= u'9';
}

QString SystemConnect()
{
    return QStringLiteral(";pwd=") + kb::installSetting(QStringLiteral("DatabasePassword"));
}

jet::DatabasePtr OpenSystemDatabase(const QString& path)
{
    return jet::OpenDatabase(path, false, false, SystemConnect());
}

namespace {

// Sets the columns that a new and an updated row share. The caller must have called Edit or AddNew
// before, and sets Addinexe and calls Update after.
void fillRow(const jet::RecordsetPtr& rs)
{
    rs->Fields(QStringLiteral("MenuName")) = QStringLiteral("Historian Form");
    rs->Fields(QStringLiteral("ComLine")) = QStringLiteral("2,4,18,22");
    rs->Fields(QStringLiteral("Window")) = 1;
}

void makeFormsAddinTable()
{
    jet::TableDefPtr table = gSquadDB->CreateTableDef(QStringLiteral("FormsAddIn"));
    table->Fields().Append(table->CreateField(QStringLiteral("MenuName"), jet::dbText, 50));
    table->Fields().Append(table->CreateField(QStringLiteral("Addinexe"), jet::dbText, 50));
    table->Fields().Append(table->CreateField(QStringLiteral("ComLine"), jet::dbText, 250));
    table->Fields().Append(table->CreateField(QStringLiteral("Window"), jet::dbLong));
    // The table comes into being in the database only with this Append, so its columns have to be
    // complete by then.
    gSquadDB->TableDefs().Append(table);
}

} // namespace

// Tries to update the add-in's row first and adds one when that did not succeed. A query that
// fails to open is taken to mean that the table is missing: it is made, rs stays null, and control
// drops to the adding step.
bool RegisterAddin(const QString& programFile)
{
    const QString sql = QStringLiteral("SELECT * FROM FormsAddin");
    jet::RecordsetPtr rs;
    try {
        rs = gSquadDB->OpenRecordset(sql);
    } catch (const kb::Error&) {
        if (!kb::skipErrors(makeFormsAddinTable))
            return false;
    }
    if (rs) {
        bool updated = false;
        kb::skipErrors([&] {
            if (!jet::IsEmptyRS(rs)) {
                // A row written under the name without ".exe" is this
                // add-in's row too: it is renamed, not doubled.
                QString bare = programFile;
                // "K518form.exe" becomes "K518form"; only an ending is cut, in upper or lower
                // case.
                bare.remove(QRegularExpression(QStringLiteral("\\.exe$"), QRegularExpression::CaseInsensitiveOption));
                rs->FindFirst(QStringLiteral("Addinexe = ? OR Addinexe = ?"), {programFile, bare});
                if (!rs->NoMatch()) {
                    rs->Edit();
                    fillRow(rs);
                    rs->Fields(QStringLiteral("Addinexe")) = programFile;
                    rs->Update();
                    // Set only after Update has gone through, so an error anywhere before it leads
                    // on to adding a row.
                    updated = true;
                }
            }
        });
        // Stands outside the guarded block above so that the recordset is closed even when the
        // search or the update raised an error.
        kb::skipErrors([&] { rs->Close(); });
        if (updated)
            return true;
    }
    return kb::skipErrors([&] {
        jet::RecordsetPtr added = gSquadDB->OpenRecordset(sql);
        added->AddNew();
        fillRow(added);
        added->Fields(QStringLiteral("Addinexe")) = programFile;
        added->Update();
        added->Close();
    });
}

void EndStart()
{
    // The loop holds pointers to the globals, so reset() empties the globals themselves, also when
    // Close fails. A second call then finds nothing to do, which lets every ending path call this
    // freely.
    for (jet::DatabasePtr* db : {&gRefDB, &gSquadDB}) {
        if (*db)
            kb::skipErrors([&] { (*db)->Close(); });
        db->reset();
    }
}

void CannotOpenMsg(const QString& what, const QString& path)
{
    kb::MsgBox(QStringLiteral("Cannot open the ") + what + QStringLiteral(" ") + path + u'\n' + CaughtErrorText(),
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

namespace {

// Takes the handle by reference and empties it even when closing fails; an empty handle is
// accepted.
void closeView(jet::RecordsetPtr& rs)
{
    if (rs)
        kb::skipErrors([&] { rs->Close(); });
    rs.reset();
}

QVariant field(const jet::RecordsetPtr& rs, const char* column)
{
    return rs->Fields(QLatin1String(column)).Value();
}

} // namespace

bool LoadSquadronData(bool showMessage)
{
    jet::DatabasePtr opened;
    try {
        opened = OpenSystemDatabase(gPrimaryDBPath);
    } catch (const kb::Error&) {
        CannotOpenMsg(gUnitDatabaseName, gPrimaryDBPath);
        return false;
    }
    // Everything is read beside what is in use, which it replaces only
    // once the views are open: a refresh that fails half-way leaves every
    // look-up answering from what was read before.
    QString name = Home_Name, code = Home_Code;
    long number = Home_No, district = Home_Dist;
    jet::RecordsetPtr squadrons, members, memberCom;
    // Names what is being read at the moment, for the message in the catch below; it changes to
    // "tables" once the unit row is done.
    QString table = QStringLiteral("unit row (HomeSquad)");
    try {
        jet::RecordsetPtr rs = opened->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        if (!jet::IsEmptyRS(rs)) {
            name = TextOf(field(rs, "Home_Name"));
            code = TextOf(field(rs, "Home_Code"));
            number = long(NumberOf(field(rs, "Home_No")));
            district = long(NumberOf(field(rs, "Home_Dist")));
        }
        rs->Close();
        table = QStringLiteral("tables");
        // Thrown inside the try on purpose, so that a closed reference database is told and
        // cleaned up like any other failed read.
        if (!gRefDB)
            throw kb::Error(91, QStringLiteral("The reference database is not open."));
        // Uses the district just read, not Home_Dist, which still holds the old value here.
        squadrons = gRefDB->OpenRecordset(
            QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_District = ") + QString::number(district));
        members = opened->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First"));
        memberCom = opened->OpenRecordset(
            QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = False ORDER BY Department, Position"));
    } catch (const kb::Error&) {
        kb::MsgBox(QStringLiteral("The ") + table + QStringLiteral(" of the ") + gUnitDatabaseName
                + QStringLiteral(" ") + gPrimaryDBPath
                + QStringLiteral(" could not be read; the data read before stay in use.\n") + CaughtErrorText(),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        // Whatever was opened before the failure is closed, the views ahead of the database; those
        // never reached are null and are skipped.
        for (jet::RecordsetPtr* rs : {&squadrons, &members, &memberCom})
            closeView(*rs);
        kb::skipErrors([&] { opened->Close(); });
        return false;
    }
    // From here on the new data take over. The old views go before the old database they were
    // opened from.
    for (jet::RecordsetPtr* rs : {&gMembersRS, &gSquadronsRS, &gMemberComRS})
        closeView(*rs);
    if (gSquadDB)
        kb::skipErrors([] { gSquadDB->Close(); });
    gSquadDB = opened;
    Home_Name = name;
    Home_Code = code;
    Home_No = number;
    // Padded on the left with zeros: 57 gives "0057". A number of more than four digits is kept
    // whole.
    gSquadNoText = QString::number(Home_No).rightJustified(4, u'0');
    Home_Dist = district;
    gSquadronsRS = squadrons;
    gMembersRS = members;
    gMemberComRS = memberCom;
    if (showMessage)
        kb::MsgBox(QStringLiteral("Data tables and variables derived from Keelbook have been refreshed\n"
                                  "If changes made in Keelbook affect member's data, they must be reentered\n"
                                  "in the appropriate grid for the changes to become effective."),
            kb::vbInformation, gProgramName);
    return true;
}

namespace {

// Turns a null handle into an error the user can act on. The reference returned should not be kept
// across LoadSquadronData or CloseUnitDatabases, as both let go of the handle behind it.
template<class T> T& openOrTold(const std::shared_ptr<T>& handle)
{
    if (!handle)
        throw kb::Error(91, QStringLiteral("The ") + gUnitDatabaseName
                + QStringLiteral(" is not open for this look-up. Use File > \"Refresh Keelbook Data\" and try again."));
    return *handle;
}

} // namespace

jet::Database& SquadDB()
{
    return openOrTold(gSquadDB);
}

jet::Recordset& MembersRS()
{
    return openOrTold(gMembersRS);
}

jet::Recordset& MemberComRS()
{
    return openOrTold(gMemberComRS);
}

void CloseUnitDatabases()
{
    // The views are closed first, because EndStart closes the databases they read from.
    for (jet::RecordsetPtr* rs : {&gSquadronsRS, &gMembersRS, &gMemberComRS})
        closeView(*rs);
    EndStart();
}

// --- the two runs

namespace {

const QString kStartup = QStringLiteral("Startup");

// Returns false so that a run can clean up and report its end in one statement, "return end();".
bool end()
{
    EndStart();
    return false;
}

QString primaryDB()
{
    return kb::GetSetting(gAppName, kStartup, QStringLiteral("PrimaryDB"));
}

// The whole command line is the settings application name here. The run opens the unit's database
// only to write the add-in's row and shows no window, so it ends with false even when the row was
// written.
bool registrationRun(const QString& commandLine, const StartKind& kind)
{
    gAppName = commandLine.trimmed();
    const QString primary = primaryDB();
    if (primary.isEmpty() || kind.RefusedAtRegistration(primary))
        return end();
    gPrimaryDBPath = primary;
    // gPrimaryDBPath must hold the bare file name before this call, which puts the data folder in
    // front of it, and can be opened only after it.
    if (!GetDataFolder())
        return end();
    try {
        gSquadDB = OpenSystemDatabase(gPrimaryDBPath);
    } catch (const kb::Error&) {
        return end();
    }
    RegisterAddin(kind.RegisterFile);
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

bool normalRun(const QString& commandLine, const StartKind& kind)
{
    // Fields are counted from 1, so values[0] stays unused. For "App, unit.mdb, ref.mdb, mono"
    // values[1] is "App" and values[4] is "mono", the blanks trimmed.
    QString values[5];
    for (int i = 1; i <= 4; ++i) {
        // A copy goes to GetField, so the loop's own counter cannot be changed by the call.
        int index = i;
        values[i] = GetField(commandLine, QStringLiteral(","), index).trimmed();
    }
    gAppName = values[1];
    const QString current = values[2];
    gRefDBPath = values[3];
    gColorScheme = values[4];
    const QString primary = primaryDB();
    // The part before the dot names the password's entry in the keyring, "unit" for "unit.mdb". An
    // empty setting has no dot either and ends the run here.
    const int dot = int(primary.indexOf(u'.'));
    if (dot < 0)
        return end();
    // The updater password is where Keelbook's authorization form keeps
    // it: in the keyring, never in the settings file.
    gUserPW = kb::ReadSecret(gAppName, primary.left(dot), QStringLiteral("UserPW"));
    // Only the word "True", in any mix of case, turns the wheel on.
    gMouseWheel
        = kb::GetSetting(gAppName, kStartup, QStringLiteral("Mouse")).compare(QLatin1String("True"), Qt::CaseInsensitive)
        == 0;
    // The database named on the command line must be the one in the settings, apart from case;
    // otherwise the start ends before any database is opened.
    if (kind.RefusedAtStart(primary) || primary.toLower() != current.toLower())
        return end();
    gPrimaryDBPath = primary;
    if (!GetDataFolder())
        return end();
    try {
        // Opened before the unit's data are loaded, because LoadSquadronData reads the district's
        // squadrons from it.
        gRefDB = OpenSystemDatabase(gRefDBPath);
    } catch (const kb::Error&) {
        CannotOpenMsg(QStringLiteral("reference database"), gRefDBPath);
        return end();
    }
    // No message is needed here, as LoadSquadronData has already told what failed.
    if (!LoadSquadronData(false))
        return end();
    // ReportName builds on the unit's values, so it can be asked only after LoadSquadronData has
    // set them.
    const QString report = gDataFolder + kind.ReportName();
    // At the start the report in use is this year's; the chooser may later point gReportDBPath at
    // an archive while gCurrentReportPath stays.
    gCurrentReportPath = gReportDBPath = report + QStringLiteral(".mdb");
    gCurrentBakPath = gReportBakPath = report + QStringLiteral(".bak");
    SettleLeftovers(kind.ArchivePrefix);
    // The order counts: each step runs only if the one before succeeded, so the report is opened
    // last, after the leftovers and new reports are settled.
    if (!readHistorianURL() || !SettleNewReports(kind.ArchivePrefix, kind.OpenReport) || !kind.OpenReport())
        return end();
    RenewBackup();
    gHelpFile = gDataFolder + kind.HelpFileName;
    QWidget* window = kind.MakeWindow();
    window->show();
    if (gInstance)
        gInstance->setWindow(window);
    return true;
}

} // namespace

bool AddinMain(const QString& commandLine, const StartKind& kind)
{
    // The names come first: the single-copy claim is made under gProgramName, and messages use it
    // as their title.
    gProgramName = kind.ProgramName;
    gUploadFileName = kind.UploadFileName;
    gUnitDatabaseName = kind.UnitDatabaseName;
    if (ActivatePrevInstance())
        return end();
    // A blank line has no commas either and would otherwise pass for a registration run.
    if (commandLine.trimmed().isEmpty())
        return end();
    // No comma means one value and three commas mean four; any other count ends the start.
    switch (CountCommas(commandLine)) {
    case 0:
        return registrationRun(commandLine, kind);
    case 3:
        return normalRun(commandLine, kind);
    default:
        return end();
    }
}

} // namespace kbaddin
