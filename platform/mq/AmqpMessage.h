#pragma once

// One AMQP 1.0 message as the connection (AmqpClient.h) carries it, and the
// reading of a reply as it arrives, frame by frame. Each section of the
// reply is known by its first bytes: the body's room is made once, for the
// length the body declares; a reply whose body declares more than any reply
// holds is refused at the frame that says so; and one that is no reply (a
// body of another kind than bytes or text, no body, a section cut short) is
// refused as unreadable, never taken as an empty or a shorter reply.

#include "platform/PeerLimits.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace kb::mq {

// The largest message a receiver link takes, announced as its
// max-message-size when it attaches: the largest reply body the system
// takes from a peer (PeerLimits.h) and room for the message's other
// sections. A reply that declares more is refused as it arrives.
inline constexpr size_t kReplyEnvelopeBytes = 64 * 1024;
inline constexpr size_t kMaxReplyMessageBytes = kMaxPeerReplyBytes + kReplyEnvelopeBytes;

// Message properties carrying the format and the configured reply-to queue
// manager and queue (the AMQP reply-to names the connection's reply node).
inline constexpr const char* kFormatProperty = "mq-format";
inline constexpr const char* kReplyToQueueManagerProperty = "mq-reply-to-qmgr";
inline constexpr const char* kReplyToQueueProperty = "mq-reply-to-q";

struct AmqpMessage {
    QByteArray body;
    QByteArray messageId;
    QByteArray correlationId;
    QString replyTo;
    QString replyToQueueManager;
    QString format;
};

// A reply arriving on a receiver link. The link's bytes are read into the
// room this gives, as many as it asks for at a time; once the delivery has
// come whole, messageOf() reads the message. The body is the reply's data
// sections joined, or its one amqp-value section of bytes or text; every
// other section, in whatever order it comes, is kept whole and read with
// Proton's codec for the message's properties.
class MessageArrival {
public:
    enum class State { Reading, TooLarge, Unreadable };

    // Where the next of the `pending` bytes the link holds go, and how many
    // of them (`size`); null once the message is refused.
    char* room(size_t pending, size_t& size);
    // `read` of the bytes asked for by room() have come.
    void took(size_t read);
    // The message, once its delivery has come whole; none when it cannot be
    // read (state() then says Unreadable and why() why).
    std::optional<AmqpMessage> messageOf();

    State state() const { return state_; }
    // Why the message was refused, in words for a log.
    const QString& why() const { return why_; }
    // The length a refusal tells: what the message declares, its body's
    // length (its whole length when other sections pass the limit).
    size_t toldLength() const { return told_; }
    // The correlation id of its properties, once they have come whole.
    std::optional<QByteArray> correlationId() const;

private:
    enum class Part { Lead, Envelope, Body };
    enum class BodyKind { None, Data, Value };

    // Where the bytes of the part being read go.
    QByteArray& target();
    void startSection(quint8 type, size_t length);
    void sectionEnded();
    void refuse(State state, const QString& why, size_t told);
    // The whole sections but the body's, decoded; throws when they cannot be.
    AmqpMessage headers(qsizetype end) const;

    State state_ = State::Reading;
    QString why_;
    Part part_ = Part::Lead;
    BodyKind bodyKind_ = BodyKind::None;
    QByteArray lead_; // the first bytes of the section being read
    QByteArray envelope_; // every section but the body's, as it came
    std::vector<qsizetype> sectionEnds_; // where each whole one ends in envelope_
    bool properties_ = false; // a properties section has come whole
    QByteArray body_;
    quint64 section_ = 0; // the descriptor of the section being read
    size_t left_ = 0; // bytes of the section's value still to come
    size_t declared_ = 0; // the body's bytes the sections so far declare
    size_t declaredTotal_ = 0; // the message's bytes up to the end of this section
    size_t received_ = 0;
    size_t told_ = 0;
    size_t leadNeeds_ = 2; // the bytes of the lead it takes to tell more
    qsizetype at_ = 0; // where room() asked the bytes to go
};

} // namespace kb::mq
