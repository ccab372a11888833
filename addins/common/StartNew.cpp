// "Start a New K-5xx" as one step, and what a stop in it left (see
// StartNew.h).
#include "addins/common/StartNew.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/ReportCommon.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kbaddin {

namespace {

const QString kNote = QStringLiteral(".new-note");

void tell(const QString& text)
{
    kb::MsgBox(text, kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

// A report file's backup: its name up to the first "." and ".bak".
QString backupOf(const QString& report)
{
    const QFileInfo info(report);
    return info.absolutePath() + u'/' + info.baseName() + QStringLiteral(".bak");
}

// The archive a note names, beside it; empty when the note names none of
// the unit's archives (only a plain name of one is taken from the file).
QString archiveNamed(const QString& note, const QString& archivePrefix)
{
    QFile file(note);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString name = QString::fromUtf8(file.readAll()).trimmed();
    if (name.contains(u'/') || !name.startsWith(archivePrefix + Home_Code + u'_', Qt::CaseInsensitive)
        || !name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
        return {};
    return QFileInfo(note).absolutePath() + u'/' + name;
}

// The new report is opened, or made when it is missing or was not
// finished, under the name of the file it was begun from; an archive's own
// backup goes after, as no archive is open at a start.
bool finishNewReport(const QString& report, const std::function<bool()>& open)
{
    const QString keptReport = gReportDBPath;
    const QString keptBackup = gReportBakPath;
    gReportDBPath = report;
    gReportBakPath = backupOf(report);
    const bool made = open();
    if (report != gCurrentReportPath)
        QFile::remove(gReportBakPath);
    gReportDBPath = keptReport;
    gReportBakPath = keptBackup;
    return made;
}

} // namespace

bool StartNewReport(
    const QString& prefix, const std::function<bool()>& save, const std::function<bool()>& create)
{
    int letter = 0;
    const QString name = ArchiveFileName(letter, prefix);
    if (name.isEmpty() || !save())
        return false;
    const QString archive = gDataFolder + name + QStringLiteral(".mdb");
    const QString note = gReportDBPath + kNote;
    const auto notArchived = [&](const QString& why) {
        tell(QStringLiteral("A new report was not started: the report database ") + gReportDBPath
            + QStringLiteral(" could not be archived as ") + archive + QStringLiteral(".\n") + why);
    };
    try {
        kb::WriteWholeFile(note, (name + QStringLiteral(".mdb\n")).toUtf8(), kb::OwnerOnly,
            QStringLiteral("Start a new report"));
    } catch (const kb::Error&) {
        notArchived(CaughtErrorText());
        return false;
    }
    // The rename drops a journal left under the archive's name.
    if (jet::DatabaseInUse(gReportDBPath) || !jet::MoveDatabaseFile(gReportDBPath, archive)) {
        QFile::remove(note);
        notArchived(QStringLiteral("It may be in use by another program."));
        return false;
    }
    if (QFile::exists(gReportBakPath))
        QFile::remove(gReportBakPath);
    if (create()) {
        QFile::remove(note);
        return true;
    }
    // The new report could not be made: the report goes back as it was
    // saved, with a backup of itself.
    if (!jet::MoveDatabaseFile(archive, gReportDBPath)) {
        tell(QStringLiteral("The report before is kept as the archive ") + archive
            + QStringLiteral("; the new report will be made when the program next starts."));
        return false;
    }
    QFile::remove(note);
    RenewBackup();
    return true;
}

bool SettleNewReports(const QString& archivePrefix, const std::function<bool()>& open)
{
    const QDir folder(gDataFolder);
    const QStringList notes
        = folder.entryList({QFileInfo(gCurrentReportPath).fileName() + kNote,
                               archivePrefix + Home_Code + QStringLiteral("_*.mdb") + kNote},
            QDir::Files);
    for (const QString& name : notes) {
        const QString note = folder.filePath(name);
        const QString report = note.chopped(kNote.size());
        const QString archive = archiveNamed(note, archivePrefix);
        if (archive.isEmpty() || !QFileInfo::exists(archive)) {
            QFile::remove(note);
            tell(QStringLiteral(
                     "A new report was begun when the program stopped, before the report was archived. "
                     "The report ")
                + report + QStringLiteral(" is as it was saved; no new report was started."));
            continue;
        }
        // The report is the archive now: a backup beside its old name is
        // the archive's, never the new report's.
        const QString backup = backupOf(report);
        if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
            tell(QStringLiteral(
                     "The new report begun when the program stopped could not be finished: the backup ")
                + backup + QStringLiteral(" of the report archived as ") + archive
                + QStringLiteral(" cannot be removed. Nothing was opened."));
            return false;
        }
        if (!finishNewReport(report, open))
            return false;
        QFile::remove(note);
        tell(
            QStringLiteral("A new report was begun when the program stopped; it was finished now. The report "
                           "before is kept as the archive ")
            + archive + QStringLiteral(", and the new report is ") + report + u'.');
    }
    return true;
}

} // namespace kbaddin
