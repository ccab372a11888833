#pragma once

// The AMQP 1.0 connection under one queue manager (QueueManager.h), as any
// standard AMQP 1.0 server or broker speaks it. Qpid Proton's engine runs on
// a thread of its own (its proactor, driven through the C interface, so that
// each frame of a reply is seen as it arrives); every call here blocks its
// caller until that thread has done the work, the server has answered, or
// the wait has run out, and gives a message-queue reason code (MqTypes.h).
// Proton's objects are touched only on that thread.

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
#include <proton/condition.h>
#include <proton/event.h>
#include <proton/types.h>
#include <thread>
#include <vector>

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
// properties. A reply whose body is longer than the largest reply, as the
// first bytes of the message tell, or which grows past this while it
// arrives, is refused then.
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
    // Told, on the engine's thread, of what the caller does not see: a reply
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

class AmqpClient {
public:
    AmqpClient();
    ~AmqpClient();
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
    // for the next call: 2080 with its length in `total`. A message whose
    // body is longer than any reply (kMaxPeerReplyBytes), as its first bytes
    // tell, or which grows past kMaxReplyMessageBytes, is refused as it
    // arrives, never held whole: 2080 with its body's length in `total`,
    // and the link goes on to the next message.
    int receive(int link, const QByteArray& match, size_t capacity, int waitMs, AmqpMessage& message,
        size_t& total);
    // Closes the connection and ends the engine's thread.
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
    // A message arriving on a receiver link, read frame by frame as it comes:
    // its first bytes until they tell where the body begins and how long it
    // is, then the body (room made for it once), then what follows it.
    struct Arrival {
        pn_delivery_t* delivery = nullptr;
        QByteArray head;
        QByteArray body;
        QByteArray tail;
        bool told = false; // the head told the body's place and length
        bool plain = true; // the body may still be one text or binary section
        qsizetype sectionsEnd = 0; // where the body's section begins in the head
        size_t bodyLength = 0;
        size_t received = 0;
    };

    // The engine's thread: connects, then handles the engine's events until
    // the connection has ended or the loop is told to end.
    void run();
    // One event; false when the loop is to end.
    bool handle(pn_event_t* event);
    // Connects to the address `index` of the endpoint.
    void connectTo(int index);
    // Looks at an unfinished TLS handshake every quarter second; gives the
    // attempt up when it has not ended by its deadline.
    void lookAtHandshake();
    void connectionOpened(pn_connection_t* connection);
    void connectionClosed(pn_connection_t* connection);
    void transportClosed(pn_transport_t* transport);
    void linkOpened(pn_link_t* link);
    void linkClosed(pn_link_t* link);
    void delivered(pn_delivery_t* delivery);
    // A put's delivery the server has settled or answered.
    void putAnswered(pn_delivery_t* delivery);
    // A frame of a message on a receiver link.
    void arrived(pn_delivery_t* delivery);
    // Reads what has come of the arriving message into its parts.
    void readArrival(pn_link_t* link, Arrival& arrival);
    // Looks at the head once more bytes have come: where the body begins and
    // how long it is.
    static void tellHead(Arrival& arrival);
    // Refuses the arriving message of link `id` as larger than any reply.
    void refuseArrival(int id, pn_link_t* link, size_t length);
    // The whole message, once its last frame has come.
    static AmqpMessage messageOf(Arrival& arrival);
    // A message taken whole: to the waiting get, kept back, or dropped.
    void took(int id, pn_link_t* link, pn_delivery_t* delivery, const AmqpMessage& message);
    // A server that refuses a link by ending its session or connection (as
    // some brokers do) fails every link with its reason.
    void failLinks(pn_condition_t* error);
    void runJobs();

    // Runs work on the engine's thread; false when the connection is down.
    // Called with the lock held.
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
    int linkOf(pn_link_t* link) const;
    pn_session_t* session();
    void endLoop();
    // With the lock held: whether the message ends the waiting get (taken,
    // or kept back as too long), else it is to be dropped.
    bool offer(const AmqpMessage& message, size_t length);
    // Settles the held delivery (engine's thread).
    void settleHeld();
    // Gives a receiver link credit for one message.
    static void giveCredit(pn_link_t* receiver);
    void tell(const QString& text) const;

    AmqpEndpoint endpoint_;
    pn_proactor_t* proactor_ = nullptr;
    std::thread loop_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Idle;
    int reason_ = 0;
    QString why_;
    bool cancelled_ = false;
    bool closing_ = false;
    // The open connection, while work may be posted to it (it is not freed
    // before this is cleared).
    pn_connection_t* connection_ = nullptr;
    std::vector<std::function<void()>> jobs_;
    std::map<int, LinkStatus> links_;
    int nextLink_ = 1;
    int putReason_ = -1;
    GetState get_;
    std::optional<Held> held_;
    QString replyAddress_;

    // Engine's thread only.
    int attempt_ = 0;
    pn_connection_t* attempting_ = nullptr;
    bool handshaking_ = false;
    std::chrono::steady_clock::time_point handshakeDeadline_;
    pn_session_t* session_ = nullptr;
    std::map<int, pn_link_t*> senders_;
    std::map<int, pn_link_t*> receivers_;
    std::map<int, std::string> replyNodes_; // link -> the node address asked for
    std::map<int, Arrival> arrivals_;
    pn_delivery_t* pendingPut_ = nullptr;
    pn_delivery_t* heldDelivery_ = nullptr;
    quint64 nextTag_ = 0;
};

} // namespace kb::mq
