#pragma once

// The merit-mark state that the worksheet, the merit-mark file, the
// submission and the report share with the main window's set-up, the
// roster and the headquarters import. The merit-mark recordset itself is
// gMMRS of the core's shared database state.

#include <QString>

namespace kb {

// Merit-mark data changed since the merit-mark file was last written.
inline bool gMMChanged = false;

// The unit's merit-mark file in the data folder, its backup and the
// submission file, named from the unit code by the set-up of the opened
// database.
inline QString gMMFilePath;
inline QString gMMBackupPath;
inline QString gMMSubmitPath;

// The submitting officer and organization: the unit's commander and the
// unit in a squadron or district database, the chosen committee and its
// officer in a merit-mark-only one. HomeSquad keeps the officer's Mem_ID
// (MM_Officer), the organization's title (MM_Org) and number (MM_OrgNum).
inline long gMMOfficerID = 0;
inline QString gMMOfficerCert;
inline QString gMMOfficerName;
inline QString gMMOrg;
inline QString gMMOrgNum;
// Committee code of the chosen committee, as MemberCom.Committee holds it.
inline QString gMMCommittee;
// The committee dialog's OK accepted a choice.
inline bool gMMOrgChosen = false;
// The officer of a retroactive submission; 0 when none.
inline long gMMSubmitterID = 0;

// The submittal date "mm/dd/yy" of the submission window, which the report
// prints too; the year added to the retroactive years ("" for none). Both
// last until the program ends.
inline QString gMMSubmitDate;
inline QString gMMRetroYear;
// The remembered position in the submission's retroactive year list; -1 is
// nothing chosen. (The year list's position is gMMYearIndex.)
inline int gMMRetroYearIndex = -1;

} // namespace kb
