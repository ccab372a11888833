#pragma once

// The submitting officer of the merit-mark recommendations, as the unit's
// HomeSquad row keeps it (MM_Officer, MM_Org, MM_OrgNum).

namespace kb {

// Finds the unit's commander among the members of gRS as the caller opened
// it (squadron "Cdr", district "D/C", by squadron rank first, then by
// rank), makes that member the submitting officer and records it in
// HomeSquad. False, after telling how to mark the commander, when none is
// found.
bool FindSubmitOfficer();

// Stores gMMOfficerID, gMMOrg and gMMOrgNum in the unit's HomeSquad row.
void SaveSubOfficer();

} // namespace kb
