#pragma once

// The headquarters queue manager of the simulator: a standard AMQP 1.0
// server on its own thread (Qpid Proton). A connection may name the queue
// manager in a property (another name is refused as not found); the client
// puts its requests on the put queue, each with its reply-to node, and reads
// the replies through a receiver link from a reply queue, from a node of its
// own (a dynamic node, or a reply queue's name with a suffix) that goes with
// its link. Each reply carries the request's message id as its
// correlation id. A message a client releases goes back to the head of its
// node. Requests on a refused connection get no answer. A padded reply is
// sent a piece at a time, its blanks made as the connection takes them, and
// given up (aborted) once the client has settled it; a reply to be sent in
// sections goes as data sections of a few bytes each. Whatever a client
// does, the server outlives it.

#include "tools/hqsim/Replies.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <proton/connection.hpp>
#include <proton/listen_handler.hpp>
#include <proton/listener.hpp>
#include <proton/message.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/sender.hpp>
#include <proton/source.hpp>
#include <proton/types.h>
#include <thread>
#include <vector>

namespace proton {
class container;
class work_queue;
} // namespace proton

namespace hqsim {

struct ServerOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QString certificateFile; // PEM certificate chain of the server
    QString keyFile; // its private key
    bool plain = false; // plain AMQP without TLS
    QString queueManager;
    QString putQueue;
    QStringList replyQueues;
    bool refuse = false; // refuse every connection
    ReplyOptions replies;
};

class AmqpServer : private proton::messaging_handler, private proton::listen_handler {
public:
    AmqpServer(const Exchange& exchange, ServerOptions options);
    ~AmqpServer() override;

    // Starts listening; the port, or -1 with the reason in `error`.
    int start(QString& error);
    void stop();

private:
    // A reply on its way, shared rather than copied: a copy of a Proton
    // message encodes and decodes it whole.
    using Queued = std::shared_ptr<const Reply>;

    struct Subscriber {
        proton::sender sender;
        proton::connection connection;
        proton::work_queue* queue = nullptr;
        std::string node;
        bool inFlight = false;
        Queued flying;
        // The padded reply being sent, and its blanks still to make.
        pn_delivery_t* streaming = nullptr;
        size_t blanksLeft = 0;
    };

    void on_open(proton::listener& listener) override;
    void on_error(proton::listener& listener, const std::string& what) override;
    proton::connection_options on_accept(proton::listener& listener) override;

    void on_connection_open(proton::connection& connection) override;
    // A client's failure (a refused certificate, a dropped connection) is
    // that client's; the server goes on.
    void on_error(const proton::error_condition& error) override;
    void on_transport_close(proton::transport& transport) override;
    void on_receiver_open(proton::receiver& receiver) override;
    void on_sender_open(proton::sender& sender) override;
    void on_sender_close(proton::sender& sender) override;
    void on_sendable(proton::sender& sender) override;
    void on_message(proton::delivery& delivery, proton::message& message) override;
    void on_tracker_accept(proton::tracker& tracker) override;
    void on_tracker_release(proton::tracker& tracker) override;
    void on_tracker_reject(proton::tracker& tracker) override;

    bool configuredNode(const std::string& address) const;
    // The node a receiver asks to read: empty when there is none.
    std::string nodeAsked(const proton::source& source);
    void dropSubscriber(int id);
    void enqueue(const std::string& node, const Queued& message);
    void deliverTo(int subscriber);
    // A delivery of the subscriber's link for a reply sent byte by byte.
    pn_delivery_t* newDelivery(int subscriber);
    // Sends a reply's bytes as they stand.
    void sendRaw(int subscriber, const std::vector<char>& bytes);
    // Sends the subscriber's padded reply: its text now, its blanks by pump().
    void startStream(int subscriber);
    // Gives the padded reply's delivery more blanks while the connection has
    // taken what it had, until they are all given.
    void pump(int subscriber);
    int subscriberOf(const proton::sender& sender) const;
    void settled(const proton::tracker& tracker, bool requeue);

    ServerOptions options_;
    Replies replies_;
    std::unique_ptr<proton::container> container_;
    std::thread loop_;

    std::mutex mutex_;
    std::condition_variable started_;
    int port_ = 0; // 0 until listening, -1 when listening failed
    QString error_;

    // Loop thread only.
    std::map<std::string, std::deque<Queued>> nodes_;
    std::map<int, Subscriber> subscribers_;
    int nextSubscriber_ = 1;
    int nextNode_ = 1;
    quint64 nextTag_ = 0;
    std::map<proton::connection, Session> sessions_;
};

} // namespace hqsim
