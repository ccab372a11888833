#pragma once

// Headquarters behind a message broker: the simulator connects to a broker
// as a client (Qpid Proton, on its own thread), reads the requests from the
// put queue there and sends each answer to the node its reply-to names,
// with the request's message id as its correlation id: the same answers as
// the simulator's own queue manager (AmqpServer.h). What one client has done
// so far (its unit, its uploads) is kept per reply-to node, which is one
// client connection's own. It logs in anonymously, or with PLAIN when given
// a user. When the connection ends after it has started (the broker stopped
// or restarted) it says so and connects again every second until the broker
// takes it, then serves the put queue again.

#include "tools/hqsim/Replies.h"

#include <QString>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <proton/connection.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/sender.hpp>
#include <string>
#include <thread>

namespace proton {
class container;
} // namespace proton

namespace hqsim {

struct BrokerOptions {
    QString url; // "amqp://host:port" or "amqps://host:port"
    QString caFile; // certificates trusted for the broker (amqps); empty: the system's store
    QString putQueue; // the queue requests are read from
    // PLAIN with these when a user is given (in the clear only to a
    // loopback address), else ANONYMOUS.
    QString user;
    QString password;
    ReplyOptions replies;
};

class BrokerResponder : private proton::messaging_handler {
public:
    BrokerResponder(const Exchange& exchange, BrokerOptions options);
    ~BrokerResponder() override;

    // Connects and starts reading the put queue; false with the reason in
    // `error` when the broker does not take the connection or the queue.
    bool start(QString& error);
    void stop();

private:
    void on_container_start(proton::container& container) override;
    void connect(proton::container& container);
    void on_receiver_open(proton::receiver& receiver) override;
    void on_message(proton::delivery& delivery, proton::message& message) override;
    void on_error(const proton::error_condition& error) override;
    void on_transport_close(proton::transport& transport) override;

    void ready(const QString& error);
    // Sends a reply to the node; false when the connection it was for ended.
    bool reply(const std::string& node, const proton::message& message);

    BrokerOptions options_;
    Replies replies_;
    std::unique_ptr<proton::container> container_;
    std::thread loop_;

    std::mutex mutex_;
    std::condition_variable started_;
    bool done_ = false;
    QString error_;
    bool stopping_ = false;

    // Loop thread only.
    bool lost_ = false; // the connection ended and is being made again
    proton::connection connection_;
    std::map<std::string, proton::sender> senders_; // reply node -> its sender
    std::map<std::string, Session> sessions_; // reply node -> what its client did
};

} // namespace hqsim
