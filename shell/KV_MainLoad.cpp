#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "core/ScratchField.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/settings/Settings.h"
#include "platform/shell/FileLookup.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "shell/Mainsub.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <functional>

namespace kb {

namespace {

const QString Startup = QStringLiteral("Startup");

enum class Choice { Opened, Refused, Failed };

// The members a database holds; -1 when they cannot be counted.
long memberCount(jet::Database& db)
{
    long count = -1;
    skipErrors([&] {
        count = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Members"))->Fields(0).Value().toInt();
    });
    return count;
}

long memberCount(const QString& path)
{
    long count = -1;
    skipErrors([&] {
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, true, SystemConnect());
        count = memberCount(*db);
        db->Close();
    });
    return count;
}

QString membersText(long count)
{
    if (count < 0)
        return QStringLiteral("members that could not be counted");
    return count == 1 ? QStringLiteral("1 member") : QStringLiteral("%1 members").arg(count);
}

// What the check of the primary database before the start could not do.
enum class Unchecked { None, Damaged, NoRoom, Unreadable };

// Repairs the damaged primary database and adds to `told` what became of
// it. A repair that could not read every record is no recovery while a
// whole backup exists: it gives way to the backup (`switchToBackup`), and
// the result says whether it did. `unchecked` says when the file is damaged
// beyond what the repair can read, or when the check itself could not run
// for want of room for its copy (the file may be damaged all the same), or
// because the file cannot be read; `reason` then says what failed.
bool repairPrimary(QStringList& told, const std::function<bool()>& switchToBackup,
    Unchecked* unchecked = nullptr, QString* reason = nullptr)
{
    jet::RepairResult repair;
    try {
        repair = jet::RepairDamagedDatabase(gCurDBPath);
    } catch (const Error& e) {
        // 3043: the repair's copy of the file could not be written; 3051:
        // the file itself could not be read.
        if (unchecked && e.Number() == 3049)
            *unchecked = Unchecked::Damaged;
        else if (unchecked && e.Number() == 3043)
            *unchecked = Unchecked::NoRoom;
        else if (unchecked && e.Number() == 3051)
            *unchecked = Unchecked::Unreadable;
        if (reason)
            *reason = e.Description();
    }
    if (!repair.rebuilt)
        return false;
    const long readable = memberCount(gCurDBPath);
    told << gCurDBPath + QStringLiteral(" was damaged; the damaged file was kept as ") + repair.original
            + QStringLiteral(".");
    if (repair.complete) {
        told << QStringLiteral("Every record could be read from it: ") + membersText(readable)
                + QStringLiteral(".");
        return false;
    }
    told << QStringLiteral("Only ") + membersText(readable) + QStringLiteral(" could be read from it.");
    const QString backup = gBackupDBPath;
    const QString salvage = WithExtension(gCurDBPath, QStringLiteral("bad"));
    if (!switchToBackup())
        return false;
    told << QStringLiteral("What could be read was kept as ") + salvage + QStringLiteral("; its backup ")
            + backup + QStringLiteral(" took its place.");
    return true;
}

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
    // A page that handed a password to the browser, left by a stopped run.
    RemoveLeftoverPages();

