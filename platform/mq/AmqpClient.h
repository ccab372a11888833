#pragma once

// The AMQP 1.0 connection under one queue manager (QueueManager.h). Qpid
// Proton's event loop runs on a thread of its own; every call here blocks its
// caller until the loop has done the work, the server has answered, or the
// wait has run out, and gives a message-queue reason code (MqTypes.h).
// Proton's objects are touched only on the loop thread.

#include "platform/mq/MqTypes.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <proton/connection.hpp>
#include <proton/link.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/receiver.hpp>
#include <proton/sender.hpp>
#include <thread>

namespace proton {
class container;
class work_queue;
} // namespace proton

namespace kb::mq {

// The error condition the server closes a connection or link with when the
// queue manager or queue named does not exist.
inline constexpr const char* kNotFound = "amqp:not-found";
// The link property by which the server says it opened a queue: a link it
// refuses it opens without it and closes at once, with its reason.
inline constexpr const char* kQueueOpenProperty = "keelbook:queue-open";
// The source filter by which a receiver asks only for the messages whose
// correlation id is the filter's value.
inline constexpr const char* kCorrelationFilter = "keelbook:correlation-id";
// The connection property naming the queue manager the client asks for.
inline constexpr const char* kQueueManagerProperty = "keelbook:queue-manager";
// Message properties carrying the format and the reply-to queue manager.
inline constexpr const char* kFormatProperty = "mq-format";
inline constexpr const char* kReplyToQueueManagerProperty = "mq-reply-to-qmgr";

struct AmqpEndpoint {
    QString url; // "amqps://host:port" or "amqp://host:port"
    QString caFile; // certificates trusted for the server; empty: the system's store
    QString queueManager;
    QString containerId; // the channel's name
    int openTimeoutMs = 60000;
};

struct AmqpMessage {
    QByteArray body;
    QByteArray messageId;
    QByteArray correlationId;
    QString replyTo;
    QString replyToQueueManager;
    QString format;
};

class AmqpClient : private proton::messaging_handler {
public:
    AmqpClient();
    ~AmqpClient() override;
    AmqpClient(const AmqpClient&) = delete;
    AmqpClient& operator=(const AmqpClient&) = delete;

    // Opens the connection; 0, 2058 (no such queue manager) or 2059.
    int open(const AmqpEndpoint& endpoint);
    // Attaches a link to a queue: a sender to put to it, a receiver to hold
    // it open for reading. Its number goes to `link`. 0, 2085, 2009...
    int attach(const QString& address, bool sender, int& link);
    void detach(int link);
    // Puts a message through a sender link and waits for the server to take it.
    int send(int link, const AmqpMessage& message, int timeoutMs);
    // Takes the first message of a queue whose correlation id is `match` (any
    // message when `match` is empty), waiting up to `waitMs`. A message longer
    // than `capacity` is left on the queue: 2080 with its length in `total`.
    int receive(const QString& address, const QByteArray& match, size_t capacity, int waitMs,
        AmqpMessage& message, size_t& total);
    // Closes the connection and ends the loop.
    void close();
    // Ends every wait at once, now and later, with 2202; any thread may call it.
    void cancel();
    // Why the last call failed, in words for a log.
    QString why() const;

private:
    enum class State { Idle, Connecting, Open, Down };
    struct LinkStatus {
        bool open = false;
        int reason = -1; // -1 pending
    };
    struct GetState {
        bool active = false;
        int link = 0;
        size_t capacity = 0;
        int reason = -1; // -1 pending
        AmqpMessage message;
        size_t total = 0;
    };

    void on_container_start(proton::container& container) override;
    void on_connection_open(proton::connection& connection) override;
    void on_connection_error(proton::connection& connection) override;
    void on_transport_error(proton::transport& transport) override;
    void on_transport_close(proton::transport& transport) override;
    void on_sender_open(proton::sender& sender) override;
    void on_sender_error(proton::sender& sender) override;
    void on_sender_close(proton::sender& sender) override;
    void on_receiver_open(proton::receiver& receiver) override;
    void on_receiver_error(proton::receiver& receiver) override;
    void on_receiver_close(proton::receiver& receiver) override;
    // Errors of the session or others that no handler here takes: the
    // connection's own handlers have reported what matters.
    void on_error(const proton::error_condition& error) override;
    void on_tracker_accept(proton::tracker& tracker) override;
    void on_tracker_reject(proton::tracker& tracker) override;
    void on_tracker_release(proton::tracker& tracker) override;
    void on_message(proton::delivery& delivery, proton::message& message) override;

    // Runs work on the loop thread; false when the connection is down.
    bool post(std::function<void()> work);
    // Waits until `done` or the deadline; the reason the wait ended early
    // otherwise (2202 cancelled, the connection's reason when it is down) or
    // 0 when the deadline passed.
    int waitFor(std::unique_lock<std::mutex>& lock, int timeoutMs, const std::function<bool()>& done);
    // The reason a call on a connection that is not open fails with.
    int downReason() const;
    void connectionDown(int reasonBeforeOpen, const QString& why);
    void linkEnded(int link, int reason, const QString& why);
    // The server opened a link (with its queue-open property) or refused it.
    void linkOpened(const proton::link& link);
    void linkFailed(const proton::link& link);
    int linkOf(const proton::link& link) const;
    static bool queueOpened(const proton::link& link);
    void endLoop();

    AmqpEndpoint endpoint_;
    std::unique_ptr<proton::container> container_;
    std::thread loop_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Idle;
    int reason_ = 0;
    QString why_;
    bool cancelled_ = false;
    bool closing_ = false;
    proton::work_queue* queue_ = nullptr;
    std::map<int, LinkStatus> links_;
    int nextLink_ = 1;
    int putReason_ = -1;
    GetState get_;

    // Loop thread only.
    proton::connection connection_;
    std::map<int, proton::sender> senders_;
    std::map<int, proton::receiver> receivers_;
};

} // namespace kb::mq
