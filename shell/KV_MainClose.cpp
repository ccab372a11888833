#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/HelpSupport.h"
#include "core/MainServices.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QFile>
#include <QPushButton>

namespace kb {

void KV_Main::IsDBchanged()
{
    mnuFileSaveCur->setEnabled(gDBchanged);
    mnuFileDiscardCur->setEnabled(gDBchanged);
}

void KV_Main::mnuFileSaveCur_Click()
{
    bool cancel = false;
    SaveCurrentChanges(cancel, true);
    gBoatGridKept = false;
}

void KV_Main::mnuFileDiscardCur_Click()
{
    gBoatGridKept = false;
    if (!gDBchanged)
        return;
    if (!QFile::exists(gBackupDBPath)) {
        MsgBox(QStringLiteral("Cannot comply, backup database file is missing.\nThe changes were not discarded."),
            vbInformation, QStringLiteral("Change Database"));
        return;
    }
    if (!RestoreBackupOverCurrent())
        return;
    gDBchanged = false;
    if (!Button1[1]->isEnabled())
        SetupDatabase();
    skipErrors([] { TouchMembersTable(); });
}

void KV_Main::mnuFileClose_Click()
{
    CancelClose = false;
    if (gExchangeRunning) {
        if (MsgBox(QStringLiteral(
                       "Data link with HQ computer is still open.\nDo you wish to abandon data exchange?"),
                vbYesNo | vbQuestion, QStringLiteral("Verify close MQ"))
            == vbNo) {
            CancelClose = true;
            return;
        }
        EndMQSession(*this);
    }
    if (gUnitName != QStringLiteral("District") && gUnitName != QStringLiteral("MM Only")) {
        bool pending = false;
        skipErrors([&] { pending = checkULpend(); });
        if (pending && gUpdater
            && MsgBox(
                   QStringLiteral(
                       "Roster changes for HQ are pending.\nDo you wish to examine them and/or upload now?"),
                   vbYesNo | vbQuestion, QStringLiteral("Pending upload"))
                == vbYes) {
            CancelClose = true;
            mnuExportBDU_Click(*this);
            return;
        }
    }
    CloseDBObjects();
    try {
        if (gCurDBPath != gPrimaryDBPath) {
            MsgBox(gCurDBPath
                    + QStringLiteral(" has been saved.\nPrimary database is restored for next session."),
                vbInformation, QStringLiteral("Keelbook Database Manager"));
            gCurDBPath = gPrimaryDBPath;
            gDBchanged = PrimaryChanged;
        }
        gFormResult.clear();
        SaveCurrentChanges(CancelClose, false);
        // A save or discard that failed (another program holds the file, the
        // disk is full) was told and kept the changed flag: the user who was
        // told to try again can stay to do so.
        if (!CancelClose && gDBchanged
            && MsgBox(QStringLiteral("Keelbook could not save or discard the changes.\n"
                                     "Do you wish to stay in Keelbook and try again?\n"
                                     "No ends Keelbook with the changes still in ")
                       + gCurDBPath + QStringLiteral("."),
                   vbYesNo | vbQuestion, QStringLiteral("Change Database"))
                == vbYes)
            CancelClose = true;
        if (!CancelClose)
            Form_Unload();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Program close "));
        Form_Unload();
    }
}

void KV_Main::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    if (UnloadMode != 0) {
        Form_Unload();
        return;
    }
    mnuFileClose_Click();
    if (CancelClose)
        Cancel = true;
}

void KV_Main::Form_Unload()
{
    if (Unloaded)
        return;
    if (gSquadRS)
        skipErrors([] { gSquadRS->Close(); });
    if (gDB)
        skipErrors([] { gDB->Close(); });
    if (gRefDB)
        skipErrors([] { gRefDB->Close(); });
    if (!gDataFolder.isEmpty()) {
        UnlessInAnotherKeelbook(gDataFolder + QStringLiteral("newdb.mdb"), [] {
            for (const QString& name : {QStringLiteral("newdb.mdb"), QStringLiteral("newdb.bak")}) {
                const QString path = gDataFolder + name;
                if (QFile::exists(path) && !jet::DatabaseInUse(path))
                    QFile::remove(path);
            }
        });
    }
    // Given up once the exit's own work on the files is done.
    ReleasePrimaryClaim();
    Unloaded = true;
    programUnload_ = true;
    hide();
    emit unloaded();
}

void KV_Main::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == vbKeyF1)
        ShowHelpTopic(this, 3);
}

} // namespace kb
