// The File menu's database commands: the chooser in its modes, back to the
// primary, Save Current DB As, Start a New Database, and the openers of
// the comparison and copy windows.
#include "dbfiles/DatabaseFileCommands.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/ExchangeServices.h"
#include "core/MainServices.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "dbfiles/ChangeDB.h"
#include "dbfiles/Compare2Back.h"
#include "dbfiles/Copy2DB.h"
#include "dbfiles/DbFileSupport.h"
#include "dbfiles/SaveAs.h"
#include "hqexchange/ExchangeState.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QFile>
#include <memory>

namespace kb {

namespace {

// Shows a window modally and unloads it when it is done.
template<class Form> void showAndUnload(KV_Main& main)
{
    // The form is a child of the main window but is owned here, so it is destroyed on return. What
    // it has to report must outlive it, which is why callers read gFormResult and not the form.
    auto form = std::make_unique<Form>(&MainWidget(main));
    showModal(form.get());
}

// The chooser in a mode; unless the user closed it, the main window is set
// up again for whatever database is current now.
void chooseAndSetUp(KV_Main& main, const char* mode)
{
    // gFormResult works both ways: it carries the mode letter in and the outcome back, and is
    // empty when the user closed the chooser.
    gFormResult = QString::fromLatin1(mode);
    showAndUnload<ChangeDB>(main);
    if (gFormResult.isEmpty())
        return;
    // The unit code and member number belong to the database that was current before, so they are
    // reset before the new one is set up.
    gUnitKind.clear();
    gMemID = 0;
    SetupDatabase(main);
}

// "DB" and the unit code, filled with "_" to six characters: the start of
// every user-named copy of the unit's database.
QString identityPrefix()
{
    // The last argument also cuts longer text, so the result has exactly six characters: a code of
    // "12" gives "DB12__", and "12345" gives "DB1234".
    return (QStringLiteral("DB") + gUnitKind.trimmed()).leftJustified(6, u'_', true);
}

// Asks for the name of a user-named copy until one is usable; "" when the
// user gives up.
QString askUserNamedTarget()
{
    const QString prefix = identityPrefix();
    QString prompt = QStringLiteral("Filename must begin with the 6 characters shown.\n"
                                    "This identifies the squadron or district.\n"
                                    "Add any other characters you want.\n"
                                    "Total characters must be 7 or more.\n"
                                    "Do not add a file extension. The\n"
                                    "extension .mdb will be added automatically.");
    for (;;) {
        QString answer = InputBox(prompt, QStringLiteral("Save Database As:"), prefix);
        if (answer.isEmpty())
            return {};
        if (answer.contains(u'/') || answer.contains(u'\\')) {
            prompt = QStringLiteral("Name must not contain a folder,\nthe file is saved in the data folder.");
            continue;
        }
        // Drops everything from the first dot, so that "DB12__a.mdb" does not end up with the
        // extension twice. An answer that starts with a dot becomes empty and fails the length
        // test below.
        answer = answer.section(u'.', 0, 0);
        if (answer.size() < 7) {
            prompt = QStringLiteral("Name must have 7 characters or more,\nand begin with the 6 characters shown.");
            continue;
        }
        // The first six characters are overwritten, not pushed along: with the prefix "DB12__",
        // "Backup1" becomes "DB12__1". The length test above guarantees that at least one
        // character of the user's own remains.
        if (answer.left(6) != prefix)
            answer = prefix + answer.mid(6);
        const QString target = ResolveFileName(gDataFolder + answer + QStringLiteral(".mdb"));
        // The current database is the source of the copy and the primary must survive it, so
        // neither can be the target.
        if (SameDataFile(target, gCurDBPath) || SameDataFile(target, gPrimaryDBPath)) {
            prompt = QStringLiteral("Cannot use squadron database name.");
            continue;
        }
        if (SameDataFile(target, gRefDBPath)) {
            prompt = QStringLiteral("Cannot use Keelbook reference database name.");
            continue;
        }
        if (QFile::exists(target)) {
            // The file is tested for other users only after the user agrees to overwrite it.
            // FileHeldOpen shows its own message, so the next round asks with an empty prompt.
            if (MsgBox(QStringLiteral("Overwrite existing file?"), vbYesNo | vbQuestion,
                    QStringLiteral("Make Backup File"))
                    == vbNo
                || FileHeldOpen(target)) {
                prompt.clear();
                continue;
            }
        }
        return target;
    }
}

} // namespace

void mnuFileSelectDB_Click(KV_Main& main)
{
    // Puts the primary's changed flag aside while another database may be current;
    // mnuFileRestorePri_Click takes it back.
    PrimaryChanged(main) = gDBchanged;
    gDBchanged = false;
    chooseAndSetUp(main, "P");
}

void mnuFileOpenBack_Click(KV_Main& main)
{
    chooseAndSetUp(main, "B");
}

void mnuFilePri2Bak_Click(KV_Main& main)
{
    chooseAndSetUp(main, "E");
}

void mnuFileDelete_Click(KV_Main& main)
{
    // Only the menu is refreshed afterwards, whatever the outcome; the current database is not set
    // up again.
    gFormResult = QStringLiteral("D");
    showAndUnload<ChangeDB>(main);
    DBmenuControl(main);
}

void mnuFileRestorePri_Click(KV_Main& main)
{
    gCurDBPath = gPrimaryDBPath;
    gDBchanged = PrimaryChanged(main);
    NameBackup(main);
    gUnitKind.clear();
    gMemID = 0;
    SetupDatabase(main);
}

void mnuFileSaveAs_Click(KV_Main& main)
{
    showAndUnload<SaveAs>(main);
    RepaintMain(main);
    QString target;
    // "D" makes a dated name and "U" asks the user for one. With any other result the target stays
    // empty and nothing is copied.
    if (gFormResult == QStringLiteral("D")) {
        const QString name = MakeBackupName(QString());
        if (name.isEmpty())
            return;
        target = gDataFolder + name;
    } else if (gFormResult == QStringLiteral("U")) {
        target = askUserNamedTarget();
    }
    if (target.isEmpty())
        return;
    // The shared database objects are closed before their file is copied.
    CloseDBObjects();
    if (!ReplaceByCopy(gCurDBPath, target)) {
        MsgBox(QStringLiteral("Cannot save the database as ") + target, vbExclamation,
            QStringLiteral("Make Backup File"));
        return;
    }
    DBmenuControl(main);
}

void mnuFileStartNew_Click(KV_Main& main)
{
    if (!QFile::exists(gTemplatePath)) {
        MsgBox(QStringLiteral("Can't find ") + gTemplatePath + QStringLiteral(" template to create a new database."),
            vbExclamation);
        return;
    }
    const QString database = ResolveFileName(gDataFolder + QStringLiteral("newdb.mdb"));
    const QString backup = ResolveFileName(gDataFolder + QStringLiteral("newdb.bak"));
    // The claim is attempted only when no other program holds the file, and both tests come before
    // anything is deleted.
    if (FileHeldOpen(database) || !ClaimPrimaryDatabase(database))
        return;
    try {
        // Both old files go before the global paths change, so a failed removal leaves
        // gPrimaryDBPath naming the earlier primary, which the handler claims again.
        for (const QString& old : {database, backup})
            if (QFile::exists(old) && !QFile::remove(old))
                throw Error(75, QStringLiteral("Path/File access error"), old);
        gPrimaryDBPath = database;
        gBackupDBPath = backup;
        gCurDBPath = gPrimaryDBPath;
        // ReplaceByCopy reports failure by its result; throwing here sends it through the same
        // handler as a failed removal.
        if (!ReplaceByCopy(gTemplatePath, gCurDBPath))
            throw Error(75, QStringLiteral("Path/File access error"), gCurDBPath);
    } catch (const Error&) {
        // The claim stays with the primary, which a failed removal kept.
        ClaimPrimaryDatabase(gPrimaryDBPath);
        GeneralError(QStringLiteral("Start a New Database"));
        return;
    }
    CompactDB(main);
    gUnitKind.clear();
    gUserPW = QString(8, u' ');
    gUserMM = QString(8, u' ');
    SetupDatabase(main);
}

void mnuFileCompare2Backup_Click(KV_Main& main)
{
    showAndUnload<Compare2Back>(main);
}

void mnuFileCopy2Target_Click(KV_Main& main)
{
    // The copy window only reads the current database, so the main window needs no new set-up
    // afterwards.
    showAndUnload<Copy2DB>(main);
}

} // namespace kb