    for (;;) {
        Assign_Values();
        // The primary is this Keelbook's before anything is written: a
        // Keelbook that has it in another session is left alone.
        if (!ClaimPrimaryDatabase(gPrimaryDBPath, true)) {
            Form_Unload();
            return false;
        }
        SaveSetting(gAppName, Startup, QStringLiteral("Path"), ProgramFolder());
        // What a killed run left is settled first, unless another Keelbook
        // holds the database and may still be using it.
        if (!jet::DatabaseInUse(gCurDBPath))
            SettleLeftovers(gDataFolder, gCurDBPath, gBackupDBPath);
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
                if (!ClaimPrimaryDatabase(gDataFolder + found.first(), true)) {
                    Form_Unload();
                    return false;
                }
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
        // The folder of member data is the user's alone from the start.
        if (!QFileInfo::exists(gDataFolder)) {
            QDir().mkpath(QFileInfo(QDir::cleanPath(gDataFolder)).absolutePath());
            QDir().mkdir(gDataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (!ClaimPrimaryDatabase(gDataFolder + QStringLiteral("newdb.mdb"), true)) {
            Form_Unload();
            return false;
        }
        gPrimaryDBPath = gDataFolder + QStringLiteral("newdb.mdb");
        gBackupDBPath = gDataFolder + QStringLiteral("newdb.bak");
        gCurDBPath = gPrimaryDBPath;
        QFile::remove(gCurDBPath);
        if (!ReplaceByCopy(gTemplatePath, gCurDBPath)) {
            MsgBox(QStringLiteral("Cannot copy template file ") + gTemplatePath + QStringLiteral(" to ")
                    + gCurDBPath + QStringLiteral(". Program ends."),
                vbCritical);
            Form_Unload();
            return false;
        }
        NewDatabase = true;
        break;
    }

    for (int i = 1; i <= 9; ++i)
        Button1[i]->setEnabled(false);
    ResourceMenus();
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
    QStringList told;
    // Damage inside the records opens like a sound file and shows only when
    // they are read or written: the whole file is checked before anything
    // uses it, and a damaged one is repaired (or gives way to its backup)
    // first, so the program never goes on writing a damaged file.
    Unchecked unchecked = Unchecked::None;
    QString reason;
    if (QFileInfo(gCurDBPath).isFile() && !jet::DatabaseInUse(gCurDBPath)) {
        repaired = true;
        switched = repairPrimary(
            told, [&] { return Switch2Backup(); }, &unchecked, &reason);
        repaired = !switched;
    }
    if (unchecked == Unchecked::NoRoom) {
        MsgBox(QStringLiteral("The database ") + gCurDBPath
                + QStringLiteral(
                    " could not be checked for damage: the copy the check needs could not be "
                    "written. The disk may be full.\nFree some space on the disk and start Keelbook "
                    "again. Program ends."),
            vbCritical);
        return false;
    }
    if (unchecked == Unchecked::Unreadable) {
        MsgBox(reason
                + QStringLiteral("\nKeelbook cannot use the database while it cannot read it. Check that the "
                                 "file is yours and that you may read it, then start Keelbook again. Program "
                                 "ends."),
            vbCritical);
        return false;
    }
    for (;;) {
        try {
            if (unchecked == Unchecked::Damaged) {
                unchecked = Unchecked::None;
                throw Error(3049, QStringLiteral("The database %1 is damaged.").arg(gCurDBPath));
            }
            bool unprotected = false;
            OpenCurrentDB(unprotected);
            if (unprotected) {
                NoPassword();
                Refused = true;
                RefusedDB = gPrimaryDBPath;
                return false;
            }
            // A program stopped in the middle of a save may have left the
            // save's scratch field; every later save would fail on it.
            skipErrors([] { DropScratchField(*gDB); });
            if (!told.isEmpty()) {
                KeepBackup = true;
                told << QStringLiteral("Keelbook now uses ") + gCurDBPath + QStringLiteral(", with ")
                        + membersText(memberCount(*gDB)) + QStringLiteral(".");
                MsgBox(told.join(u'\n'), vbExclamation);
            }
            return true;
        } catch (const Error& e) {
            const long number = e.Number();
            const bool folder = QFileInfo(gCurDBPath).isDir();
            // Only a missing or damaged file is replaced by its backup; one
            // that another program holds, or that cannot be read, is told.
            const bool damaged = number == 3049 && !folder;
            const bool missing = number == 3024 || folder;
            if (gDB)
                skipErrors([] { gDB->Close(); });
            if (damaged && !repaired && !jet::DatabaseInUse(gCurDBPath)) {
                repaired = true;
                if (repairPrimary(told, [&] { return !switched && Switch2Backup(); })) {
                    switched = true;
                    repaired = false;
                }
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
            if ((damaged || missing) && !switched && !jet::DatabaseInUse(gCurDBPath)) {
                const QString backup = gBackupDBPath;
                const QString setAside = WithExtension(gCurDBPath, QStringLiteral("bad"));
                const bool present = QFileInfo::exists(gCurDBPath);
                const QString why = folder ? QStringLiteral(" is a folder, not a database file")
                    : !present             ? QStringLiteral(" could not be found")
                                           : QStringLiteral(" is damaged and could not be repaired");
                if (Switch2Backup()) {
                    switched = true;
                    repaired = false;
                    told << gCurDBPath + why + QStringLiteral(".");
                    if (present)
                        told << QStringLiteral("It was kept as ") + setAside + QStringLiteral(".");
                    told << QStringLiteral("Its backup ") + backup + QStringLiteral(" took its place.");
                    continue;
                }
            }
            if (!told.isEmpty())
                MsgBox(told.join(u'\n'), vbExclamation);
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
    // The rename replaces an older ".bad", which stays until it has; only a
    // folder, which no rename puts over a file, needs the name free first.
    const QString setAside = WithExtension(gCurDBPath, QStringLiteral("bad"));
    if (QFileInfo(gCurDBPath).isDir())
        QFile::remove(setAside);
    if (QFileInfo::exists(gCurDBPath) && !RenameOver(gCurDBPath, setAside))
        return false;
    return RenameOver(gBackupDBPath, gCurDBPath);
}

} // namespace kb
