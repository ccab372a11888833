#pragma once

// The commander rank reconciliation that the set-up of an opened database
// runs after the unit's identity is read.

namespace kb {

// The member whose Rank is the unit's commander title gets it as SquadRank;
// any other member still holding that SquadRank becomes a past commander.
// Nothing for a merit-mark-only database. Ends silently on a failure.
void FixCommanderRanks();

} // namespace kb
