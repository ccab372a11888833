#pragma once

#include "core/MemberRecord.h"

namespace kb {

// Section codes of UpdateDB: which field groups it writes besides the
// fields it always compares (BDUchange, Tag, boat name, type and port,
// Squad1, Squad2). Any other code writes contact, second address and
// personal fields.
enum UpdateSection {
    kSectionNone = 0,
    kSectionMember = 1,
    kSectionFull = 3, // membership, contact, personal
    kSectionBoat = 4,
};

// Writes the fields in which gMemEdit differs from gMemOrig into the current
// row of gRS (or a new row), in one transaction, and brings gMemOrig in
// line. For a new row gMemID gets its Mem_ID and gRS stands on it. Every
// member then has its UserFields row. A failure is shown in the general
// error box, rolled back, and leaves gMemOrig and gDBchanged as they were.
// Returns whether the row was stored.
bool UpdateDB(bool isNew, int section);

// While one lives, UpdateDB leaves the missing UserFields rows to it: a
// command that writes back many members adds them once, when the outermost
// guard finishes, instead of scanning every member after each write. A
// guard that ends unfinished (its command failed and rolls back) adds
// nothing.
class UserFieldRowsAtEnd {
public:
    UserFieldRowsAtEnd();
    ~UserFieldRowsAtEnd();
    UserFieldRowsAtEnd(const UserFieldRowsAtEnd&) = delete;
    UserFieldRowsAtEnd& operator=(const UserFieldRowsAtEnd&) = delete;
    // Ends the guard; the outermost one adds the rows and raises when it
    // cannot, so that its command fails as a whole.
    void Finish();

private:
    bool finished_ = false;
};

// The field groups UpdateDB writes into the row it holds in edit mode.
void UpdateMembershipFields();
void UpdateContactFields();
void UpdatePersonalFields();
void UpdateBoatFields();
void UpdateSnowbirdFields();

// Sets BDUchange of gMemEdit from the fields headquarters keeps, when the
// user is the updater: true when one of them differs from gMemOrig (blanks
// at the ends not counting).
void FlagBDUchange();

// Whether a field of the headquarters roster differs between the two
// copies; when none does, gFieldChanged is cleared too.
bool IsMemberChanged();

// Writes the spouse-link columns that differ between the stored and the
// edited record into the edited person's row of gRS, and brings the stored
// record in line. Returns whether it wrote a column; the caller marks the
// database changed once the write is committed.
bool UpdateSpouseLink(SpouseRecord& stored, const SpouseRecord& edited);

} // namespace kb
