#pragma once

#include <QString>

namespace kb {

// The member selection that travels from its opener to the roster printer
// and the CSV export, which open their own records from it.
// gQuerySQL: the SELECT of the selection; kept after the form closes.
inline QString gQuerySQL;
// The saved query chosen in QueryOp; empty when none was chosen.
inline QString gQueryName;
// Set by the main window before it opens the CSV export.
inline bool gExportFromMain = false;

} // namespace kb
