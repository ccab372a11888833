#pragma once

#include <QString>

namespace kb {

// The officer-changes upload file and its second copy.
inline QString gODUploadPath;
inline QString gODUploadLog;

} // namespace kb
