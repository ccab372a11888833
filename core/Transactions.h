#pragma once

// One transaction of the default workspace around a piece of work: the
// shape every all-or-nothing change of the program takes.

#include <functional>

namespace kb {

// Runs `work` in one transaction: all of its changes are kept, or none.
// The commit belongs to the work: when the work or the commit fails (a
// file locked past the wait, a full disk), everything is rolled back and
// the error goes on to the caller, who reports it. Either way the
// workspace is left as deep in transactions as it was found.
void InOneTransaction(const std::function<void()>& work);

} // namespace kb
