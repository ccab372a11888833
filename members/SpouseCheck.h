#pragma once

namespace kb {

// Checks every member's spouse link; may raise gDBchanged.
void SpouseCrossCheck();

} // namespace kb
