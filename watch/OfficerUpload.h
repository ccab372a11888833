#pragma once

#include <QString>

namespace kb {

// The officer-changes upload file and its second copy.
inline QString gODUploadPath;
inline QString gODUploadLog;

// Officer changes were queued in ODupload during an officer editor's visit
// or by the duplicate-holder choice of a roster import.
inline bool gODChanged = false;
// The next-watch editor's export queued its slate: the next upload offer
// sends the next-watch rows.
inline bool gNextODQueued = false;

// Writes gODUploadPath from the ODupload rows of one watch (IsCurrent True:
// current-watch changes) and its copy gODUploadLog; leaves neither file when
// there is no such row or the writing fails (after a message). Closes gDB
// when it wrote the file.
void MakeODupload(bool IsCurrent);

} // namespace kb
