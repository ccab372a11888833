// What a stopped add-in left beside its files (see ReportLeftovers.h).
#include "addins/common/ReportLeftovers.h"

#include "addins/common/AddinGlobals.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/DaoRecovery.h"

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

// The beginning of the unit's archives' names.
QString archiveStem(const QString& archivePrefix)
{
    return archivePrefix + Home_Code + u'_';
}

// The add-in's own files of this unit, as names in the data folder.
QStringList ownFiles(const QString& archivePrefix)
{
    const QString archive = archiveStem(archivePrefix);
    const QString report = QFileInfo(gCurrentReportPath).fileName();
    const QString note = QStringLiteral(".new-note");
    return {report, QFileInfo(gCurrentBakPath).fileName(), archive + QStringLiteral("*.mdb"),
        archive + QStringLiteral("*.bak"), report + note, archive + QStringLiteral("*.mdb") + note,
        QFileInfo(gUploadPath).fileName()};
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

// What an archive open when the program stopped left beside it.
void settleArchives(const QDir& folder, const QString& archive)
{
    for (const QString& name : folder.entryList({archive + QStringLiteral("*.bak")}, QDir::Files))
        QFile::remove(folder.filePath(name));
    // A journal's name is its database's with this after it.
    const QString journal = jet::JournalPath(QString());
    for (const QString& name : folder.entryList({archive + QStringLiteral("*.mdb") + journal}, QDir::Files)) {
        const QString path = folder.filePath(name.chopped(journal.size()));
        if (!QFileInfo::exists(path)) {
            QFile::remove(folder.filePath(name));
            continue;
        }
        kb::skipErrors([&] {
            const jet::DatabasePtr opened = jet::OpenDatabase(path, true, false);
            jet::DropColdJournal(path);
            opened->Close();
        });
    }
}

// Lock files a stopped program left beside the report and the archives.
void dropUnusedLocks(const QDir& folder, const QString& archive)
{
    const QString lock = QStringLiteral(".ldb");
    const QString report = QFileInfo(gCurrentReportPath).completeBaseName();
    const QStringList locks {report + lock, archive + QStringLiteral("*") + lock};
    for (const QString& name : folder.entryList(locks, QDir::Files))
        jet::DeleteUnusedLockFile(folder.filePath(name.chopped(lock.size()) + QStringLiteral(".mdb")));
}

} // namespace

void SettleLeftovers(const QString& archivePrefix)
{
    const QDir folder(gDataFolder);
    const QStringList own = ownFiles(archivePrefix);
    for (const QString& name : folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        const QString target = kb::WholeFileTarget(name);
        if (!target.isEmpty() && QDir::match(own, target))
            QFile::remove(folder.filePath(name));
    }
    dropCompactionCopy(folder.absolutePath());
    QStringList asideBackups;
    for (const QString& name : own)
        if (name.endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive))
            asideBackups << name + kAside;
    for (const QString& name : folder.entryList(asideBackups, QDir::Files))
        settleAsideBackup(folder.filePath(name.chopped(kAside.size())));
    const QString archive = archiveStem(archivePrefix);
    settleArchives(folder, archive);
    dropUnusedLocks(folder, archive);
    kb::SyncFolder(folder.absolutePath());
}

} // namespace kbaddin
