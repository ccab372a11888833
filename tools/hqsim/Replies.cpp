/*
 * Wraps the answers of Exchange in AMQP messages, with options that hold replies back, delay them
 * or change their body type. The exchange handles the request first, so the session can change
 * even when no reply follows. Delay, padding and sections are only recorded in the Reply; padOut
 * turns the counted padding into real blanks.
 */
#include "tools/hqsim/Replies.h"

#include "platform/mq/AmqpClient.h"
#include "platform/mq/MqTypes.h"

#include <QRandomGenerator>
#include <cstdio>
#include <list>
#include <proton/binary.hpp>
#include <proton/codec/list.hpp>
#include <proton/message_id.hpp>

namespace hqsim {

namespace {

// A body that is neither binary nor a string gives an empty request, which the exchange still gets
// to answer.
QByteArray bodyOf(const proton::message& message)
{
    const proton::value& body = message.body();
    if (body.type() == proton::BINARY) {
        const proton::binary b = proton::get<proton::binary>(body);
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }
    if (body.type() == proton::STRING)
        return QByteArray::fromStdString(proton::get<std::string>(body));
    return {};
}

proton::binary newId()
{
    std::string id(24, '\0');
    for (char& c : id)
        c = char(QRandomGenerator::global()->bounded(256));
    return proton::binary(id);
}

} // namespace

void say(const QString& line)
{
    std::printf("hqsim: %s\n", qPrintable(line));
    // Without the flush, lines could sit in the buffer when the output goes to a pipe or file.
    std::fflush(stdout);
}

Replies::Replies(const Exchange& exchange, ReplyOptions options)
    : exchange_(exchange)
    , options_(options)
    , lateLeft_(options.lateCount)
{
}

std::optional<Reply> Replies::answer(const proton::message& request, Session& session)
{
    const Answer answer = exchange_.answer(bodyOf(request), session);
    say(answer.note);
    if (options_.silent && !answer.verification)
        return std::nullopt;
    Reply reply;
    reply.message.id(newId());
    reply.message.correlation_id(request.id());
    reply.message.body(proton::binary(answer.reply.begin(), answer.reply.end()));
    reply.padding = size_t(answer.padding);
    if (options_.body == QLatin1String("list"))
        reply.message.body(
            proton::value(std::list<proton::value> {proton::value(answer.reply.toStdString())}));
    else if (options_.body == QLatin1String("int"))
        reply.message.body(int32_t(answer.reply.size()));
    reply.inSections = options_.body == QLatin1String("sections");
    reply.message.content_type("text/plain");
    reply.message.properties().put(kb::mq::kFormatProperty, kb::mq::MQFMT_STRING.toStdString());
    // The verification test comes first, so those replies are neither delayed nor counted by
    // lateNow.
    if (!answer.verification && lateNow())
        reply.delayMs = options_.lateMs;
    return reply;
}

// Needs a binary body, as proton::get throws on another type. Padding ends at 0, so a second call
// adds nothing.
void padOut(Reply& reply)
{
    if (reply.padding == 0)
        return;
    proton::binary body = proton::get<proton::binary>(reply.message.body());
    body.resize(body.size() + reply.padding, ' ');
    reply.message.body(body);
    reply.padding = 0;
}

// A count of 2 delays two replies and then none; a negative count is never used up, so the delay
// goes on.
bool Replies::lateNow()
{
    if (options_.lateMs <= 0 || lateLeft_ == 0)
        return false;
    if (lateLeft_ > 0)
        --lateLeft_;
    return true;
}

} // namespace hqsim
