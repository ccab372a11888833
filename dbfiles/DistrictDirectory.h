#pragma once

// The names of a district's directory database: the identity d + "D" that
// its HomeSquad row holds, the database "DB" + d + "D.mdb" and the
// enciphered file "db" + d + "d.dbe" (d: the district number, gDistrict).

#include <QString>

namespace kb {

QString DirectoryIdentity();
// "DB" + d + "D", without extension.
QString DirectoryBaseName();
// The district's own database file, "dbd" + d + ".mdb".
QString DistrictFileName();

} // namespace kb
