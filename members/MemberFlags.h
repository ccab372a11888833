#pragma once

#include <vector>

namespace kb {

// Raised by the member forms after they change data that the computed user
// fields read; the main window recomputes the fills when a grid returns.
inline bool gFillsStale = false;
// The boats grid kept two of its columns for its next opening.
inline bool gBoatGridKept = false;

// Per-member address-change flags, indexed by Mem_ID from 1.
struct AddressFlags {
    std::vector<bool> home, away, homeStreet, awayStreet;
    // Erases all four and sizes them to 1 .. bound.
    void Resize(long bound);
};
inline AddressFlags MemberAddressFlags;

} // namespace kb
