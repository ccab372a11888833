#pragma once

// The look-ups both report windows make in the unit's member views: a
// member by Mem_ID, the holders of the offices of the current watch at a
// level ("S" squadron, "D" district), and the submitting officer. Codes read
// from the databases go into criteria as bound values.

#include "platform/jet/Dao.h"

#include <QString>

namespace kbaddin {

// A member's fields as a report row holds them (Rank from SquadRank).
struct MemberFields {
    QString Cert, Last, First, Rank, Grade;
};
MemberFields MemberFieldsOf(const jet::RecordsetPtr& member);

// Moves gMembersRS to the member; false when there is none.
bool FindMemberRow(long memId);
bool ReadMember(long memId, MemberFields& member);
// The name Add puts on the clipboard for an activity text: rank and a
// blank, first and last name, then ", ", grade and a blank.
QString PasteName(const MemberFields& member);

// Sets the submitting officer's values from a member row.
void TakeSubOFrom(const jet::RecordsetPtr& member);
// Makes the member the submitting officer, the title from the member's
// squadron posts ("Secretary", "Historian" or none). False when the member
// is not found.
bool TakeMemberAsSubO(long memId);

// Finds the current watch's holder of the office `title` (empty:
// "Historian") at the level `sdn`, trying "Secretary" next; on success
// gMembersRS stands on the holder, `title` is the office found and
// `position` its officer-list row (0 when the list lacks it).
bool FindOfficeHolder(QString& title, const QString& sdn, int& position);

// Gives each office of the officer list the holder of its job at the
// level `sdn`, offices with one job code taking its holders in turn; an
// office nobody holds keeps its holder.
void FillOfficeHolders(const QString& sdn);

} // namespace kbaddin
