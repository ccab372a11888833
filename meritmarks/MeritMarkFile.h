#pragma once

#include <QString>

namespace kb {

// Merit-mark data changed since the merit-mark file was last written.
inline bool gMMChanged = false;
// The merit-mark file of the current database and its backup.
inline QString gMMFilePath;
inline QString gMMBackupPath;
inline QString gMMOfficerName;
inline QString gMMOrgNum;
inline long gMMSubmitterID = 0;

// Writes the merit-mark file (to gMMFilePath, or to `fileName` when
// `toChosenFile`), all members or the tagged ones; leaves gDB closed.
void MakeMMfile(bool toChosenFile, const QString& fileName, bool taggedOnly);

} // namespace kb
