// Saving or discarding the changes of the current database: the backup is
// the roll-back point, replaced by a copy of the database or copied back.
#include "core/MainServices.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "meritmarks/MeritMarkFile.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kb {

namespace {

const QString Title = QStringLiteral("Change Database");

// What a refused save or discard tells: which file is held, by whom, and
// that nothing changed.
Error heldError(const QString& path, bool elsewhere)
{
    if (elsewhere)
        return Error(3045,
            QStringLiteral(
                "Another program of Keelbook holds the database %1 open, so the changes cannot be saved "
                "or discarded now; nothing was saved or discarded. Close the other Keelbook (or Tabulo "
                "or the historian's form) and try again.")
                .arg(path));
    return Error(3045,
        QStringLiteral(
            "A window of this Keelbook still holds the database %1 open, so the changes cannot be saved "
            "or discarded now; nothing was saved or discarded. Close the other Keelbook windows and try "
            "again.")
            .arg(path));
}

// Copies `source` over `target`, refusing while a program holds the target
// (it would lose the file under it) or another program holds the source
// (it may be writing it as the copy is made). Both files stay claimed until
// the copy has the target's name, as they were held while the database was
// open: a Keelbook starting meanwhile neither checks the source nor takes
// the copy for a leftover.
void replace(const QString& source, const QString& target)
{
    CloseDBObjects();
    if (jet::DatabaseInUse(target))
        throw heldError(target, jet::DatabaseInUseElsewhere(target));
    if (jet::DatabaseInUseElsewhere(source))
        throw heldError(source, true);
    const jet::FileClaim claim(source, false);
    if (!ReplaceByCopy(source, target))
        throw Error(75, QStringLiteral("Path/File access error"), target);
}

} // namespace

bool RestoreBackupOverCurrent()
{
    try {
        replace(gBackupDBPath, gCurDBPath);
        return true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("Discard Current Changes"));
        return false;
    }
}

void SaveCurrentChanges(bool& Cancel, bool NoAsk)
{
    try {
        if (!gDBchanged)
            return;
        const int answer = NoAsk
            ? vbYes
            : MsgBox(QStringLiteral("Save changes to current database "), vbYesNoCancel | vbQuestion, Title);
        if (answer == vbYes) {
            // Without a backup the save makes one: the save is the new
            // roll-back point either way.
            replace(gCurDBPath, gBackupDBPath);
            if (gMMChanged || !QFile::exists(gMMFilePath))
                MakeMMfile(false, QString(), false);
        } else if (answer == vbNo) {
            if (QFile::exists(gBackupDBPath))
                replace(gBackupDBPath, gCurDBPath);
            else
                MsgBox(
                    QStringLiteral("Cannot comply, backup database file is missing."), vbInformation, Title);
        } else {
            setHourglass(false);
            Cancel = true;
            return;
        }
        gDBchanged = false;
        TouchMembersTable();
    } catch (const Error&) {
        GeneralError(QStringLiteral("File save "));
    }
}

} // namespace kb
