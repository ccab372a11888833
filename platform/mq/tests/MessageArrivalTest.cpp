// The reading of a reply as it arrives, frame by frame: the shapes a peer
// may send, each read whole, a byte at a time and in frames of a few bytes,
// and a generator of messages built from sections at random (a fixed seed),
// each read as Proton reads the whole message.

#include "platform/mq/AmqpMessage.h"
#include "testsupport/mq/ProtonReading.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>
#include <proton/binary.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>

namespace {

using kb::mq::AmqpMessage;
using kb::mq::MessageArrival;
using State = MessageArrival::State;
using kbtest::programsReading;
using kbtest::protonsReading;

const QByteArray kCorrelation("request-0123456789abcdef");

// A reply's header and properties, as Proton encodes them.
QByteArray headerAndProperties()
{
    // No body is set, and the "no body" case relies on these bytes holding none; the other shapes
    // append their own.
    proton::message reply;
    reply.id(proton::binary(std::string("reply-id")));
    reply.correlation_id(proton::binary(kCorrelation.begin(), kCorrelation.end()));
    reply.reply_to("KORV.REPLY.00aa");
    reply.properties().put(kb::mq::kFormatProperty, std::string("MQSTR   "));
    std::vector<char> bytes;
    reply.encode(bytes);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A section: its descriptor, its value's type, the value's size in `width`
// bytes (none for 0), then `bytes`.
QByteArray section(quint8 code, quint8 type, int width, quint32 size, const QByteArray& bytes)
{
    // section(0x75, 0xa0, 1, 5, "RIGHT") gives 00 53 75 a0 05 and the five letters, ten bytes in
    // all. The size is written as given and not checked against the bytes, which lets a shape
    // declare more than it brings.
    QByteArray out;
    out += '\0';
    out += char(0x53);
    out += char(code);
    out += char(type);
    if (width == 1)
        out += char(size);
    if (width == 4) {
        char big[4];
        qToBigEndian(size, big);
        out += QByteArray(big, 4);
    }
    return out + bytes;
}

QByteArray data(const QByteArray& bytes)
{
    // The size has a single byte here, so the content must stay below 256 bytes.
    return section(0x75, 0xa0, 1, quint32(bytes.size()), bytes);
}

// The frame cuttings each shape is read at: whole, a byte at a time, and
// frames of seven bytes.
std::vector<std::vector<size_t>> cuttings(const QByteArray& message)
{
    // An empty list stands for the uncut message. The others have as many entries as the message
    // has bytes, enough to cover it even at one byte a frame.
    std::vector<std::vector<size_t>> all {{}, std::vector<size_t>(size_t(message.size()), 7)};
    if (message.size() < 4096)
        all.push_back(std::vector<size_t>(size_t(message.size()), 1));
    return all;
}

TEST(MessageArrival, EveryShapeAPeerMaySendIsTakenWholeOrRefusedWithItsReason)
{
    const QByteArray head = headerAndProperties();
    // The pattern's length is given because it starts with a zero byte, at which a plain string
    // would end. The cut runs to the end of the head, so the application properties, which hold
    // the format, come along.
    const QByteArray properties = head.mid(head.indexOf(QByteArray("\x00\x53\x73", 3)));
    QByteArray pastTheReply = head;
    // Behind three descriptor bytes and the type, byte 4 is where the section's size starts.
    // Raised to 0xff, it counts the data section that follows into the properties and still runs
    // past the end.
    pastTheReply[head.indexOf(QByteArray("\x00\x53\x73", 3)) + 4] = char(0xff);
    const size_t justPast = kb::kMaxPeerReplyBytes + 6;
    // For a refused shape, told counts what the body sections declare, not what came: ten bytes
    // sent under a size of 100 tell 100 and are 90 short, and a value of 1 followed by data of 4
    // tells 5. Two data sections of 5 bytes and of the full limit tell the limit plus 5, which is
    // justPast - 1. For oversized other sections it is the message's length: the head, 8 bytes of
    // descriptor, type and size, and the declared value.
    const struct {
        const char* what;
        QByteArray message;
        State state; // Reading: taken
        const char* body; // taken: the body; refused: the start of why
        size_t told;
    } cases[] = {
        {"bytes", head + section(0x77, 0xa0, 1, 5, "RIGHT"), State::Reading, "RIGHT", 0},
        {"text", head + section(0x77, 0xb1, 4, 5, "RIGHT"), State::Reading, "RIGHT", 0},
        {"data sections joined", head + data("RIG") + data("") + section(0x75, 0xb0, 4, 2, "HT"),
            State::Reading, "RIGHT", 0},
        {"a footer after the body", head + data("RIGHT") + section(0x78, 0xc1, 1, 1, QByteArray(1, '\0')),
            State::Reading, "RIGHT", 0},
        {"the properties after the body", head.left(4) + data("RIGHT") + properties, State::Reading, "RIGHT",
            0},
        {"a list", head + section(0x77, 0xc0, 1, 3, "\x01\xa1\x00"), State::Unreadable, "the body is a list",
            3},
        {"an int", head + section(0x77, 0x54, 0, 0, "\x07"), State::Unreadable, "the body is a number", 1},
        {"a sequence", head + section(0x76, 0x45, 0, 0, {}), State::Unreadable, "the body is a sequence", 0},
        {"a value and data", head + section(0x77, 0xa0, 1, 1, "R") + data("IGHT"), State::Unreadable,
            "the body is both", 5},
        {"two values", head + section(0x77, 0xa0, 1, 1, "R") + section(0x77, 0xa0, 1, 1, "I"),
            State::Unreadable, "the body is more than one", 2},
        {"a data section of a list", head + section(0x75, 0x45, 0, 0, {}), State::Unreadable,
            "a data section holds a list", 0},
        {"no body", head, State::Unreadable, "the reply has no body", 0},
        {"nothing", {}, State::Unreadable, "the reply has no body", 0},
        {"a data section that declares more than the reply holds",
            head + section(0x75, 0xb0, 4, 100, "0123456789"), State::Unreadable,
            "the reply ends 90 bytes short", 100},
        {"a properties section that runs past the reply", pastTheReply + data("PONG"), State::Unreadable,
            "the reply ends", 0},
        {"the first bytes of a section and no more", head + QByteArray("\x00\x53\x75\xb0\x00", 5),
            State::Unreadable, "the reply ends inside the first bytes", 0},
        {"a value that is no section", head + QByteArray("\x40", 1) + data("RIGHT"), State::Unreadable,
            "the reply holds a value that is not a section", 0},
        // Found by fuzzing: Proton reads a map by its count, past the size
        // it declares.
        {"a map whose size says more than its count holds",
            head + section(0x74, 0xc1, 1, 2, QByteArray(1, '\0')) + data("RIGHT"), State::Unreadable,
            "the reply holds a value that is not a section", 0},
        {"a section of no message", head + section(0x79, 0x40, 0, 0, {}) + data("RIGHT"), State::Unreadable,
            "the reply holds a section no message has", 0},
        {"a body larger than any reply", head + section(0x75, 0xb0, 4, 40000001, "RIGHT"), State::TooLarge,
            "the body is larger than any reply", 40000001},
        {"a list larger than any reply",
            head + section(0x77, 0xd0, 4, 40000000, QByteArray("\0\0\0\x01\x40", 5)), State::Unreadable,
            "the body is a list", 40000000},
        {"data sections larger than any reply together",
            head + data("RIGHT") + section(0x75, 0xb0, 4, quint32(kb::kMaxPeerReplyBytes), "RIGHT"),
            State::TooLarge, "the body is larger than any reply", justPast - 1},
        {"other sections larger than any reply",
            head + section(0x74, 0xd1, 4, quint32(kb::mq::kMaxReplyMessageBytes), {}), State::TooLarge,
            "the reply's other sections are larger", size_t(head.size()) + 8 + kb::mq::kMaxReplyMessageBytes},
    };
    for (const auto& c : cases) {
        for (const std::vector<size_t>& frames : cuttings(c.message)) {
            const std::string what = std::string(c.what) + " in "
                + std::to_string(frames.empty() ? 0 : frames[0]) + "-byte frames";
            MessageArrival reading;
            kbtest::readInFrames(reading, c.message, frames);
            // messageOf() can still refuse a reply that read well frame by frame, for instance one
            // without a body, so the state is compared only after this call.
            const std::optional<AmqpMessage> taken
                = reading.state() == State::Reading ? reading.messageOf() : std::nullopt;
            EXPECT_EQ(reading.state(), c.state) << what << ": " << reading.why().toStdString();
            if (c.state == State::Reading) {
                // An assertion, not an expectation, because the next lines dereference the
                // optional.
                ASSERT_TRUE(taken) << what;
                EXPECT_EQ(taken->body, QByteArray(c.body)) << what;
                EXPECT_EQ(taken->correlationId, kCorrelation) << what;
                EXPECT_EQ(taken->format, QStringLiteral("MQSTR   ")) << what;
            } else {
                EXPECT_TRUE(reading.why().startsWith(QLatin1String(c.body)))
                    << what << ": " << reading.why().toStdString();
                EXPECT_EQ(reading.toldLength(), c.told) << what;
            }
            // Refused shapes are compared too: taken is then empty, and Proton's reading of the
            // uncut bytes has to agree with that.
            EXPECT_TRUE(kbtest::sameReading(taken, protonsReading(c.message))) << what;
        }
    }
}

TEST(MessageArrival, TheCorrelationOfARefusedReplyIsKnownOnceItsPropertiesHaveCome)
{
    MessageArrival reading;
    // The body is an empty list, which is refused as soon as its type is seen; by then the
    // properties in front of it are complete.
    kbtest::readInFrames(reading, headerAndProperties() + section(0x77, 0x45, 0, 0, {}), {});
    ASSERT_EQ(reading.state(), State::Unreadable);
    EXPECT_EQ(reading.correlationId(), std::optional<QByteArray>(kCorrelation));

    MessageArrival early;
    // With the order turned round, the refusal comes at the first section and the properties
    // behind it are not read, although all the bytes are at hand.
    kbtest::readInFrames(early, section(0x77, 0x45, 0, 0, {}) + headerAndProperties(), {});
    ASSERT_EQ(early.state(), State::Unreadable);
    EXPECT_EQ(early.correlationId(), std::nullopt);
}

// A message of sections picked at random, each sometimes named by its full
// descriptor, sometimes cut short, a byte sometimes changed.
QByteArray randomMessage(QRandomGenerator& random, const QByteArray& properties)
{
    // The upper bound of bounded() is exclusive, hence the + 1: bytes(40) gives 0 to 40 bytes. The
    // array starts uninitialized and the loop sets each byte.
    const auto bytes = [&random](int most) {
        QByteArray out(random.bounded(most + 1), Qt::Uninitialized);
        for (char& c : out)
            c = char(random.bounded(256));
        return out;
    };
    QByteArray message;
    // Draws one to five pieces.
    for (int sections = random.bounded(1, 6); sections > 0; --sections) {
        QByteArray next;
        // Of the twelve equally likely draws, properties and data take two each and the other
        // kinds one, so that messages with a readable body and properties come up often enough. A
        // message may still hold several bodies or none.
        switch (random.bounded(12)) {
        case 0:
            next = section(0x70, 0x45, 0, 0, {});
            break;
        case 1:
        case 2:
            next = properties;
            break;
        case 3:
            next = section(0x74, 0xc1, 1, 1, QByteArray(1, '\0'));
            break;
        case 4:
        case 5: {
            const QByteArray content = bytes(40);
            // The same content comes with a one-byte or a four-byte size, so both widths of the
            // length are read.
            next = random.bounded(2) == 0 ? data(content)
                                          : section(0x75, 0xb0, 4, quint32(content.size()), content);
            break;
        }
        case 6: {
            const QByteArray content = bytes(40);
            // Either bytes or text; the random content of a text need not be valid UTF-8.
            next = section(0x77, random.bounded(2) == 0 ? 0xa0 : 0xa1, 1, quint32(content.size()), content);
            break;
        }
        case 7:
            next = section(0x77, 0xc0, 1, 3, "\x01\xa1\x00");
            break;
        case 8:
            next = section(0x77, 0x54, 0, 0, "\x07");
            break;
        case 9:
            next = section(0x76, 0x45, 0, 0, {});
            break;
        case 10:
            next = section(0x78, 0xc1, 1, 1, QByteArray(1, '\0'));
            break;
        default:
            // Up to six loose bytes, possibly none, which seldom form a section.
            next = bytes(6);
            break;
        }
        // The short descriptor 00 53 75 becomes 00 80, seven zero bytes and 75: the code byte that
        // mid(2) keeps is the last of the eight-byte number. Loose bytes are left alone unless
        // their second happens to be 0x53. For the properties piece only the first section is
        // renamed.
        if (random.bounded(4) == 0 && next.size() > 2 && next[1] == char(0x53))
            next = next.left(1) + char(0x80) + QByteArray(7, '\0') + next.mid(2);
        message += next;
    }
    // The cut may fall anywhere from 0 to the full size, so it can empty the message or leave it
    // whole.
    if (random.bounded(5) == 0)
        message.truncate(random.bounded(message.size() + 1));
    // The cut above may have left no byte to change, hence the check for an empty message.
    if (random.bounded(5) == 0 && !message.isEmpty())
        message[random.bounded(message.size())] = char(random.bounded(256));
    return message;
}

TEST(MessageArrival, MessagesOfRandomSectionsAreReadAsProtonReadsThem)
{
    // The seed makes a failing message come up again under the same number. Adding or removing a
    // draw in randomMessage() or in the loop below changes the messages after it.
    QRandomGenerator random(90);
    const QByteArray head = headerAndProperties();
    const QByteArray properties = head.mid(head.indexOf(QByteArray("\x00\x53\x73", 3)));
    int taken = 0;
    for (int i = 0; i < 600; ++i) {
        const QByteArray message = randomMessage(random, properties);
        std::vector<size_t> frames;
        // Zero to three frame lengths of 1 to 29 bytes, so that cuts often fall inside a section's
        // first bytes.
        for (int cut = random.bounded(4); cut > 0; --cut)
            frames.push_back(size_t(random.bounded(1, 30)));
        const std::optional<AmqpMessage> program = programsReading(message, frames);
        // The first disagreement ends the test and prints the message in hex, from which it can be
        // rebuilt without the generator.
        ASSERT_TRUE(kbtest::sameReading(program, protonsReading(message)))
            << "message " << i << ": " << message.toHex().toStdString() << ", the program "
            << (program ? "took it" : "refused it");
        taken += program ? 1 : 0;
    }
    // Both kinds came up often.
    EXPECT_GT(taken, 60);
    // The bounds are a tenth and nine tenths of the 600 messages. If a change to the generator
    // made nearly all of them refused, or nearly all taken, agreement with Proton would show
    // little about the other kind.
    EXPECT_LT(taken, 540);
}

} // namespace
