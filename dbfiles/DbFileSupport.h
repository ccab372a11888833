#pragma once

// Small procedures that the database-file commands and the schema upgrade
// share: columns on gDB, databases other than the current
// one, and files of the data folder that another program may hold open.

#include "core/PaintBack.h"
#include "platform/jet/Dao.h"

#include <QString>

namespace kb {

// Appends a column to a table of gDB.
void AppendColumn(const QString& table, const QString& column, int type, long size);

// Opens another database of the system (a backup, a copy target, the
// district database) shared and writable with the system's password.
jet::DatabasePtr OpenOtherDatabase(const QString& path);

// Whether two paths name one file of the data folder, letters compared
// without regard to case.
bool SameDataFile(const QString& a, const QString& b);

// True, after telling the user, when another program of the system holds
// the file open, or another Keelbook has it as its primary, so that it must
// not be deleted, renamed or overwritten. Closes the program's own shared
// objects first, so that only other programs count.
bool FileHeldOpen(const QString& path);

} // namespace kb
