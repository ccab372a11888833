// This year's report and its backup replaced as one pair (see ReportPair.h).
#include "addins/common/ReportPair.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/DaoRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kbaddin {

namespace {

QString staged(const QString& path)
{
    return path + QStringLiteral(".replace-new");
}

QString kept(const QString& backup)
{
    return backup + QStringLiteral(".replace-old");
}

QString noteOf(const QString& report)
{
    return report + QStringLiteral(".replace-note");
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The note names the two renames still to do, for whoever finds it.
QByteArray noteText(const QString& report, const QString& backup)
{
    QByteArray text;
    for (const QString& target : {backup, report})
        text += (fileName(staged(target)) + QStringLiteral(" -> ") + fileName(target) + u'\n').toUtf8();
    return text;
}

// The copies, the kept backup, the note and the half-written files of a
// stop go; the pair itself is left as it is.
void dropCopies(const QString& report, const QString& backup)
{
    const QStringList paths {staged(report), staged(backup), kept(backup), noteOf(report)};
    QStringList names;
    for (const QString& path : paths) {
        QFile::remove(path);
        names << fileName(path);
    }
    const QDir folder(QFileInfo(report).absolutePath());
    for (const QString& name : folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        if (names.contains(kb::WholeFileTarget(name)))
            QFile::remove(folder.filePath(name));
}

// Puts the old pair back after a rename failed: the new backup goes back to
// its copy's name and the kept backup to the backup's; then the note goes.
// False when a step failed (the note stays, and the next open finishes).
bool undo(const QString& report, const QString& backup)
{
    if (!QFileInfo::exists(staged(backup)) && QFileInfo::exists(backup)
        && !jet::MoveDatabaseFile(backup, staged(backup)))
        return false;
    if (QFileInfo::exists(kept(backup)) && !jet::MoveDatabaseFile(kept(backup), backup))
        return false;
    kb::SyncFolder(QFileInfo(report).absolutePath());
    if (!QFile::remove(noteOf(report)))
        return false;
    dropCopies(report, backup);
    return true;
}

// A replace whose note is written: the copies still there take their names,
// the backup's first (each rename drops the journal of the file it
// replaces); then the kept backup goes, and the note last. A rename that
// fails undoes the replace; false then, and `error` tells it.
bool finish(const QString& report, const QString& backup, QString& error)
{
    for (const QString& target : {backup, report}) {
        if (!QFileInfo::exists(staged(target)) || jet::MoveDatabaseFile(staged(target), target))
            continue;
        error = QStringLiteral("The copy ") + staged(target) + QStringLiteral(" could not be renamed to ")
            + target + u'.';
        if (!undo(report, backup))
            error += QStringLiteral(" The report and its backup could not be put back as they were either.");
        return false;
    }
    kb::SyncFolder(QFileInfo(report).absolutePath());
    QFile::remove(kept(backup));
    QFile::remove(noteOf(report));
    return true;
}

} // namespace

void ReplaceReportPair(
    const QString& report, const QString& backup, const QString& fromReport, const QString& fromBackup)
{
    QString error;
    SettleReportPair(report, backup, error);
    if (ReportPairPending(report))
        throw kb::Error(75,
            QStringLiteral("An earlier replace of ") + report
                + QStringLiteral(" that was cut short could not be settled. ") + error);
    const QString source = QStringLiteral("Replace Current With Archive");
    try {
        kb::CopyWholeFile(fromReport, staged(report), kb::OwnerOnly, source);
        kb::CopyWholeFile(fromBackup, staged(backup), kb::OwnerOnly, source);
        if (QFileInfo::exists(backup))
            kb::CopyWholeFile(backup, kept(backup), kb::OwnerOnly, source);
        kb::WriteWholeFile(noteOf(report), noteText(report, backup), kb::OwnerOnly, source);
    } catch (const kb::Error&) {
        dropCopies(report, backup);
        throw;
    }
    if (!finish(report, backup, error))
        throw kb::Error(75, error, source);
}

void SettleReportPair(const QString& report, const QString& backup, QString& error)
{
    error.clear();
    if (QFileInfo::exists(noteOf(report)))
        finish(report, backup, error);
    else
        dropCopies(report, backup);
}

bool ReportPairPending(const QString& report)
{
    return QFileInfo::exists(noteOf(report));
}

} // namespace kbaddin
