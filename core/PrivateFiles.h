#pragma once

// Files that carry member data (exports, merit-mark files) are as private
// as the database they come from, whatever the user's umask.

class QFileDevice;

namespace kb {

// Gives an open file the read and write permissions of the current
// database (at least the owner's own); call it before the file is written.
void KeepDatabaseMode(QFileDevice& file);

} // namespace kb
