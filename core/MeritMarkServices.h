#pragma once

#include <QString>

namespace kb {

// The merit-mark submitting officer and organization, as the set-up reads
// them from HomeSquad and FindSubmitOfficer finds them.
inline long gMMOfficerID = 0;
inline QString gMMOfficerCert;
inline QString gMMOrg;

} // namespace kb
