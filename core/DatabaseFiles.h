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
// the copy is its owner's alone.
bool ReplaceByCopy(const QString& source, const QString& target);

// Settles at start what a killed run may have left in the data folder:
// staged copies of the database and its backup and the roster import's
// downloads are removed, the error lists and the databases made owner-only.
void SettleLeftovers(const QString& dataFolder, const QString& database, const QString& backup);

} // namespace kb
