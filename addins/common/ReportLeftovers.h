#pragma once

// What a stopped add-in left beside its own files in the data folder, settled
// at its next start before the report is opened (a replace of this year's
// pair cut short is settled by the open itself, see ReportPair.h): copies
// half-written under a marked name, the close's compacted copy, and a backup
// that an earlier build's close had set aside.

#include <QString>

namespace kbaddin {

// The compacted copy the close writes in the report's folder.
QString CompactionCopy(const QString& folder);

// Settles, in gDataFolder, what belongs to this add-in and unit alone:
// - marked half-written copies (see WholeFileTarget) of this year's report
//   and backup, of the unit's archives (`archivePrefix`, the unit code and
//   "_") and their backups, and of the upload file: their targets are as
//   they were, so they go; true when one was this year's backup's, which is
//   then to be renewed (RenewCutBackup);
// - the close's compacted copy with its journal, unless a program holds it;
// - a backup set aside as "<backup>.old" by an earlier build's close: it
//   takes the backup's name again, after the backup has gone back to the
//   report's name where that close had moved the report onto it; beside a
//   whole pair it goes.
bool SettleLeftovers(const QString& archivePrefix);

// Every copy of this year's report over its backup follows a completed save
// (Save, the close, the compaction, a rebuild, a creation): one cut short
// leaves the report with that save and the backup without it. Once the
// report has been opened (a commit cut off in it rolled back), it is copied
// over its backup, so that "Abandon Current Changes" brings back that save
// and not the one before; a copy that fails is told.
void RenewCutBackup();

} // namespace kbaddin
