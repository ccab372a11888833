// The district directory database: its names, and "Copy Database as a
// District Directory", which makes it from the district's primary database.
#include "dbfiles/DistrictDirectory.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/MainServices.h"
#include "core/SharedHelpers.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "dbfiles/DbFileSupport.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kb {

QString DirectoryIdentity()
{
    return QString::number(gDistrict) + u'D';
}

QString DirectoryBaseName()
{
    return QStringLiteral("DB") + DirectoryIdentity();
}

QString DistrictFileName()
{
    return QStringLiteral("dbd") + QString::number(gDistrict) + QStringLiteral(".mdb");
}

namespace {

const QString kRenameTitle = QStringLiteral("Rename existing directory file");

// Moves the earlier directory file out of the way under the name the user
// types, or a dated backup name. The path it went to; "" when nothing was
// moved (cancelled, refused or told why).
QString keepEarlierDirectory(const QString& directory, bool& asBackup)
{
    const int answer = MsgBox(QStringLiteral("An existing district directory file has been found.\n"
                                             "If this is for a previous year you can keep it by\n"
                                             "renaming. Do you wish to rename?"),
        vbYesNoCancel | vbQuestion, QStringLiteral("Name as District Directory"));
    if (answer == vbCancel || FileHeldOpen(directory))
        return {};
    asBackup = answer == vbNo;
    QString name;
    if (asBackup) {
        name = MakeBackupName(DirectoryIdentity());
        if (name.isEmpty())
            return {};
    } else {
        name = InputBox(QStringLiteral("Edit existing file name.\n"
                                       "New name must retain the identity 'DBnnD' and the extension.\n"
                                       "For example rename as: 'DBnnD_09.mdb'."),
            kRenameTitle, QString());
        name = name.trimmed();
        QString refusal;
        if (name.isEmpty())
            refusal = QStringLiteral("No name was given.");
        else if (name.contains(u'/') || name.contains(u'\\'))
            refusal = QStringLiteral("The name must not contain a folder.");
        else if (FileExistsNoCase(gDataFolder + name))
            refusal = name + QStringLiteral(" exists already.");
        if (!refusal.isEmpty()) {
            MsgBox(refusal + QStringLiteral("\nThe existing directory file was not renamed and no copy was made."),
                vbExclamation, kRenameTitle);
            return {};
        }
    }
    const QString kept = gDataFolder + name;
    if (!RenameOver(directory, kept)) {
        MsgBox(directory + QStringLiteral(" cannot be renamed to ") + name
                + QStringLiteral(".\nNo copy was made."),
            vbExclamation, kRenameTitle);
        return {};
    }
    return kept;
}

// Copies the current database to the directory path and gives the copy the
// directory identity; a copy that failed half-way is removed.
void copyAsDirectory(const QString& directory)
{
    CloseDBObjects();
    if (!ReplaceByCopy(gCurDBPath, directory))
        throw Error(75, QStringLiteral("Path/File access error"), directory);
    try {
        const jet::DatabasePtr copy = OpenOtherDatabase(directory);
        const jet::RecordsetPtr home = copy->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        home->MoveFirst();
        home->Edit();
        home->Fields(QStringLiteral("Home_Code")) = DirectoryIdentity();
        home->Update();
        home->Close();
        copy->Close();
    } catch (const Error&) {
        QFile::remove(directory);
        throw;
    }
}

} // namespace

void mnuFileNameAsDD_Click(KV_Main& main)
{
    const QString directory = ResolveFileName(gDataFolder + DirectoryBaseName() + QStringLiteral(".mdb"));
    QString kept;
    bool asBackup = false;
    if (QFile::exists(directory)) {
        kept = keepEarlierDirectory(directory, asBackup);
        if (kept.isEmpty())
            return;
    }
    try {
        copyAsDirectory(directory);
    } catch (const Error&) {
        if (!kept.isEmpty())
            RenameOver(kept, directory);
        GeneralError(QStringLiteral("Copy as District Directory"));
        return;
    }
    QString message = QStringLiteral("File saved as ") + directory + u'\n';
    if (asBackup)
        message += QStringLiteral("Existing Directory file backed up as ") + kept + u'\n';
    message += QStringLiteral("Your current database is still ") + gCurDBPath + u'\n'
        + QStringLiteral("Do you want to change to the new district directory database.");
    if (MsgBox(message, vbYesNo | vbQuestion, QStringLiteral("Copy current database as a directory database")) == vbYes)
        mnuFileSelectDB_Click(main);
}

} // namespace kb
