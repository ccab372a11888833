#pragma once

// The squadron report's upload file, which the web submission sends: one
// record per officer, recognition, count and text of the report in use.

namespace kbaddin {

// Writes the whole file at gUploadPath from the report database in use and
// the education counts held in memory. False (the earlier file, if any, left
// as it was) when the report database cannot be read or the file cannot be
// written.
bool WriteUploadFile();

} // namespace kbaddin
