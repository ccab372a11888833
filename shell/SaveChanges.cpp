#include "core/MainServices.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "meritmarks/MeritMarkFile.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kb {

namespace {

const QString Title = QStringLiteral("Change Database");

// Refuses to replace a file that another program of the system holds open,
// saying who holds it and that nothing changed.
void requireFree(const QString& path)
{
    if (jet::DatabaseInUse(path))
        throw Error(3045,
            QStringLiteral("Another Keelbook holds the database %1, so it cannot be replaced now; nothing was "
                           "saved or discarded. Close the other Keelbook and try again.")
                .arg(path));
}

void replace(const QString& source, const QString& target)
{
    CloseDBObjects();
    requireFree(target);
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
