/*
 * Maps queue calls onto the links of the manager's AMQP client and copies fields between Message
 * and AmqpMessage. open() attaches the links its options ask for; put() needs the output link and
 * get() the input link, and a link number of zero means not attached. These three end in done(),
 * which stores the reason here and in the manager. The destructor goes through the manager
 * pointer, so a manager set here has to outlive the queue.
 */
#include "platform/mq/Queue.h"

#include "platform/mq/AmqpClient.h"
#include "platform/mq/QueueManager.h"

#include <QRandomGenerator>
#include <algorithm>

namespace kb::mq {

namespace {

// A new message identifier: 24 random bytes, as long as the client classes'.
QByteArray newMessageId()
{
    QByteArray id(24, Qt::Uninitialized);
    // Filled as six 32-bit words; a length that is no multiple of four would leave its last bytes
    // unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(id.data()), id.size() / 4);
    return id;
}

} // namespace

Queue::~Queue()
{
    close();
}

bool Queue::done(int reason)
{
    reason_ = reason;
    if (manager_ != nullptr)
        manager_->result(reason);
    return reason == MQRC_NONE;
}

bool Queue::open()
{
    if (manager_ == nullptr || manager_->client() == nullptr)
        return done(MQRC_HCONN_ERROR);
    if (!queueManagerName_.isEmpty() && queueManagerName_ != manager_->name())
        return done(MQRC_Q_MGR_NAME_ERROR);
    AmqpClient& client = *manager_->client();
    // A link already attached is kept, so a repeated open() only adds what is missing.
    if ((openOptions_ & MQOO_OUTPUT) != 0 && outputLink_ == 0) {
        const int reason = client.attach(name_, outputLink_);
        if (reason != MQRC_NONE) {
            outputLink_ = 0;
            return done(reason);
        }
    }
    if ((openOptions_ & MQOO_INPUT_SHARED) != 0 && inputLink_ == 0) {
        const int reason = client.attachReplyNode(name_, inputLink_);
        if (reason != MQRC_NONE) {
            inputLink_ = 0;
            return done(reason);
        }
    }
    return done(MQRC_NONE);
}

bool Queue::close()
{
    if (manager_ != nullptr && manager_->client() != nullptr) {
        if (outputLink_ != 0)
            manager_->client()->detach(outputLink_);
        if (inputLink_ != 0)
            manager_->client()->detach(inputLink_);
    }
    outputLink_ = 0;
    inputLink_ = 0;
    reason_ = MQRC_NONE;
    return true;
}

bool Queue::put(Message& message)
{
    if (outputLink_ == 0 || manager_ == nullptr || manager_->client() == nullptr)
        return done(MQRC_NOT_OPEN_FOR_OUTPUT);
    // The identifier is written into the caller's message, not just into the outgoing copy, so
    // that a later get() can match the reply by it.
    if (message.messageId.isEmpty())
        message.messageId = newMessageId();
    AmqpMessage out;
    out.body = message.data();
    out.messageId = message.messageId;
    out.correlationId = message.correlationId;
    out.format = message.format;
    out.replyTo = message.replyToQueueName;
    out.replyToQueueManager = message.replyToQueueManagerName;
    return done(manager_->client()->send(outputLink_, out, manager_->answerTimeout()));
}

bool Queue::get(Message& message, const GetMessageOptions& options)
{
    message.setLengths(0, 0);
    if (inputLink_ == 0 || manager_ == nullptr || manager_->client() == nullptr)
        return done(MQRC_NOT_OPEN_FOR_INPUT);
    const QByteArray match = (options.matchOptions & MQMO_MATCH_MSG_ID) != 0 ? message.messageId : QByteArray();
    const int wait = (options.options & MQGMO_WAIT) != 0 ? options.waitInterval : 0;
    AmqpMessage in;
    size_t total = 0;
    const int reason = manager_->client()->receive(inputLink_, match, message.bufferSize(), wait, in, total);
    // No data is copied in these two cases, but the caller learns the length, for instance to
    // bring a larger buffer.
    if (reason == MQRC_TRUNCATED_MSG_FAILED || reason == MQRC_FORMAT_ERROR)
        message.setLengths(0, total);
    if (reason != MQRC_NONE)
        return done(reason);
    // Read through constant iterators: the body is shared with the copy the
    // connection kept, and a writable one would copy it whole first.
    std::copy(in.body.cbegin(), in.body.cend(), message.buffer());
    message.setLengths(size_t(in.body.size()), size_t(in.body.size()));
    // The caller finds the request's identifier in messageId again; a message without a
    // correlation id shows its own instead.
    message.messageId = in.correlationId.isEmpty() ? in.messageId : in.correlationId;
    message.correlationId.clear();
    message.format = in.format;
    message.replyToQueueName = in.replyTo;
    message.replyToQueueManagerName = in.replyToQueueManager;
    return done(MQRC_NONE);
}

} // namespace kb::mq
