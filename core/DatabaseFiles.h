#pragma once

// Whole-file steps on database files: a sibling name, a rename over, a copy
// that never leaves a part-written target.

#include <QString>

namespace kb {

// `path` with its extension replaced by `extension` (no dot), in the same
// folder: "DB1234.mdb" -> "DB1234.bad". Dots in folder names are passed over.
QString WithExtension(const QString& path, const QString& extension);

// Renames `from` to `to` in one step, replacing `to` when it exists; a
// database's journal goes with it, and one of the replaced file is dropped.
// On failure both are left as they were.
bool RenameOver(const QString& from, const QString& to);

// Copies `source` over `target` through a temporary file in the target's
// folder, so the target is either the old file or a whole copy, never a part;
// the copy is its owner's alone. A journal of the replaced file is dropped
// once the copy has taken the name, never before. The target is claimed
// (shared) from before the copy is begun until it has the name, so another
// program's start does not take the copy for a leftover; false, with
// nothing changed, when another program holds the target alone.
bool ReplaceByCopy(const QString& source, const QString& target);

// The hidden second name under which a file waits to become `backup`
// (".MMGWS.bak.link" for "MMGWS.bak"), so that it takes the backup's name
// in one rename once its successor is in place.
QString PreviousLinkPath(const QString& backup);

// Settles at start what a killed run may have left in the data folder:
// staged copies of the database and its backup and the half-written files
// of WholeFile for the program's own files (the database, its backup, the
// merit-mark files, the upload and job files, the roster import's
// downloads) are removed; a journal left beside a file that a
// copy replaced is dropped; a previous merit-mark file on its way to its
// backup's name gets there; the folder, the error lists, the diagnostic log
// and the databases are made owner-only. What belongs to the database or
// the backup is left alone while another program claims that file; any
// other hidden file is the user's or another program's, and stays.
void SettleLeftovers(const QString& dataFolder, const QString& database, const QString& backup);

} // namespace kb
