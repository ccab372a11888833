#pragma once

namespace kb {

// Saves (the backup becomes a copy of the current file) or discards (the
// current file goes back to the backup) the changes made since start-up or
// the last save. Asks unless `NoAsk`; `Cancel` is set when the user cancels.
// A failure is told and leaves gDBchanged raised.
void SaveCurrentChanges(bool& Cancel, bool NoAsk);

// Puts the backup back in place of the current database file. False, after
// telling the user, when the file is in use or the copy failed.
bool RestoreBackupOverCurrent();

} // namespace kb
