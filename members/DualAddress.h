#pragma once

// The dual (home/away) address of a member row: the main address fields
// hold the address at which the member is now, the second-address block
// (SB_Address .. SB_CellPhone) the other one, and SB_Where says whether the
// main fields are the Home ("H") or the Away ("A") address. The roster and
// the communications grid swap and remove it through these steps.

#include <QString>

namespace kb {

struct MemberRecord;

// The edit record takes the loaded record's address block the other way
// round: each main field gets its second-address partner and each
// second-address field its main partner (cut to the narrower width), and
// SB_Where turns from "A" to "H" or from anything else to "A".
void SwapAddressBlock(MemberRecord& edit, const MemberRecord& loaded);

// Removes the dual address from the edit record, keeping the address the
// answer names ('H' Home or 'A' Away): the block is copied over the main
// fields only when the answer names the block's side of a labelled pair;
// then the block is blanked, SB_Status cleared and SB_Where blanked. An
// unlabelled pair keeps the main address.
void RemoveAddressBlock(MemberRecord& edit, QChar keep);

// After a swap of gMemEdit: asks whether to mark the member for the next
// upload when the user uploads changes, the database is a squadron's, the
// member is no affiliate and not yet marked. Yes marks gMemEdit.
void OfferUploadAfterSwap(const QString& question);

} // namespace kb
