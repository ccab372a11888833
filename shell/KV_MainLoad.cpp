#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Settings.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "shell/DatabaseFiles.h"
#include "shell/Mainsub.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>

namespace kb {

namespace {

const QString Startup = QStringLiteral("Startup");

enum class Choice { Opened, Refused, Failed };

} // namespace

bool KV_Main::Form_Load()
{
    setHourglass(true);
    resize(1024, menuBar()->sizeHint().height() + 730);
    fitPictures();
    StartWidth = toTwipsX(width());
    StartHeight = toTwipsY(height());
    layoutButtonBar();
    Frame1->hide();
    Frame2->hide();
    SetMenu(false);
    SaveSetting(gAppName, Startup, QStringLiteral("Path"), ProgramFolder());

    for (;;) {
        Assign_Values();
        if (!LoadHQDB()) {
            Form_Unload();
            return false;
        }
        Choice choice = Choice::Refused;
        if (QFile::exists(gCurDBPath) || QFile::exists(gBackupDBPath)) {
            bool refused = false;
            choice = LoadSQDB(refused) ? Choice::Opened : refused ? Choice::Refused : Choice::Failed;
        } else {
            const QStringList found = FindFiles(gDataFolder, QStringLiteral("DB*.mdb"));
            if (!found.isEmpty() && gDataFolder + found.first() != RefusedDB) {
                SaveSetting(gAppName, Startup, QStringLiteral("PrimaryDB"), found.first());
                gPrimaryDBPath = gDataFolder + found.first();
                gCurDBPath = gPrimaryDBPath;
                NameBackup();
                bool refused = false;
                if (LoadSQDB(refused))
                    choice = Choice::Opened;
                else if (refused)
                    continue;
                else
                    choice = Choice::Failed;
            }
        }
        if (choice == Choice::Opened) {
            skipErrors([] { gDB->Close(); });
            break;
        }
        if (choice == Choice::Failed) {
            Form_Unload();
            return false;
        }
        // A new database from the template, in the data folder.
        if (gTemplatePath.isEmpty() || !QFile::exists(gTemplatePath)) {
            MsgBox(QStringLiteral("No current database and cannot find template file ") + gTemplatePath
                    + QStringLiteral(" to create new. Program ends."),
                vbCritical);
            Form_Unload();
            return false;
        }
        QDir().mkpath(gDataFolder);
        gPrimaryDBPath = gDataFolder + QStringLiteral("newdb.mdb");
        gBackupDBPath = gDataFolder + QStringLiteral("newdb.bak");
        gCurDBPath = gPrimaryDBPath;
        QFile::remove(gCurDBPath);
        if (!QFile::copy(gTemplatePath, gCurDBPath)) {
            MsgBox(QStringLiteral("Cannot copy template file ") + gTemplatePath + QStringLiteral(" to ")
                    + gCurDBPath + QStringLiteral(". Program ends."),
                vbCritical);
            Form_Unload();
            return false;
        }
        QFile::setPermissions(gCurDBPath, QFile::ReadOwner | QFile::WriteOwner);
        NewDatabase = true;
        break;
    }

    for (int i = 1; i <= 9; ++i)
        Button1[i]->setEnabled(false);
    ResourceMenus();
    mnuFileSaveCur->setEnabled(false);
    mnuFileDiscardCur->setEnabled(false);
    return true;
}

bool KV_Main::LoadHQDB()
{
    bool repaired = false;
    for (;;) {
        try {
            gRefDB = jet::OpenDatabase(gRefDBPath, false, false, SystemConnect());
            return true;
        } catch (const Error& e) {
            if (e.Number() == 3049 && !repaired) {
                repaired = true;
                if (gRefDB)
                    skipErrors([] { gRefDB->Close(); });
                skipErrors([] { jet::RepairDatabase(gRefDBPath); });
                continue;
            }
            MsgBox(QStringLiteral("Cannot open ") + gRefDBPath + QStringLiteral(" database.\n")
                    + e.Description()
                    + QStringLiteral(
                        "\n\nIf error indicates DAO problem, install DAO patch available from KORV "
                        "website.\nIf error indicates file problem, download ")
                    + gRefDBPath + QStringLiteral(" from Keelbook web support.\n")
                    + QStringLiteral("Otherwise reinstall program: This will not harm your current database ")
                    + gPrimaryDBPath + QStringLiteral("\n"),
                vbInformation);
            return false;
        }
    }
}

bool KV_Main::LoadSQDB(bool& Refused)
{
    Refused = false;
    bool repaired = false;
    bool switched = false;
    for (;;) {
        try {
            bool unprotected = false;
            OpenCurrentDB(unprotected);
            if (unprotected) {
                NoPassword();
                Refused = true;
                RefusedDB = gPrimaryDBPath;
                return false;
            }
            return true;
        } catch (const Error& e) {
            const long number = e.Number();
            // Only a missing or damaged file is replaced by its backup; one
            // that another program holds, or that cannot be read, is told.
            const bool damaged = number == 3049;
            const bool missing = number == 3024;
            if (damaged && !repaired && !jet::DatabaseInUse(gCurDBPath)) {
                repaired = true;
                if (gDB)
                    skipErrors([] { gDB->Close(); });
                skipErrors([] { jet::RepairDatabase(gCurDBPath); });
                continue;
            }
            if (number == 3031) {
                DeleteSetting(gAppName, Startup, QStringLiteral("PrimaryDB"));
                Refused = true;
                RefusedDB = gPrimaryDBPath;
                GeneralError(
                    QStringLiteral("KV_Main LoadSQDB, cannot open database. Keelbook will look for another "
                                   "database or start a new one."));
                return false;
            }
            if ((damaged || missing) && !switched && !jet::DatabaseInUse(gCurDBPath) && Switch2Backup()) {
                switched = true;
                repaired = false;
                continue;
            }
            GeneralError(QStringLiteral("KV_Main LoadSQDB."));
            return false;
        }
    }
}

void KV_Main::NoPassword()
{
    NoPasswordMsg(gPrimaryDBPath);
    skipErrors([] { DeleteSetting(gAppName, Startup, QStringLiteral("PrimaryDB")); });
}

bool KV_Main::Switch2Backup()
{
    if (!QFile::exists(gBackupDBPath))
        return false;
    const QString setAside = WithExtension(gCurDBPath, QStringLiteral("bad"));
    if (QFile::exists(gCurDBPath)) {
        QFile::remove(setAside);
        if (!RenameOver(gCurDBPath, setAside))
            return false;
    }
    return QFile::rename(gBackupDBPath, gCurDBPath);
}

} // namespace kb
