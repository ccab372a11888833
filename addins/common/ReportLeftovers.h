#pragma once

// What a stopped add-in left beside its own files in the data folder, settled
// at its next start before the report is opened (a replace of this year's
// pair cut short is settled by the open itself, see ReportPair.h, and a new
// report begun, see StartNew.h): copies half-written under a marked name,
// the close's compacted copy, a backup that an earlier build's close had set
// aside, what an open archive left and lock files nobody holds.

#include <QString>

namespace kbaddin {

// The compacted copy the close writes in the report's folder.
QString CompactionCopy(const QString& folder);

// Settles, in gDataFolder, what belongs to this add-in and unit alone:
// - marked half-written copies (see WholeFileTarget) of this year's report
//   and backup, of the unit's archives (`archivePrefix`, the unit code and
//   "_") and their backups, of the notes of a new report begun (see
//   StartNew.h) and of the upload file: their targets are as they were, so
//   they go (a backup a stop left behind its report is renewed when the
//   report is opened, RenewBackup);
// - the close's compacted copy with its journal, unless a program holds it;
// - a backup set aside as "<backup>.old" by an earlier build's close: it
//   takes the backup's name again, after the backup has gone back to the
//   report's name where that close had moved the report onto it; beside a
//   whole pair it goes;
// - what an archive open when the program stopped left: no archive is open
//   at a start, so its backup goes (the archive holds every save made in
//   it); a journal beside it is played back or dropped by an open, as the
//   archive's next open would, and one whose archive has gone goes;
// - lock files of the report and the archives that no program holds.
void SettleLeftovers(const QString& archivePrefix);

} // namespace kbaddin
