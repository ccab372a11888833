// This year's report and its backup replaced as one pair (see ReportPair.h).
#include "addins/common/ReportPair.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/DaoRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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

// The note once an undo has begun: from then on the replace is undone, never
// finished, whatever stops it.
QString undoNoteOf(const QString& report)
{
    return report + QStringLiteral(".replace-undo");
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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
    const QStringList paths {staged(report), staged(backup), kept(backup), noteOf(report), undoNoteOf(report)};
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

// Puts the old pair back after a rename failed, while the report is still
// the old one. The note first becomes the undo's, before anything is moved
// or removed, so that a stop from here on is undone again at the next open:
// a replace finished over what the undo left (the old backup put back, or
// the new report's copy gone and the new backup's still there) would give
// this year's report another's backup. Then the kept backup takes the
// backup's name, the copies go and the note last. False when a step failed
// (the note stays, and the next open goes on).
bool undo(const QString& report, const QString& backup)
{
    const QString folder = QFileInfo(report).absolutePath();
    if (QFileInfo::exists(noteOf(report))) {
        if (!renameOver(noteOf(report), undoNoteOf(report)))
            return false;
        kb::SyncFolder(folder);
    }
    if (QFileInfo::exists(kept(backup)) && !jet::MoveDatabaseFile(kept(backup), backup))
        return false;
    for (const QString& copy : {staged(report), staged(backup)})
        if (QFileInfo::exists(copy) && !QFile::remove(copy))
            return false;
    kb::SyncFolder(folder);
    for (const QString& note : {noteOf(report), undoNoteOf(report)})
        if (QFileInfo::exists(note) && !QFile::remove(note))
            return false;
    dropCopies(report, backup);
    return true;
}

// A replace whose note is written: the copies still there take their names,
// the backup's first (each rename drops the journal of the file it
// replaces); then the kept backup goes, and the note last. A rename that
// fails undoes the replace; false then, and `error` tells it. Without a kept
// backup beside the old one (an earlier build put it back before it dropped
// the note of a failed rename) the report goes first: the old backup stays
// until the new report has its name, so that an undo still finds it.
bool finish(const QString& report, const QString& backup, QString& error)
{
    const bool oldBackupKept = QFileInfo::exists(kept(backup)) || !QFileInfo::exists(backup);
    const QStringList order = oldBackupKept ? QStringList {backup, report} : QStringList {report, backup};
    for (const QString& target : order) {
        if (!QFileInfo::exists(staged(target)) || jet::MoveDatabaseFile(staged(target), target))
            continue;
        error = QStringLiteral("The copy ") + staged(target) + QStringLiteral(" could not be renamed to ")
            + target + u'.';
        // Once the new report has its name, only the new backup makes a pair
        // with it: the note stays for the next open.
        if (!oldBackupKept && target == backup)
            return false;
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
        // A report without a backup keeps a copy of itself aside instead:
        // an undo puts back a pair, never the new backup beside the old
        // report.
        const QString keep = QFileInfo::exists(backup) ? backup : report;
        if (QFileInfo::exists(keep))
            kb::CopyWholeFile(keep, kept(backup), kb::OwnerOnly, source);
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
    if (QFileInfo::exists(undoNoteOf(report))) {
        error = undo(report, backup)
            ? QStringLiteral("It had failed, and putting the report and its backup back was finished now.")
            : QStringLiteral("It had failed, and the report and its backup could not be put back as they were.");
        return;
    }
    if (QFileInfo::exists(noteOf(report)))
        finish(report, backup, error);
    else
        dropCopies(report, backup);
}

bool ReportPairPending(const QString& report)
{
    return QFileInfo::exists(noteOf(report)) || QFileInfo::exists(undoNoteOf(report));
}

} // namespace kbaddin
