#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/MainGlobals.h"
#include "core/SharedHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/ScriptHook.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/ui/MsgBox.h"
#include "shell/Mainsub.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace kb {

namespace {

void checkOpens(const QString& path)
{
    const jet::DatabasePtr db = jet::OpenDatabase(path, false, true, SystemConnect());
    db->Close();
}

// Sets an unreadable current file aside and puts the backup in its place.
void restoreFromBackup()
{
    if (!QFile::exists(gBackupDBPath))
        throw Error(53, QStringLiteral("File not found"), gBackupDBPath);
    // The rename replaces an older ".bad"; until it has, that one stays.
    const QString setAside = WithExtension(gCurDBPath, QStringLiteral("bad"));
    if (!RenameOver(gCurDBPath, setAside))
        throw Error(75, QStringLiteral("Path/File access error"), gCurDBPath);
    if (!QFile::copy(gBackupDBPath, gCurDBPath)) {
        RenameOver(setAside, gCurDBPath);
        throw Error(75, QStringLiteral("Path/File access error"), gCurDBPath);
    }
    MsgBox(QStringLiteral("The records of ") + gCurDBPath + QStringLiteral(" could not be read.\n")
            + QStringLiteral("It was replaced by its backup ") + gBackupDBPath + QStringLiteral(".\n")
            + QStringLiteral("The unreadable file was kept as ") + setAside + QStringLiteral("."),
        vbExclamation);
}

} // namespace

void KV_Main::Form_Activate()
{
    if (activating_ || Unloaded)
        return;
    activating_ = true;
    if (gFirstActivation) {
        setWindowTitle(gPrimaryDBPath == gDataFolder + QStringLiteral("newdb.mdb")
                ? QStringLiteral("Making a new database")
                : QStringLiteral("Initializing database"));
        if (!SetupDatabase()) {
            try {
                if (setupFailure_)
                    std::rethrow_exception(setupFailure_);
                throw Error(3420, QStringLiteral("Object invalid or no longer set."));
            } catch (const Error&) {
                GeneralError(QStringLiteral("Keelbook Main, form load"));
            }
            activating_ = false;
            return;
        }
        CompactDB();
        KeepBackup = false;
        if (mnuStart->isVisible() && NewDatabase)
            MsgBox(QStringLiteral("This Keelbook database is empty and appears to be\n"
                                  "the first start after installation.\n\n"
                                  "If you are a new user, you can see a movie\n"
                                  "demonstrating how to select and update your\n"
                                  "database. Just click on the YouTube icon at top."),
                vbExclamation);
        if (gUpdater && !gMQReady && !gDistrictDirectory)
            GetMQ_NoEM();
        gFirstActivation = false;
        fitPictures();
        ServerPing(*this);
    }
    IsTags();
    activating_ = false;
}

void KV_Main::CompactDB()
{
    const QString temporary = gDataFolder + QStringLiteral("CompactKeelbook.mdb");
    bool retried = false;
    try {
        // The database is held alone from before the temporary is touched
        // until the compacted copy has its name. While another program holds
        // it, the copy beside it may be that program's compaction in
        // progress; while this one holds it, no other program opens it or
        // takes this compaction's copy for a leftover.
        std::optional<jet::FileClaim> claim;
        try {
            claim.emplace(gCurDBPath, true);
        } catch (const Error& e) {
            if (e.Number() != 3045)
                throw;
            MsgBox(gCurDBPath + QStringLiteral(" is open in another program of Keelbook.\n")
                    + QStringLiteral("It was not compacted and its backup was not renewed."),
                vbExclamation);
            return;
        }
        QFile::remove(temporary);
        for (;;) {
            gDBchanged = false;
            try {
                jet::CompactDatabase(*claim, temporary, SystemConnect());
                checkOpens(temporary);
                // After a repair or a switch to the backup, a backup there is
                // the last good copy: it stays until the user saves.
                const bool keep = KeepBackup && QFileInfo::exists(gBackupDBPath);
                // A copy, never a second name of the file: a kill before the
                // compacted file takes the name must not leave the backup
                // changing with the database.
                if (!keep && !ReplaceByCopy(gCurDBPath, gBackupDBPath))
                    throw Error(75, QStringLiteral("Path/File access error"), gBackupDBPath);
                if (!RenameOver(temporary, gCurDBPath))
                    throw Error(75, QStringLiteral("Path/File access error"), gCurDBPath);
                QFile::remove(temporary);
                return;
            } catch (const Error& e) {
                if (e.Number() != 3112 || retried)
                    throw;
                retried = true;
                QFile::remove(temporary);
                restoreFromBackup();
            }
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Unable to compact database."));
    }
}

} // namespace kb
