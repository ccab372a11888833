#pragma once

// How much the system takes from a peer in one reply (a headquarters reply
// through the message queue, a page of the organization's web site). The
// largest real reply is a district's roster: 8,000 members at about 400 bytes
// a line, some 3.2 MB. Ten times that is more than any real reply reaches; a
// longer one is refused and the user told, rather than held in memory
// whatever its size.

#include <cstddef>

namespace kb {

constexpr std::size_t kMaxPeerReplyBytes = 32 * 1024 * 1024;

} // namespace kb
