// Feeds arbitrary bytes to the reading of a reply as it arrives on the
// message-queue link: the input's first bytes cut the rest into frames, each
// read into the room the reading makes, as the link reads it, and the whole
// is then taken as a message. What the program takes must be what Proton
// reads from the whole message, and it must refuse what Proton cannot read as
// a reply (testsupport/mq/ProtonReading.h); any difference aborts.
//
// Input: one byte n (taken modulo 8), n bytes each giving a frame's length
// (1 to 256), then the message; the last frame takes what is left.

#include "testsupport/mq/ProtonReading.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t cuts = data[0] % 8;
    if (size < 1 + cuts)
        return 0;
    std::vector<size_t> frames;
    for (size_t i = 0; i < cuts; ++i)
        frames.push_back(size_t(data[1 + i]) + 1);
    const QByteArray message(reinterpret_cast<const char*>(data + 1 + cuts), qsizetype(size - 1 - cuts));
    if (!kbtest::sameReading(kbtest::programsReading(message, frames), kbtest::protonsReading(message)))
        std::abort();
    return 0;
}
