#pragma once

// Reads a Windows initialization file ("name.ini"): "[Section]" lines and
// "key=value" lines, as the original platform reads them: section and key
// names match without regard to case, the first occurrence wins, blanks
// around names and values are dropped, and one pair of matching quotes around
// a value is removed. Lines beginning with ";" are comments. The bytes are
// read as Latin-1. A missing file or key gives the default.

#include <QString>

namespace kb {

QString GetPrivateProfileString(
    const QString& section, const QString& key, const QString& defaultValue, const QString& file);

} // namespace kb
