#pragma once

// The start of the district historian's add-in K539form: a registration
// run (one command-line value) or a normal run (four values from
// Keelbook's Forms > "Historian's Form" on a district database) that opens
// the district, reference and report databases and shows the report
// window.

#include <QString>

namespace kbaddin {

// Starts the add-in from its command line; true when the report window is
// shown and the program goes on, false when it ends (registration done,
// refused or failed).
bool K539Main(const QString& commandLine);

// The name tests on the primary database's file name: true refuses it.
// The registration run accepts only a district database ("DBD" and a
// digit, or a "D" at the fourth or fifth place after a character that is
// neither a digit nor a letter); the normal run refuses a "DBD" not
// followed by a digit and a digit third.
bool RefusedForDistrictRegistration(const QString& name);
bool RefusedForDistrictStart(const QString& name);

} // namespace kbaddin
