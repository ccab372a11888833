#pragma once

// Two readings of one reply's bytes, for the fuzz target and the tests of
// the message-queue layer that hold them side by side: the program's, frame
// by frame as the link reads a delivery (AmqpMessage.h), and Proton's own of
// the whole message. Proton's reading: its codec decodes the sections one
// after another, each a value described by a section's number; the body is
// the data sections' bytes joined, or the one amqp-value section's bytes or
// text; the properties are those of Proton's decode of the whole message.
// Anything else is no reply, and so is a section whose value is not the
// plain value of the length its type and size declare: Proton's codec reads
// a list or a map by its count and passes over a size that says otherwise.

#include "platform/mq/AmqpMessage.h"

#include <QByteArray>
#include <cstddef>
#include <optional>
#include <vector>

namespace kbtest {

// Reads `message` into `reading` as it arrives in frames of these lengths
// (the last frame takes what is left), until the reading refuses it.
void readInFrames(
    kb::mq::MessageArrival& reading, const QByteArray& message, const std::vector<size_t>& frames);

// The program's reading of `message` so; none when it refuses the message.
std::optional<kb::mq::AmqpMessage> programsReading(
    const QByteArray& message, const std::vector<size_t>& frames);

// Proton's reading of the whole `message`; none when it is no reply.
std::optional<kb::mq::AmqpMessage> protonsReading(const QByteArray& message);

// Whether two readings took the same body and properties.
bool sameReading(const std::optional<kb::mq::AmqpMessage>& a, const std::optional<kb::mq::AmqpMessage>& b);

} // namespace kbtest
