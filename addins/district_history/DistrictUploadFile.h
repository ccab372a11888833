#pragma once

// The district report's upload file "k539_upload.txt": its records in
// order, read from the report database in use and written in one piece.

namespace kbaddin {

// Writes the file at gUploadPath; false when it was not written (an older
// file of that name stays as it was).
bool WriteDistrictUploadFile();

} // namespace kbaddin
