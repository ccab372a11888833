#pragma once

// The start of the squadron historian's add-in K518form: a registration run
// (one command-line value) or a normal run (four values from Keelbook's
// Forms > "Historian's Form") that opens the squadron, reference and report
// databases and shows the report window.

#include <QString>

namespace kbaddin {

// Starts the add-in from its command line; true when the report window is
// shown and the program goes on, false when it ends (registration done,
// refused or failed).
bool Main(const QString& commandLine);

} // namespace kbaddin
