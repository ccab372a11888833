// What a stopped add-in left beside its files (see ReportLeftovers.h).
#include "addins/common/ReportLeftovers.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/ReportCommon.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kbaddin {

QString CompactionCopy(const QString& folder)
{
    return folder + QStringLiteral("/~~Temp.mdb");
}

namespace {

const QString kAside = QStringLiteral(".old");

// The add-in's own files of this unit, as names in the data folder.
QStringList ownFiles(const QString& archivePrefix)
{
    const QString archive = archivePrefix + Home_Code + u'_';
    return {QFileInfo(gCurrentReportPath).fileName(), QFileInfo(gCurrentBakPath).fileName(),
        archive + QStringLiteral("*.mdb"), archive + QStringLiteral("*.bak"), QFileInfo(gUploadPath).fileName()};
}

// The compacted copy of a close that was stopped: never the only copy of
// anything, as the report it was made from is still there. One that another
// program holds (the other add-in's close, which holds its copy until it has
// the report's name) stays.
void dropCompactionCopy(const QString& folder)
{
    const QString copy = CompactionCopy(folder);
    const QString journal = jet::JournalPath(copy);
    if (!QFileInfo::exists(copy) && !QFileInfo::exists(journal) && !QFileInfo::exists(jet::LockFilePath(copy)))
        return;
    try {
        // The claim's lock file goes with the claim.
        const jet::FileClaim claim(copy, true);
        QFile::remove(copy);
        QFile::remove(journal);
    } catch (const kb::Error&) {
    }
}

// An earlier build's close set the backup aside before it moved the report
// onto the backup's name: what a stop between its steps left becomes one
// report and its backup again.
void settleAsideBackup(const QString& backup)
{
    const QString aside = backup + kAside;
    const QString report = backup.chopped(4) + QStringLiteral(".mdb");
    if (!QFileInfo::exists(report) && QFileInfo::exists(backup) && !jet::MoveDatabaseFile(backup, report))
        return;
    if (QFileInfo::exists(backup))
        QFile::remove(aside);
    else
        jet::MoveDatabaseFile(aside, backup);
}

} // namespace

bool SettleLeftovers(const QString& archivePrefix)
{
    const QDir folder(gDataFolder);
    const QStringList own = ownFiles(archivePrefix);
    const QString backupName = QFileInfo(gCurrentBakPath).fileName();
    bool backupCut = false;
    for (const QString& name : folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        const QString target = kb::WholeFileTarget(name);
        if (target.isEmpty() || !QDir::match(own, target))
            continue;
        QFile::remove(folder.filePath(name));
        backupCut = backupCut || target.compare(backupName, Qt::CaseInsensitive) == 0;
    }
    dropCompactionCopy(folder.absolutePath());
    QStringList asideBackups;
    for (const QString& name : own)
        if (name.endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive))
            asideBackups << name + kAside;
    for (const QString& name : folder.entryList(asideBackups, QDir::Files))
        settleAsideBackup(folder.filePath(name.chopped(kAside.size())));
    kb::SyncFolder(folder.absolutePath());
    return backupCut;
}

void RenewCutBackup()
{
    QString error;
    const bool renewed = CopyOver(gCurrentReportPath, gCurrentBakPath, &error);
    if (error.isEmpty())
        return;
    kb::MsgBox(renewed ? error
                       : QStringLiteral("The last save of the report was not copied to its backup ") + gCurrentBakPath
            + QStringLiteral(" before the program stopped, and the copy could not be made now: \"Abandon Current "
                             "Changes\" would bring back the report as it was before that save.\n")
            + error,
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

} // namespace kbaddin
