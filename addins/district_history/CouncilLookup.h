#pragma once

// The council look-up of the district report: each council squadron's
// active members and commander, read from the district's members.

namespace kbaddin {

// Counts each council squadron's active members (stored in SqdCdr and the
// council list; a squadron without any keeps its count) and takes its
// commander of this district into the council list (a squadron without one
// keeps its commander). One query for the counts of all squadrons and one
// for their commanders.
void LookUpCouncil();

} // namespace kbaddin
