#pragma once

// The AMQP 1.0 connection under one queue manager (QueueManager.h), as any
// standard AMQP 1.0 server or broker speaks it. Qpid Proton's event loop runs
// on a thread of its own; every call here blocks its caller until the loop
// has done the work, the server has answered, or the wait has run out, and
// gives a message-queue reason code (MqTypes.h). Proton's objects are touched
// only on the loop thread.

#include "platform/PeerLimits.h"
#include "platform/mq/MqTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <proton/connection.hpp>
#include <proton/link.hpp>
#include <proton/delivery.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/receiver.hpp>
#include <proton/sender.hpp>
#include <thread>

namespace proton {
class container;
class work_queue;
} // namespace proton

namespace kb::mq {

// The error condition the server closes a connection, session or link with
// when the queue manager or queue named does not exist.
inline constexpr const char* kNotFound = "amqp:not-found";
// The connection property naming the queue manager the client asks for; a
// server may check it, a broker ignores it.
inline constexpr const char* kQueueManagerProperty = "keelbook:queue-manager";
// Message properties carrying the format and the configured reply-to queue
// manager and queue (the AMQP reply-to names the connection's reply node).
inline constexpr const char* kFormatProperty = "mq-format";
inline constexpr const char* kReplyToQueueManagerProperty = "mq-reply-to-qmgr";
inline constexpr const char* kReplyToQueueProperty = "mq-reply-to-q";

// The largest message a receiver link takes, announced as its
// max-message-size when it attaches: the largest reply body the system
// takes from a peer (PeerLimits.h) and room for the message's header and
// properties. One that grows past it while it arrives is refused then.
inline constexpr size_t kReplyEnvelopeBytes = 64 * 1024;
inline constexpr size_t kMaxReplyMessageBytes = kMaxPeerReplyBytes + kReplyEnvelopeBytes;

struct AmqpEndpoint {
    // "amqps://address:port" or "amqp://address:port", each address one the
    // caller has checked, tried in turn until one takes the connection.
    QStringList urls;
    // The server's name: what its certificate must name, and the host of
    // the open frame.
    QString hostName;
    QString caFile; // certificates trusted for the server; empty: the system's store
    QString queueManager;
    QString containerId; // the channel's name
    int openTimeoutMs = 60000;
    // How long the TLS handshake may take: a server that cuts it without a
    // word is not waited for until the open times out.
    int handshakeTimeoutMs = 5000;
    // SASL PLAIN with these when a user is given, else ANONYMOUS.
    QString user;
    QString password;
    // Told, on the loop thread, of what the caller does not see: a reply
    // that was dropped because it answers another request.
    std::function<void(const QString&)> notice;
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
    // Attaches a sender link to put to a queue. Its number goes to `link`.
    // 0, 2085, 2009...
    int attach(const QString& address, int& link);
    // Attaches the receiver of this connection's own reply node: the queue
    // `base` followed by a suffix no other connection uses, which the server
    // makes for this link and drops when it ends. Its number goes to `link`;
    // replyAddress() names the node from then on.
    int attachReplyNode(const QString& base, int& link);
    void detach(int link);
    // The address of the connection's reply node; empty before one is attached.
    QString replyAddress() const;
    // Puts a message through a sender link and waits for the server to take it.
    int send(int link, const AmqpMessage& message, int timeoutMs);
    // Takes the next message of a receiver link whose correlation id is
    // `match` (any message when `match` is empty), waiting up to `waitMs`.
    // A message that answers another request is settled and dropped (told to
    // the endpoint's notice). A message longer than `capacity` is kept back
    // for the next call: 2080 with its length in `total`. A message larger
    // than any reply (kMaxReplyMessageBytes) is refused while it arrives,
    // never held whole: 2080 with its body's length in `total`, and the
    // link goes on to the next message.
    int receive(int link, const QByteArray& match, size_t capacity, int waitMs, AmqpMessage& message,
        size_t& total);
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
        QByteArray match;
        size_t capacity = 0;
        int reason = -1; // -1 pending
        AmqpMessage message;
        size_t total = 0;
    };
    // A message delivered and not yet settled: one a get has given up on, or
    // one too long for the buffer; the next get looks at it first.
    struct Held {
        int link = 0;
        AmqpMessage message;
    };

    void on_container_start(proton::container& container) override;
    // Connects to the address `index` of the endpoint (loop thread).
    void connectTo(proton::container& container, int index);
    // Ends attempt `index` when its TLS handshake has not ended by `deadline`.
    void watchHandshake(proton::container& container, int index, std::chrono::steady_clock::time_point deadline);
    void on_connection_open(proton::connection& connection) override;
    void on_connection_error(proton::connection& connection) override;
    void on_transport_error(proton::transport& transport) override;
    void on_transport_close(proton::transport& transport) override;
    // Whether the transport is the current attempt's (one of an address
    // given up on is not).
    bool current(proton::transport& transport) const;
    void on_sender_open(proton::sender& sender) override;
    void on_sender_error(proton::sender& sender) override;
    void on_sender_close(proton::sender& sender) override;
    void on_receiver_open(proton::receiver& receiver) override;
    void on_receiver_error(proton::receiver& receiver) override;
    void on_receiver_close(proton::receiver& receiver) override;
    // A server that refuses a link by ending its session or connection (as
    // some brokers do) fails every link with its reason.
    void on_session_error(proton::session& session) override;
    void failLinks(const proton::error_condition& error);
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
    int attachLink(const QString& address, bool sender, int& link);
    // The server answered a link's attach: it is open when the answer names
    // the node; a refusal names none and is followed by the detach.
    void linkOpened(const proton::link& link, const std::string& address);
    void linkFailed(const proton::link& link);
    int linkOf(const proton::link& link) const;
    void endLoop();
    // With the lock held: whether the message ends the waiting get (taken,
    // or kept back as too long), else it is to be dropped.
    bool offer(const AmqpMessage& message, size_t length);
    // Settles the held delivery (loop thread).
    void settleHeld();
    // Looks at the deliveries arriving on the receiver links every few
    // milliseconds while one may come, and refuses one that has grown past
    // kMaxReplyMessageBytes (loop thread).
    void watchArrivals();
    // Gives a receiver link credit for one message and watches its arrival.
    void giveCredit(proton::receiver& receiver);
    void refuseOversized(int link, proton::receiver& receiver);
    void tell(const QString& text) const;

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
    std::optional<Held> held_;
    QString replyAddress_;

    // Loop thread only.
    int attempt_ = 0;
    proton::connection attempting_;
    proton::connection connection_;
    std::map<int, proton::sender> senders_;
    std::map<int, proton::receiver> receivers_;
    std::map<int, std::string> replyNodes_; // link -> the node address asked for
    proton::delivery heldDelivery_;
    bool watching_ = false;
};

} // namespace kb::mq
