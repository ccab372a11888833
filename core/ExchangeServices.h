#pragma once

#include <QString>

namespace kb {

// What the core needs of the headquarters exchange: the link credentials of
// the current database, blank-padded to 8, the updater's e-mail address, and
// the roster import's stop flag that ends a wait for an outside program.
inline QString gUserID = QString(8, u' ');
inline QString gUserPW = QString(8, u' ');
inline QString gUserEM;
inline bool gAbortWait = false;

} // namespace kb
