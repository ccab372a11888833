#pragma once

// The field-dictionary rows that the upgrade writes for the member columns
// of the 9.6.4 layout, in this order: roster, communications, history, PIN.
// None handles its own failures: a failure ends the writer where it is
// (rows saved so far stay) and reaches the caller.

namespace kb {

// Nickname, NickOK and SeaScout after Wedding in the Roster grid; the
// Roster and Roster2 rows after them move three places on.
void AddRosterFieldRows();

// EmailOK after Email in the Comm grid, MMSInum and Skype at its end; the
// Comm2 rows move three places on.
void AddCommFieldRows();

// Transfer at the end of the History grid; the database counts as changed.
void AddHistoryFieldRow();

// PinNumber, PinQuest and PinAns (no grid), unless PinNumber is there.
void AddPinFieldRows();

} // namespace kb
