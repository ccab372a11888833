#pragma once

// Program-run state that the member forms leave for the main window and for
// their own next opening: the fills to recompute, the members whose address
// lines changed, and the boats grid's boat-name memory.

#include <QHash>
#include <QString>
#include <vector>

namespace kb {

// Raised by the member forms after they change data that the computed user
// fields read; the main window recomputes the fills when a grid returns.
inline bool gFillsStale = false;
// The boats grid kept its boat-name memory for its next opening.
inline bool gBoatGridKept = false;

// What the boats grid remembers of a member's boat name for the program run:
// the name "Undo Caps" restores, and whether the name is now in capitals.
struct BoatNameMemo {
    QString name;
    bool caps = false;
};
// Keyed by Mem_ID, so a different order or selection at the next opening
// still finds each member's own name.
inline QHash<long, BoatNameMemo> gBoatNameMemory;

// Per-member address-change flags, indexed by Mem_ID from 1. "Current" is
// the main address fields (which hold the away address of a member who is
// away), "other" the second-address block.
struct AddressFlags {
    std::vector<bool> home; // current city, state, zip
    std::vector<bool> away; // other city, state, zip
    std::vector<bool> homeStreet; // current street lines
    std::vector<bool> awayStreet; // other street lines
    // Erases all four and sizes them to 1 .. bound.
    void Resize(long bound);
    // Sets one flag of a member, growing the four to take a Mem_ID added
    // since they were sized.
    void Mark(std::vector<bool>& flags, long memId);
    // Sets all four flags of a member.
    void MarkAll(long memId);
};
inline AddressFlags MemberAddressFlags;

} // namespace kb
