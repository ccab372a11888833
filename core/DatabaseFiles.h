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
// folder, so the target is either the old file or a whole copy, never a part.
bool ReplaceByCopy(const QString& source, const QString& target);

} // namespace kb
