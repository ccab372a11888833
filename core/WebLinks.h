#pragma once

// The organization's web addresses that the main window loads and the
// subsystems open, and the check of an address before it goes to a browser.

#include <QString>

namespace kb {

// The organization's web addresses, copied from the reference database's
// url_list at every set-up of an opened database.
inline QString gHelpDeskEmail;
inline QString gMMSubmitURL;
inline QString gMMReviewURL;
inline QString gDocsURL;
inline QString gUpdateURL;
inline QString gHomeURL;
inline QString gVideoURL;
inline QString gCourseCodesURL;
inline QString gMMTutorialURL;
inline QString gRosterRequestURL;

// The most a unit's own web address (DistWeb, SquadWeb) may hold.
constexpr int maxUnitWebLength = 40;

// The address to hand to the browser when `address` is a web address: an
// address without a scheme is taken as http. Empty for anything else (a
// local file, a mail address, another scheme), which is never opened.
QString WebAddress(const QString& address);

} // namespace kb
