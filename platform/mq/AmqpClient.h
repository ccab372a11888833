#pragma once

// The AMQP 1.0 connection under one queue manager (QueueManager.h), as any
// standard AMQP 1.0 server or broker speaks it. Qpid Proton's engine runs on
// a thread of its own (its proactor, driven through the C interface, so that
// each frame of a reply is seen as it arrives); every call here blocks its
// caller until that thread has done the work, the server has answered, or
// the wait has run out, and gives a message-queue reason code (MqTypes.h).
// Proton's objects are touched only on that thread.

#include "platform/mq/AmqpMessage.h"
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

class AmqpClient {
public:
    AmqpClient();
    ~AmqpClient();
    AmqpClient(const AmqpClient&) = delete;
    AmqpClient& operator=(const AmqpClient&) = delete;

    // Opens the connection; 0, 2058 (no such queue manager) or 2059.
    int open(const AmqpEndpoint& endpoint);
    // Attaches a sender link to put to a queue. Its number goes to `link`.
    // 0, 2085, 2009... A link the server detaches or closes, or whose
    // session it ends, fails the call waiting on it at once, with 2009 and
    // the server's words; the link is then let go, and the next attach is a
    // new link, on a new session when the server ended the last.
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
    // body is longer than any reply (kMaxPeerReplyBytes), or which declares
    // more than kMaxReplyMessageBytes, is refused as it arrives, never held
    // whole: 2080 with the length it declares in `total`. One that cannot be
    // read as a reply (AmqpMessage.h) is refused too: 2110, with its body's
    // declared length in `total` and why() saying why. The link goes on to
    // the next message.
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
        quint64 token = 0; // the delivery of the message taken
        size_t total = 0;
    };
    // A message delivered and not yet settled: one a get has given up on, or
    // one too long for the buffer; the next get of its link looks at it
    // first.
    struct Held {
        AmqpMessage message;
        quint64 token = 0;
    };
    // A message arriving on a receiver link, read frame by frame as it comes.
    struct Arriving {
        pn_delivery_t* delivery = nullptr;
        MessageArrival reading;
    };
    // A delivery taken and not yet settled, known by its token.
    struct Kept {
        int link = 0;
        pn_delivery_t* delivery = nullptr;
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
    // The server detached the link, or closed it (`closed`).
    void linkClosed(pn_link_t* link, bool closed);
    void sessionEnded(pn_session_t* session);
    void delivered(pn_delivery_t* delivery);
    // A put's delivery the server has settled or answered.
    void putAnswered(pn_delivery_t* delivery);
    // A frame of a message on a receiver link.
    void arrived(pn_delivery_t* delivery);
    // Reads what has come of the arriving message into its parts.
    void readArrival(pn_delivery_t* delivery, MessageArrival& reading);
    // Refuses the arriving message of link `id`: larger than any reply, or
    // not one that can be read.
    void refuseArrival(int id, pn_link_t* link);
    // A message taken whole: to the waiting get, kept back, or dropped.
    void took(int id, pn_link_t* link, pn_delivery_t* delivery, const AmqpMessage& message);
    // A server that ends a session or the connection fails every link, one
    // not yet open with `refused` (a broker may refuse a link so), and lets
    // them go.
    void failLinks(int refused, const QString& why);
    // Forgets a link the server has ended, and what arrived on it.
    void forgetLink(int link);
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
    // The server ended a link: a call waiting on it fails, with 2009 when
    // it was open, else with `refused`.
    void linkEnded(int link, int refused, const QString& why);
    int attachLink(const QString& address, bool sender, int& link);
    int linkOf(pn_link_t* link) const;
    pn_session_t* session();
    void endLoop();
    // With the lock held: whether the message (its delivery's token) ends
    // the waiting get, taken or kept back as too long, else it is to be
    // dropped.
    bool offer(const AmqpMessage& message, quint64 token);
    // Accepts and settles the delivery of a token (engine's thread), unless
    // its link has gone since.
    void settle(quint64 token);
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
    int putLink_ = 0; // the link of the put waited for
    int putReason_ = -1;
    GetState get_;
    std::map<int, Held> held_; // by link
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
    std::map<int, Arriving> arrivals_;
    pn_delivery_t* pendingPut_ = nullptr;
    std::map<quint64, Kept> kept_;
    quint64 nextTag_ = 0;
    quint64 nextToken_ = 0;
};

} // namespace kb::mq
