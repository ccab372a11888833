#pragma once

// A plain AMQP 1.0 peer on loopback for the tests of the message-queue
// layer, doing what a standard server may do and the headquarters simulator
// does not: it sends each reply as the bytes a test makes, on the first
// reply link that has credit, and it detaches a link or ends a session while
// a put or a get waits on it. It takes every link a client attaches, and
// tells how the client settled each reply.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <proton/listen_handler.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/sender.hpp>
#include <thread>
#include <vector>

namespace proton {
class container;
} // namespace proton

namespace kbtest {

class RawPeer : private proton::messaging_handler, private proton::listen_handler {
public:
    // The condition the peer ends a link or a session with.
    static constexpr const char* kCondition = "amqp:link:detach-forced";
    static constexpr const char* kWhy = "the test peer lets go";

    enum class Ending { None, DetachLink, EndSession };

    RawPeer();
    ~RawPeer() override;
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Starts listening on a free port of 127.0.0.1; the port, or -1.
    int start();
    int port() const { return port_; }

    // The bytes of the reply to a request, made from the request's message
    // id; without one (or given none), a message whose correlation id is
    // that id and whose body is the bytes "PONG".
    void replyWith(std::function<QByteArray(const QByteArray& requestId)> reply);
    // The next put is not taken: instead its link is detached, or its
    // session ended, with the condition above.
    void endAtNextPut(Ending ending);
    // The next credit a get gives ends its link or session so.
    void endAtNextCredit(Ending ending);
    // How the client settled each reply, in turn: "accepted", "rejected" or
    // "released".
    QStringList outcomes() const;

private:
    proton::connection_options on_accept(proton::listener& listener) override;
    void on_open(proton::listener& listener) override;
    void on_error(proton::listener& listener, const std::string& what) override;
    void on_connection_open(proton::connection& connection) override;
    void on_session_open(proton::session& session) override;
    void on_receiver_open(proton::receiver& receiver) override;
    void on_sender_open(proton::sender& sender) override;
    void on_sender_close(proton::sender& sender) override;
    void on_transport_close(proton::transport& transport) override;
    void on_message(proton::delivery& delivery, proton::message& message) override;
    void on_sendable(proton::sender& sender) override;
    void on_tracker_accept(proton::tracker& tracker) override;
    void on_tracker_reject(proton::tracker& tracker) override;
    void on_tracker_release(proton::tracker& tracker) override;
    void on_error(const proton::error_condition& error) override;

    // Ends the link or the session of `link`, as asked.
    static void end(proton::link link, Ending ending);
    // Sends the replies waiting, each on a reply link with credit.
    void sendReplies();
    void told(const char* outcome);

    std::unique_ptr<proton::container> container_;
    std::thread loop_;
    mutable std::mutex mutex_;
    std::condition_variable started_;
    int port_ = 0; // 0 until listening, -1 when listening failed
    std::function<QByteArray(const QByteArray&)> reply_;
    Ending atPut_ = Ending::None;
    Ending atCredit_ = Ending::None;
    QStringList outcomes_;

    // The peer's thread only.
    std::vector<proton::sender> replyLinks_;
    std::deque<QByteArray> replies_;
    quint64 nextTag_ = 0;
};

} // namespace kbtest
