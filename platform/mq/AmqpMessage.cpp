// A reply read section by section as its frames arrive: the first bytes of
// each section (its descriptor, its value's type and length) tell where it
// ends, which part of the message it is and how long the body will be.

#include "platform/mq/AmqpMessage.h"

#include <QtEndian>
#include <algorithm>
#include <memory>
#include <proton/binary.hpp>
#include <proton/codec.h>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <proton/scalar.hpp>
#include <proton/value.hpp>
#include <stdexcept>

namespace kb::mq {

namespace {

// The sections of a message, by their descriptors.
constexpr quint64 kHeader = 0x70;
// The two numbers between kHeader and this one, 0x71 and 0x72 (the annotation sections), need no
// names: startSection() takes the whole range from kHeader to kApplicationProperties as envelope.
constexpr quint64 kProperties = 0x73;
constexpr quint64 kApplicationProperties = 0x74;
constexpr quint64 kData = 0x75;
constexpr quint64 kSequence = 0x76;
constexpr quint64 kValue = 0x77;
constexpr quint64 kFooter = 0x78;

// What the first bytes of a section tell: the bytes they need to tell more,
// or the section's descriptor and its value's type and length (the bytes
// that follow the first ones).
struct Lead {
    enum Kind { More, Bad, Done } kind = More;
    // Counted from the section's first byte, not from the bytes already held: room() takes off the
    // size of lead_.
    size_t needs = 0;
    quint64 code = 0;
    quint8 type = 0;
    size_t length = 0;
    QString why;
};

Lead more(size_t needs)
{
    Lead lead;
    lead.needs = needs;
    return lead;
}

Lead bad(const QString& why)
{
    Lead lead;
    lead.kind = Lead::Bad;
    lead.why = why;
    return lead;
}

// A section is a described value: a zero byte, its descriptor (a small or a
// full unsigned long), then its value, whose type byte says how long it is:
// fixed by the type, or told by a size of one or four bytes after it.
Lead readLead(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    const auto byte = [&bytes](qsizetype i) { return quint8(bytes[i]); };
    if (size >= 1 && byte(0) != 0x00)
        return bad(QStringLiteral("the reply holds a value that is not a section"));
    if (size < 2)
        return more(2);
    if (byte(1) != 0x53 && byte(1) != 0x80)
        return bad(QStringLiteral("the reply holds a section not named by its number"));
    // One descriptor byte after 0x53 puts the type at offset 3, eight after 0x80 put it at 10. The
    // lead is asked for in steps (2 bytes, then 4 or 11, then the size) so that no byte of the
    // value is read into it.
    const qsizetype typeAt = byte(1) == 0x53 ? 3 : 10;
    if (size < typeAt + 1)
        return more(size_t(typeAt) + 1);
    Lead lead;
    lead.code = byte(1) == 0x53 ? byte(2) : qFromBigEndian<quint64>(bytes.constData() + 2);
    lead.type = byte(typeAt);
    static constexpr size_t kFixed[] = {0, 1, 2, 4, 8, 16}; // types 0x4. to 0x9.
    const int category = lead.type >> 4;
    qsizetype width = 0; // of the size after the type
    // With 00 53 75 b0 00 00 01 00 the category is 0xb, which is odd, so the size is four bytes
    // wide and length is 256. With 00 53 75 a0 40 it is one byte wide and length is 64. A category
    // below 0x4 is refused, which also keeps the index into kFixed in range.
    if (category >= 0x4 && category <= 0x9)
        lead.length = kFixed[category - 0x4];
    else if (category >= 0xa)
        width = category % 2 == 0 ? 1 : 4;
    else
        return bad(QStringLiteral("the reply holds a section whose value is not one plain value"));
    if (size < typeAt + 1 + width)
        return more(size_t(typeAt + 1 + width));
    if (width == 1)
        lead.length = byte(typeAt + 1);
    else if (width == 4)
        lead.length = qFromBigEndian<quint32>(bytes.constData() + typeAt + 1);
    lead.kind = Lead::Done;
    return lead;
}

// Bytes, like text below, come in two encodings: a one-byte size (0xa.) or a four-byte size
// (0xb.). A symbol counts as neither.
bool isBytes(quint8 type)
{
    return type == 0xa0 || type == 0xb0;
}

bool isText(quint8 type)
{
    return type == 0xa1 || type == 0xb1;
}

// A value's type in words.
QString kindOf(quint8 type)
{
    // These cases have to come before the test by category, which would call 0x40, 0x45 and 0x56,
    // for example, numbers.
    switch (type) {
    case 0x45:
    case 0xc0:
    case 0xd0:
        return QStringLiteral("a list");
    case 0xc1:
    case 0xd1:
        return QStringLiteral("a map");
    case 0xe0:
    case 0xf0:
        return QStringLiteral("an array");
    case 0xa3:
    case 0xb3:
        return QStringLiteral("a symbol");
    case 0x40:
        return QStringLiteral("null");
    case 0x41:
    case 0x42:
    case 0x56:
        return QStringLiteral("a boolean");
    default:
        break;
    }
    const int category = type >> 4;
    if (category >= 0x4 && category <= 0x8)
        return QStringLiteral("a number");
    return QStringLiteral("a value of type 0x%1").arg(type, 2, 16, QLatin1Char('0'));
}

QByteArray fromBinary(const proton::binary& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Binary and text ids give their own bytes, so the two cannot be told apart afterwards. Other
// kinds give their printed form: the number 42 becomes the two characters "42".
QByteArray idBytes(const proton::message_id& id)
{
    if (id.empty())
        return {};
    if (id.type() == proton::BINARY)
        return fromBinary(proton::get<proton::binary>(id));
    if (id.type() == proton::STRING)
        return QByteArray::fromStdString(proton::get<std::string>(id));
    return QByteArray::fromStdString(proton::to_string(id));
}

// A property that is absent and one that is not a string both give a null QString, so a wrong type
// does not fail the message.
QString textProperty(const proton::message& message, const char* name)
{
    const proton::message::property_map& properties = message.properties();
    if (!properties.exists(name))
        return {};
    const proton::scalar property = properties.get(name);
    if (property.type() != proton::STRING)
        return {};
    return QString::fromStdString(proton::get<std::string>(property));
}

} // namespace

// room() grows this buffer and took() trims it, so part_ must not change between the two calls.
QByteArray& MessageArrival::target()
{
    switch (part_) {
    case Part::Envelope:
        return envelope_;
    case Part::Body:
        return body_;
    case Part::Lead:
        break;
    }
    return lead_;
}

// Gives space up to the end of the current lead or section at most, so a frame holding several
// sections takes several rounds of room() and took(): with 100 bytes pending and a new section
// due, size is 2. Gives null, and size 0, when nothing is pending or the message has been refused.
char* MessageArrival::room(size_t pending, size_t& size)
{
    size = 0;
    if (state_ != State::Reading || pending == 0)
        return nullptr;
    const size_t wanted = part_ == Part::Lead ? leadNeeds_ - size_t(lead_.size()) : left_;
    size = std::min(pending, wanted);
    QByteArray& into = target();
    at_ = into.size();
    into.resize(at_ + qsizetype(size));
    return into.data() + at_;
}

void MessageArrival::took(size_t read)
{
    // Cuts off the space that was not filled; left in, it would pass for bytes of the message.
    target().resize(at_ + qsizetype(read));
    received_ += read;
    if (read == 0 || state_ != State::Reading)
        return;
    if (part_ != Part::Lead) {
        left_ -= read;
        if (left_ == 0)
            sectionEnded();
        return;
    }
    // The lead is read again from its start each time it grows; until it is whole, only leadNeeds_
    // changes.
    const Lead lead = readLead(lead_);
    if (lead.kind == Lead::More) {
        leadNeeds_ = lead.needs;
        return;
    }
    if (lead.kind == Lead::Bad) {
        refuse(State::Unreadable, lead.why, declared_);
        return;
    }
    section_ = lead.code;
    // Reset before startSection(), which may end an empty section at once and leave the next lead
    // due.
    leadNeeds_ = 2;
    startSection(lead.type, lead.length);
}

void MessageArrival::startSection(quint8 type, size_t length)
{
    // received_ already counts this section's lead, so the sum is where the section will end: 40
    // bytes received and a length of 1000 give 1040. declared_ counts body sections only, and
    // grows before the checks so that a refusal tells a length with this section in it.
    declaredTotal_ = received_ + length;
    if (section_ == kData || section_ == kValue || section_ == kSequence)
        declared_ += length;
    if (section_ == kData) {
        if (!isBytes(type))
            return refuse(State::Unreadable,
                QStringLiteral("a data section holds %1, not bytes").arg(kindOf(type)), declared_);
        // Data sections may follow one another and are joined in body_; a value must be the only
        // body section, whichever comes first.
        if (bodyKind_ == BodyKind::Value)
            return refuse(State::Unreadable, QStringLiteral("the body is both a value and data"), declared_);
        bodyKind_ = BodyKind::Data;
        part_ = Part::Body;
    } else if (section_ == kValue) {
        if (bodyKind_ != BodyKind::None)
            return refuse(State::Unreadable,
                QStringLiteral("the body is more than one value, or a value and data"), declared_);
        if (!isBytes(type) && !isText(type))
            return refuse(State::Unreadable,
                QStringLiteral("the body is %1, not bytes or text").arg(kindOf(type)), declared_);
        bodyKind_ = BodyKind::Value;
        part_ = Part::Body;
    } else if (section_ == kSequence) {
        return refuse(
            State::Unreadable, QStringLiteral("the body is a sequence, not bytes or text"), declared_);
    } else if ((section_ >= kHeader && section_ <= kApplicationProperties) || section_ == kFooter) {
        // The envelope keeps the lead as well, because headers() decodes whole sections. Of a body
        // section only the value's bytes are kept.
        envelope_ += lead_;
        part_ = Part::Envelope;
    } else {
        return refuse(State::Unreadable,
            QStringLiteral("the reply holds a section no message has (0x%1)").arg(section_, 0, 16),
            declared_);
    }
    lead_.clear();
    // Both limits are tested on declared lengths, before any room is reserved: a size field
    // claiming 4 GB is refused without that memory being set aside.
    if (declared_ > kMaxPeerReplyBytes)
        return refuse(State::TooLarge, QStringLiteral("the body is larger than any reply"), declared_);
    if (declaredTotal_ > kMaxReplyMessageBytes)
        return refuse(State::TooLarge,
            QStringLiteral("the reply's other sections are larger than any reply has"), declaredTotal_);
    // The body's room, made once for each section, as long as it declares.
    if (part_ == Part::Body)
        body_.reserve(body_.size() + qsizetype(length));
    // An empty value brings no bytes for took() to count down, so its section has to be ended
    // here.
    left_ = length;
    if (left_ == 0)
        sectionEnded();
}

void MessageArrival::sectionEnded()
{
    if (part_ == Part::Envelope) {
        // Offsets into envelope_, in rising order: a header of 10 bytes and properties of 50 give
        // 10 and 60.
        sectionEnds_.push_back(envelope_.size());
        properties_ = properties_ || section_ == kProperties;
    }
    part_ = Part::Lead;
}

void MessageArrival::refuse(State state, const QString& why, size_t told)
{
    // A refusal is final, as room() gives no more space and messageOf() no message. envelope_ and
    // sectionEnds_ stay, so correlationId() can still tell which request a refused reply answers.
    state_ = state;
    why_ = why;
    told_ = told;
    // Nothing more is read: what is held goes.
    lead_ = QByteArray();
    body_ = QByteArray();
}

std::optional<AmqpMessage> MessageArrival::messageOf()
{
    if (state_ != State::Reading)
        return std::nullopt;
    // Only an empty lead means that the reply stopped exactly between two sections.
    if (part_ != Part::Lead || !lead_.isEmpty()) {
        refuse(State::Unreadable,
            part_ == Part::Lead ? QStringLiteral("the reply ends inside the first bytes of a section")
                                : QStringLiteral("the reply ends %1 bytes short of its last section's end")
                                      .arg(qulonglong(left_)),
            declared_);
        return std::nullopt;
    }
    if (bodyKind_ == BodyKind::None) {
        refuse(State::Unreadable, QStringLiteral("the reply has no body"), 0);
        return std::nullopt;
    }
    try {
        AmqpMessage message = headers(envelope_.size());
        // The body is moved out, not copied, so a message can be taken from here only once.
        message.body = std::move(body_);
        return message;
    } catch (const std::exception& e) {
        refuse(State::Unreadable,
            QStringLiteral("the reply's sections cannot be read: %1").arg(QString::fromLocal8Bit(e.what())),
            declared_);
        return std::nullopt;
    }
}

// Can be asked while the body is still arriving. No value means the properties have not fully come
// or cannot be read; an empty array means they hold no correlation id. sectionEnds_ has an entry
// here, since sectionEnded() adds one before it sets properties_.
std::optional<QByteArray> MessageArrival::correlationId() const
{
    if (!properties_)
        return std::nullopt;
    try {
        return headers(sectionEnds_.back()).correlationId;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

AmqpMessage MessageArrival::headers(qsizetype end) const
{
    // Each section decodes whole to where its first bytes said it ends.
    const std::unique_ptr<pn_data_t, void (*)(pn_data_t*)> data(pn_data(0), pn_data_free);
    qsizetype at = 0;
    for (const qsizetype sectionEnd : sectionEnds_) {
        if (sectionEnd > end)
            break;
        pn_data_clear(data.get());
        // The decoder returns the bytes it used, or a negative error. Anything but the whole
        // section means its contents disagree with its declared length; both callers catch the
        // exception.
        if (pn_data_decode(data.get(), envelope_.constData() + at, size_t(sectionEnd - at))
            != sectionEnd - at)
            throw std::runtime_error("a section is not the value its first bytes declare");
        at = sectionEnd;
    }
    AmqpMessage message;
    // A reply made of body sections alone is valid and leaves these fields empty.
    if (at == 0)
        return message;
    proton::message decoded;
    // Proton gets the finished envelope sections without the body, so a long body is not copied or
    // decoded here.
    decoded.decode(std::vector<char>(envelope_.begin(), envelope_.begin() + at));
    message.messageId = idBytes(decoded.id());
    message.correlationId = idBytes(decoded.correlation_id());
    message.replyTo = QString::fromStdString(decoded.reply_to());
    message.format = textProperty(decoded, kFormatProperty);
    message.replyToQueueManager = textProperty(decoded, kReplyToQueueManagerProperty);
    return message;
}

} // namespace kb::mq
