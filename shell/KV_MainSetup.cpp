/*
 * Opens the current database and sets the program up for the unit it belongs to. SetupDatabase
 * opens the recordsets, lets setupIdentity read the unit's details into globals when gUnitKind is
 * blank, has setupCommon fit menus and buttons to them, then writes pending merit-mark data and
 * closes the database objects. Database statements run in step, which skips ordinary errors, so
 * one bad field does not stop the set-up; error 3420 instead restarts it once. A database without
 * a HomeSquad row ends early, with the Start menu shown and five others hidden.
 */
#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/MeritMarkGlobals.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/WebShell.h"
#include "dbfiles/CommanderRanks.h"
#include "dbfiles/SchemaUpdate.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/ImportRoster.h"
#include "members/MemberFlags.h"
#include "meritmarks/MeritMarkFile.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "watch/OfficerUpload.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

namespace kb {

namespace {

// The backup becomes a copy of the merit-mark file just written, replacing
// the old backup only once the copy is whole; a failure is told and leaves
// the old backup.
void keepMMBackup()
{
    if (!QFile::exists(gMMFilePath)) {
        QFile::remove(gMMBackupPath);
        return;
    }
    try {
        CopyWholeFile(gMMFilePath, gMMBackupPath, OwnerOnly, QStringLiteral("Make MM file"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Make MM file"));
    }
}

// The engine's error for an object no longer set: the set-up starts again.
struct ObjectNotSet {
    // The original exception travels along so that SetupDatabase can keep it in setupFailure_ and
    // rethrow it for the report.
    std::exception_ptr error;
};

// Runs one statement of the set-up: any error but 3420 is skipped.
void step(const std::function<void()>& statement)
{
    // ObjectNotSet is not an Error, so handlers for Error let it pass up to SetupDatabase. A
    // skipped error abandons the rest of that block, and whatever the block had still to set keeps
    // its value.
    try {
        statement();
    } catch (const Error& e) {
        if (e.Number() == 3420)
            throw ObjectNotSet {std::current_exception()};
    }
}

// Cuts as well as fills: with width 3, AB gets one blank and ABCD becomes ABC. Code that tests
// such a value for empty has to trim it first.
QString padded(const QString& value, int width)
{
    return value.leftJustified(width, u' ', true);
}

// The kind of unit is told by its name alone, so the answer changes with gUnitName.
bool isDistrict()
{
    return gUnitName == QStringLiteral("District");
}

bool isMMOnly()
{
    return gUnitName == QStringLiteral("MM Only");
}

} // namespace

bool KV_Main::SetupDatabase()
{
    setHourglass(true);
    bool result = false;
    jet::RecordsetPtr home;
    bool retried = false;
    for (;;) {
        try {
            bool emptyHome = false;
            step([&] {
                bool unprotected = false;
                OpenCurrentDB(unprotected);
                gRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Members "));
            });
            step([&] {
                if (!IsEmptyRS(gRS)) {
                    HasMembers = true;
                    long highest = 0;
                    // The id is read as text, so the highest number is found by walking the rows.
                    // With a highest id of 340 the flags are resized to 540, leaving 200 above it;
                    // gRS is then put back on the first row.
                    for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext())
                        highest = qMax(highest, leadingNumber(FieldText(gRS, QStringLiteral("Mem_ID"))));
                    MemberAddressFlags.Resize(highest + 200);
                    gRS->MoveFirst();
                } else {
                    HasMembers = false;
                }
            });
            SetMenu(true);
            step([&] {
                home = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
                emptyHome = IsEmptyRS(home);
            });
            // emptyHome stays false when the query itself failed, so only a table that was read
            // and found empty leads here. The call still counts as a success.
            if (emptyHome) {
                mnuStart->setVisible(true);
                mnuStart->setEnabled(true);
                for (QAction* menu : {mnuExport, mnuReports, mnuForms, mnuSettings, mnuWeb})
                    menu->setVisible(false);
                result = true;
                LoadURL();
                skipErrors([&] { home->Close(); });
                CloseDBObjects();
                setHourglass(false);
                return result;
            }
            // A blank gUnitKind marks a unit whose details have not been read yet; a filled one
            // skips setupIdentity and keeps the globals as they are.
            gUnitKind = padded(gUnitKind.trimmed(), 3);
            if (gUnitKind.trimmed().isEmpty())
                setupIdentity(home);
            setupCommon();
            result = true;
            step([&] { Opened(home).Close(); });
            // A file that could not be written is tried again at the next
            // save or set-up.
            if (gMMChanged) {
                // Failed is the starting value, so an error skipped by step counts as a failed
                // write and gMMChanged stays set.
                MMFileOutcome written = MMFileOutcome::Failed;
                step([&] { written = MakeMMfile(false, QString(), false); });
                if (written != MMFileOutcome::Failed) {
                    keepMMBackup();
                    gMMChanged = false;
                }
            }
            CloseDBObjects();
            setHourglass(false);
            setupFailure_ = nullptr;
            return result;
        } catch (const ObjectNotSet& failure) {
            setupFailure_ = failure.error;
            if (!retried) {
                retried = true;
                continue;
            }
            try {
                std::rethrow_exception(failure.error);
            } catch (const Error&) {
                GeneralError(QStringLiteral("Useraccess, database not set"));
            }
            return result;
        }
    }
}

// home is passed by reference because it is closed and opened anew here, and the caller goes on to
// use and close the new one.
void KV_Main::setupIdentity(jet::RecordsetPtr& home)
{
    NewDatabase = false;
    // Both recordsets are closed before UpdateDatabase and reopened after it, so the fields read
    // below come from the tables as it leaves them.
    step([&] { Opened(gRS).Close(); });
    step([&] { Opened(home).Close(); });
    step([&] { UpdateDatabase(*this); });
    step([&] { home = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad")); });
    step([&] { gRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Members ")); });
    step([&] { gUnitKind = padded(FieldText(home, QStringLiteral("Home_Code")), 3); });
    step([&] { gUnitName = FieldText(home, QStringLiteral("Home_Name")); });
    step([&] { gDistrict = leadingNumber(FieldText(home, QStringLiteral("Home_Dist"))); });
    step([&] { gSquadNo = leadingNumber(FieldText(home, QStringLiteral("Home_No"))); });
    step([&] {
        gMMOfficerID = leadingNumber(FieldText(home, QStringLiteral("MM_Officer")));
        gMMSubmitterID = 0;
    });
    step([&] { gMMOrgNum = FieldText(home, QStringLiteral("MM_OrgNum")); });
    step([&] { DistWebURL = FieldText(home, QStringLiteral("DistWeb")); });
    step([&] { SquadWebURL = FieldText(home, QStringLiteral("SquadWeb")); });
    mnuWebEditDist->setVisible(!DistWebURL.isEmpty());
    mnuWebEditSquad->setVisible(!SquadWebURL.isEmpty());

    step([&] { gUserPW = padded(UserSecret(gDBSection, QStringLiteral("UserPW")), 8); });
    step([&] { gUserID = padded(GetSetting(gAppName, gDBSection, QStringLiteral("UserID")), 8); });
    step([&] { gUserMM = padded(UserSecret(gDBSection, QStringLiteral("UserMM")), 8); });
    step([&] { gUserEM = GetSetting(gAppName, gDBSection, QStringLiteral("UserEM")); });
    step([&] {
        // The stored id is blank-padded; the certificate column is not.
        const QString cert = gUserID.trimmed();
        if (cert.isEmpty())
            return;
        Opened(gRS).FindFirst(QStringLiteral("Cert = ?"), {cert});
        if (!gRS->NoMatch())
            SaveUserEmail();
    });
    step([&] {
        const QString updater
            = GetSetting(gAppName, gDBSection, QStringLiteral("Updater"), QStringLiteral("False"));
        // A number other than 0 counts as true. Text that is no number converts to 0, so a word
        // such as yes gives false.
        gUpdater = updater.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
            || (updater.toDouble() != 0
                && updater.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0);
    });
    step([] { FixCommanderRanks(); });
    step([&] {
        // If no member has this id, the officer's certificate and name keep their earlier values.
        Opened(gRS).FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(gMMOfficerID)});
        if (!gRS->NoMatch()) {
            gMMOfficerCert = FieldText(gRS, QStringLiteral("Cert"));
            gMMOfficerName = FieldText(gRS, QStringLiteral("First")) + QStringLiteral(" ")
                + FieldText(gRS, QStringLiteral("Last"));
        }
    });
    step([&] { gMMOrg = FieldText(home, QStringLiteral("MM_Org")); });
    gSquadFilterSQL.clear();

    // The padding must go before the code enters file names. Unit AB, held with a blank behind it,
    // gives MMAB.dat, MMAB.bak and AB_MMsubmit.dat, so units sharing the data folder keep separate
    // files.
    const QString code = gUnitKind.trimmed();
    gMMFilePath = gDataFolder + QStringLiteral("MM") + code + QStringLiteral(".dat");
    gMMBackupPath = gDataFolder + QStringLiteral("MM") + code + QStringLiteral(".bak");
    gMMSubmitPath = gDataFolder + code + QStringLiteral("_MMsubmit.dat");
    gCourseFileName = QStringLiteral("SQUAD") + code;
    gRosterFileName = QStringLiteral("NEW") + code;
    gJobCodeFileName = QStringLiteral("Jobcd") + code;
    gUnitKey = UnitKey(gUnitKind);
    gODUploadLog = gDataFolder + QStringLiteral("k6212_") + code + QStringLiteral(".log");
    gODUploadPath = gDataFolder + QStringLiteral("k6212_") + code + QStringLiteral(".dat");
    gK604UploadPath = gDataFolder + QStringLiteral("K604") + code + QStringLiteral(".dat");
    // Downloads a stopped import left behind, by the open unit's exact
    // names: a file of the user's that only looks like one stays. Another
    // Keelbook on this database may have its import open.
    if (!jet::DatabaseInUseElsewhere(gCurDBPath))
        ImportRoster::CleanFolder();
    step([&] { DBmenuControl(); });

    if (!isDistrict() && !isMMOnly()) {
        // Rows with SDN 'S' take the unit's own number and the others 0; a row with a null SDN
        // matches neither condition.
        step([&] {
            Opened(gDB).Execute(
                QStringLiteral("UPDATE MemberCom SET Sqd_No = %1 WHERE SDN = 'S'").arg(gSquadNo));
        });
        step(
            [&] { Opened(gDB).Execute(QStringLiteral("UPDATE MemberCom SET Sqd_No = 0 WHERE SDN <> 'S'")); });
        step([&] { followNameChange(home, CheckSquadName()); });
    }
    step([&] {
        // A stored 90 prompts a lookup. A different result goes to the global and to Home_Dist, so
        // the next set-up reads the new number and does not look it up again.
        if (gDistrict == 90) {
            const long district = CheckDistrictNumber();
            if (district != 90) {
                gDistrict = district;
                jet::Recordset& row = Opened(home);
                row.Edit();
                row.Fields(QStringLiteral("Home_Dist")) = qlonglong(gDistrict);
                row.Update();
            }
        }
    });
    LoadURL();

    int installed = 0;
    step([&] { installed = IsMQClientInstalled(); });
    // Without this library the client cannot run, so the result of the check above is overridden.
    if (!QFile::exists(gPostlinePath)) {
        installed = 0;
        MsgBox(QStringLiteral("postline.dll file not found. Unable to run MQ client"), vbExclamation);
    }
    if (installed != 0) {
        gMQReady = true;
        gHangupOption = QStringLiteral("0");
        gSendTimeout = isDistrict() ? 360 : 180;
        step([&] { CheckMQInstall(*this); });
    } else {
        gMQReady = false;
    }
}

void KV_Main::followNameChange(jet::RecordsetPtr& home, const QString& newName)
{
    if (newName.isEmpty() || newName == gUnitName)
        return;
    jet::Recordset& row = Opened(home);
    row.Edit();
    row.Fields(QStringLiteral("Home_Name")) = newName;
    row.Update();
    MMsquadChange(newName);
    QString message = QStringLiteral("Keelbook has detected a squadron name change.\nFrom ") + gUnitName
        + QStringLiteral(" to ") + newName + QStringLiteral("\n");
    // If gMMChanged is set, SetupDatabase writes the merit-mark file later on; if not, the file
    // and its backup are removed. For a database other than the primary the flag is cleared, so
    // that write does not happen.
    if (gCurDBPath == gPrimaryDBPath) {
        if (gMMChanged) {
            message += QStringLiteral(
                "\nYour current merit mark data has been saved\nusing the new name. Any dated "
                "merit mark\nbackup files you may have saved will be invalid.");
        } else {
            QFile::remove(gMMBackupPath);
            QFile::remove(gMMFilePath);
        }
    } else {
        gMMChanged = false;
    }
    MsgBox(message, vbOKOnly | vbInformation);
    // Set last, as the message above quotes the old name.
    gUnitName = newName;
}

// Runs whether or not setupIdentity was needed. It tests gRS for members at its end, so
// CloseDBObjects has to wait until after it.
void KV_Main::setupCommon()
{
    Combo3->hide();
    gDistrictDirectory = false;
    if (!isDistrict()) {
        gODFormNumber = QStringLiteral("K-622");
        mnuExportOD->setText(QStringLiteral("K-622 current changes"));
        gAddinHelpPath = gDataFolder + QStringLiteral("k518form.chm");
    } else {
        gODFormNumber = QStringLiteral("K-621");
        mnuExportOD->setText(QStringLiteral("K-621 current changes"));
        step([&] { LoadCombo3(); });
        gAddinHelpPath = gDataFolder + QStringLiteral("k539form.chm");
        // A District database whose name ends in d or D counts as a directory: 12D.mdb does,
        // 12.mdb does not. The test for at > 0 makes sure there is a character before the
        // extension.
        const int at = gCurDBPath.indexOf(QStringLiteral(".mdb"));
        if (at > 0 && gCurDBPath.at(at - 1).toUpper() == u'D')
            gDistrictDirectory = true;
    }
    mnuFormsOD->setText(gODFormNumber + QStringLiteral(" Form"));

    step([&] {
        Opened(gDB).Execute(QStringLiteral("UPDATE Members SET Transfer = NULL WHERE Transfer = '0'"));
    });
    Frame1->hide();
    SetMainMenus(*this);
    step([&] { PrintODmenu(); });
    step([&] { IsODdata(); });
    step([&] { IsHQdata(*this); });
    // Buttons are enabled first, because the later checks for an old database and for no members
    // switch some of them off again. Button 9 stays usable without members.
    for (int i = 1; i <= 9; ++i)
        Button1[i]->setEnabled(true);

    if (!isMMOnly()) {
        if (gVeryOldDB) {
            Button1[4]->setEnabled(false);
            mnuReportsRoster->setEnabled(false);
        }
        SepForms5->setVisible(isDistrict());
        mnuSettingsSquadDisbanded->setVisible(isDistrict());
    }

    // With the client ready and logging on, the logging menu and both log files are left alone;
    // the files are deleted only when logging is off.
    if (!gMQReady) {
        mnuHelpMQlogging->setVisible(false);
        sepHelp5->setVisible(false);
    } else if (!gMQLogging) {
        mnuHelpMQlogging->setVisible(true);
        sepHelp5->setVisible(true);
        QFile::remove(gMQLogPath);
        QFile::remove(gMQViewLogPath);
        mnuHelpMQloggingEmail->setEnabled(false);
        mnuHelpMQloggingView->setEnabled(false);
        mnuHelpMQloggingED->setText(QStringLiteral("Enable MQ Logging"));
    }

    if (!gSealboxPresent)
        for (QAction* a : {mnuFileDDencrypt, mnuFileDDinstall, mnuFileDDupdate})
            a->setEnabled(false);
    Picture1->show();
    Picture1->raise();
    SetDBCaption(this);
    step([] { PrepareMQHeader(); });
    // Starts true, so a failed check is treated as no members and the buttons are switched off.
    bool noMembers = true;
    step([&] { noMembers = IsEmptyRS(gRS); });
    if (noMembers) {
        for (QAction* menu : {mnuReports, mnuExport, mnuForms})
            menu->setEnabled(false);
        for (int i = 1; i <= 8; ++i)
            Button1[i]->setEnabled(false);
    }
}

} // namespace kb
