#pragma once

namespace kb {

// The hourglass pointer over the whole application. Set and reset directly:
// setting it twice and resetting once leaves the normal pointer.
void setHourglass(bool on);
bool hourglass();

} // namespace kb
