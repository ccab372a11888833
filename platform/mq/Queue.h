#pragma once

// A queue of the message-queue client classes: opened for output it is an
// AMQP sender link to the queue's address. Opened for input it is the
// connection's own reply node, named after the queue with a suffix no other
// connection uses and gone with the connection; every put of the connection
// names that node as its AMQP reply-to (the message's reply-to queue and
// queue manager travel as properties). A put waits until the server has taken
// the message; a get with a wait takes the first message that matches,
// dropping replies to earlier requests, and a message longer than the buffer
// is kept back for the next get (2080, with its length); one that is no
// reply is refused (2110, with the length it declares). Reason codes in
// MqTypes.h.

#include "platform/mq/MqTypes.h"

#include <QString>

namespace kb::mq {

class QueueManager;

class Queue {
public:
    Queue() = default;
    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    void setName(const QString& name) { name_ = name; }
    const QString& name() const { return name_; }
    void setConnectionReference(QueueManager* manager) { manager_ = manager; }
    void setQueueManagerName(const QString& name) { queueManagerName_ = name; }
    void setOpenOptions(int options) { openOptions_ = options; }

    bool open();
    bool close();
    bool put(Message& message);
    bool get(Message& message, const GetMessageOptions& options);

    int reasonCode() const { return reason_; }
    int completionCode() const { return reason_ == MQRC_NONE ? MQCC_OK : MQCC_FAILED; }

private:
    bool done(int reason);

    QString name_;
    QString queueManagerName_;
    QueueManager* manager_ = nullptr;
    int openOptions_ = 0;
    int outputLink_ = 0;
    int inputLink_ = 0;
    int reason_ = MQRC_NONE;
};

} // namespace kb::mq
