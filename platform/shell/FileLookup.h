#pragma once

#include <QString>
#include <QStringList>

namespace kb {

// File names in the data folder match without regard to case, as the
// system's files were named on a platform that ignores it.

// The names of the files in `folder` that match `pattern` ("DB*.mdb" finds
// "db12.MDB"; "*" and "?" as wildcards), sorted without regard to case.
// Folders are not listed.
QStringList FindFiles(const QString& folder, const QString& pattern);

// The path of an existing file whose name equals the last part of `path`
// without regard to case, or `path` itself when there is none.
QString ResolveFileName(const QString& path);

// Whether a file of that name exists, without regard to case.
bool FileExistsNoCase(const QString& path);

// What the database choosers show of a file: its path as it is (names keep
// their case on this platform) and its "Created: ", "Last Accessed: " and
// "Last Modified: " times, on four lines joined by CR LF. Empty when there
// is no such file.
QString FileInfoText(const QString& path);

} // namespace kb
