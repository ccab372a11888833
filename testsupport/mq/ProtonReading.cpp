/*
 * Reads the bytes of one reply in two independent ways and compares the outcomes. One way feeds
 * them in frames to a MessageArrival and asks it for the message if it has not refused. The other
 * walks the sections with Proton's codec to check their form and gather the body, then has Proton
 * decode the whole message for the ids and properties. Both yield an optional AmqpMessage, where
 * none means refused, and sameReading sets the two side by side.
 */
#include "testsupport/mq/ProtonReading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <proton/binary.hpp>
#include <proton/codec.h>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <proton/scalar.hpp>

namespace kbtest {

using kb::mq::AmqpMessage;
using kb::mq::MessageArrival;

namespace {

QByteArray bytesOf(pn_bytes_t bytes)
{
    // This copies the bytes, which lie in the codec's own storage and are lost when that is
    // cleared for the next section.
    return QByteArray(bytes.start, qsizetype(bytes.size));
}

QByteArray idOf(const proton::message_id& id)
{
    if (id.empty())
        return {};
    if (id.type() == proton::BINARY) {
        const proton::binary bytes = proton::get<proton::binary>(id);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    if (id.type() == proton::STRING)
        return QByteArray::fromStdString(proton::get<std::string>(id));
    // Other kinds of id become text, so the number 7 gives "7".
    return QByteArray::fromStdString(proton::to_string(id));
}

// Whether the section at `at`, which Proton read as `used` bytes, is a
// plain value that spans the bytes its type and size declare: Proton reads
// a list or a map by its count, whatever its size says.
bool spansItsSize(const QByteArray& message, qsizetype at, qsizetype used)
{
    // Positions past the end read as 0, so a cut-off message is never read out of bounds.
    const auto byte = [&message](qsizetype i) { return i < message.size() ? quint8(message[i]) : quint8(0); };
    // The value follows a zero byte and the section's number, which takes two bytes in the short
    // form (0x53) and nine in the long one.
    const qsizetype valueAt = at + (byte(at + 1) == 0x53 ? 3 : 10);
    const int category = byte(valueAt) >> 4;
    if (category < 0x4)
        return false;
    // Types 0x4 to 0x9 have these fixed lengths. Above them, even categories carry a one-byte size
    // and odd ones a four-byte size, highest byte first.
    static constexpr qsizetype kFixed[] = {0, 1, 2, 4, 8, 16};
    qsizetype length = 0;
    if (category <= 0x9)
        length = kFixed[category - 0x4];
    else if (category % 2 == 0)
        length = 1 + byte(valueAt + 1);
    else
        length = 4
            + qsizetype(quint32(byte(valueAt + 1)) << 24 | quint32(byte(valueAt + 2)) << 16
                | quint32(byte(valueAt + 3)) << 8 | byte(valueAt + 4));
    // For the bytes 00 53 75 a0 02 68 69 at 0, valueAt is 3 and length 1 + 2 = 3, so 3 + 1 + 3
    // matches the 7 bytes used.
    return valueAt + 1 + length == at + used;
}

QString propertyOf(const proton::message& message, const char* name)
{
    if (!message.properties().exists(name))
        return {};
    const proton::scalar value = message.properties().get(name);
    return value.type() == proton::STRING ? QString::fromStdString(proton::get<std::string>(value))
                                          : QString();
}

} // namespace

void readInFrames(MessageArrival& reading, const QByteArray& message, const std::vector<size_t>& frames)
{
    const size_t size = size_t(message.size());
    size_t at = 0;
    for (size_t frame = 0; at < size && reading.state() == MessageArrival::State::Reading; ++frame) {
        // With 10 bytes and frames of 3 and 4, the ends are 3, 7 and 10.
        const size_t end = frame < frames.size() ? std::min(size, at + frames[frame]) : size;
        // The link reads what the frame brought, as much at a time as the
        // reading makes room for.
        while (at < end) {
            size_t room = 0;
            char* into = reading.room(end - at, room);
            if (into == nullptr)
                break;
            // No room would loop here forever, and more than was offered would copy past the
            // frame, so either one ends the program at once.
            if (room == 0 || room > end - at)
                std::abort();
            std::memcpy(into, message.constData() + at, room);
            reading.took(room);
            at += room;
        }
    }
}

std::optional<AmqpMessage> programsReading(const QByteArray& message, const std::vector<size_t>& frames)
{
    MessageArrival reading;
    readInFrames(reading, message, frames);
    if (reading.state() != MessageArrival::State::Reading)
        return std::nullopt;
    return reading.messageOf();
}

std::optional<AmqpMessage> protonsReading(const QByteArray& message)
{
    const std::unique_ptr<pn_data_t, void (*)(pn_data_t*)> data(pn_data(0), pn_data_free);
    QByteArray body;
    int dataSections = 0;
    int values = 0;
    for (qsizetype at = 0; at < message.size();) {
        pn_data_clear(data.get());
        const ssize_t used
            = pn_data_decode(data.get(), message.constData() + at, size_t(message.size() - at));
        // A negative result is an error, and zero would keep the loop from moving on.
        if (used <= 0 || !spansItsSize(message, at, used))
            return std::nullopt;
        at += used;
        pn_data_rewind(data.get());
        if (!pn_data_next(data.get()) || pn_data_type(data.get()) != PN_DESCRIBED)
            return std::nullopt;
        // Entering the described value puts the cursor before its descriptor; the next step
        // reaches the number and the one after it the value.
        pn_data_enter(data.get());
        if (!pn_data_next(data.get()) || pn_data_type(data.get()) != PN_ULONG)
            return std::nullopt;
        const uint64_t code = pn_data_get_ulong(data.get());
        if (!pn_data_next(data.get()))
            return std::nullopt;
        const pn_type_t type = pn_data_type(data.get());
        if (code == 0x75) {
            if (type != PN_BINARY)
                return std::nullopt;
            body += bytesOf(pn_data_get_binary(data.get()));
            ++dataSections;
        } else if (code == 0x77) {
            if (type == PN_BINARY)
                body = bytesOf(pn_data_get_binary(data.get()));
            else if (type == PN_STRING)
                body = bytesOf(pn_data_get_string(data.get()));
            else
                return std::nullopt;
            ++values;
        } else if (code < 0x70 || code > 0x78 || code == 0x76) {
            // The other sections in the range add nothing to the body; the decode of the whole
            // message below reads the properties.
            return std::nullopt;
        }
    }
    // Several data sections pass, as does a single value, even an empty one. No body, two values,
    // or a mix of both kinds is refused.
    if (dataSections + values == 0 || values > 1 || (values == 1 && dataSections > 0))
        return std::nullopt;
    AmqpMessage read;
    try {
        // Proton reports a failed decode by throwing, which counts as a refusal here.
        proton::message whole;
        whole.decode(std::vector<char>(message.begin(), message.end()));
        read.messageId = idOf(whole.id());
        read.correlationId = idOf(whole.correlation_id());
        read.replyTo = QString::fromStdString(whole.reply_to());
        read.format = propertyOf(whole, kb::mq::kFormatProperty);
        read.replyToQueueManager = propertyOf(whole, kb::mq::kReplyToQueueManagerProperty);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    read.body = body;
    return read;
}

bool sameReading(const std::optional<AmqpMessage>& a, const std::optional<AmqpMessage>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Two refusals agree, whatever their reasons. Past `!a` both hold a message, because the check
    // above found them alike.
    return !a
        || (a->body == b->body && a->messageId == b->messageId && a->correlationId == b->correlationId
            && a->replyTo == b->replyTo && a->format == b->format
            && a->replyToQueueManager == b->replyToQueueManager);
}

} // namespace kbtest
