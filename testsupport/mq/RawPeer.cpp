/*
 * Runs a Proton container on a thread of its own and answers requests from its event callbacks. A
 * message arriving on a client's sending link becomes reply bytes in replies_, and sendReplies()
 * pairs these with links in replyLinks_ once there is credit. The test's thread meets the
 * callbacks only in the fields under mutex_: the port, the reply function, the two endings and the
 * outcomes. start() comes first, as it makes the container and waits for the port; the destructor
 * stops the loop and joins it.
 */
#include "testsupport/mq/RawPeer.h"

#include <QtEndian>
#include <algorithm>
#include <proton/binary.hpp>
#include <proton/condition.h>
#include <proton/connection.hpp>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.h>
#include <proton/delivery.hpp>
#include <proton/error_condition.hpp>
#include <proton/link.h>
#include <proton/listener.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <proton/receiver.hpp>
#include <proton/receiver_options.hpp>
#include <proton/sender_options.hpp>
#include <proton/session.hpp>
#include <proton/source.hpp>
#include <proton/source_options.hpp>
#include <proton/target.hpp>
#include <proton/target_options.hpp>
#include <proton/tracker.hpp>
#include <proton/transport.hpp>
#include <utility>

namespace kbtest {

namespace {

// Proton's C++ link keeps its C link to itself; a reply of given bytes and
// a detach with a condition go through the C calls.
class CLink : public proton::link {
public:
    explicit CLink(const proton::link& link)
        : proton::link(link)
    {
    }
    pn_link_t* get() const { return pn_object(); }
};

// A binary id keeps its exact bytes, zeros included, while a string, number or UUID id becomes its
// text. The reply function so gets bytes whatever type of id the client chose.
QByteArray idBytes(const proton::message_id& id)
{
    if (id.type() == proton::BINARY) {
        const proton::binary bytes = proton::get<proton::binary>(id);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    return QByteArray::fromStdString(proton::to_string(id));
}

// The correlation id is binary even when the request's id was text or a number, since only the
// bytes from idBytes() arrive here.
QByteArray pong(const QByteArray& requestId)
{
    proton::message reply;
    reply.correlation_id(proton::binary(requestId.begin(), requestId.end()));
    reply.body(proton::binary(std::string("PONG")));
    std::vector<char> bytes;
    reply.encode(bytes);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

RawPeer::RawPeer()
    : reply_(pong)
{
}

RawPeer::~RawPeer()
{
    // container_ is null when start() was never called. The loop uses this object's members, so it
    // has to be joined before they are destroyed; destroying a thread still joinable would also
    // end the program.
    if (container_)
        container_->stop();
    if (loop_.joinable())
        loop_.join();
}

int RawPeer::start()
{
    proton::messaging_handler& handler = *this;
    container_ = std::make_unique<proton::container>(handler, "rawpeer");
    loop_ = std::thread([this] {
        try {
            // Port 0 lets the system choose a free port, which on_open() reads from the listener.
            // The cast picks the listen_handler base for Proton's overload taking one.
            container_->listen("127.0.0.1:0", static_cast<proton::listen_handler&>(*this));
            container_->run();
        } catch (const std::exception&) {
            // Told as a port of -1.
        }
        // Reached when the loop ends or throws. A port still 0 means that neither listener
        // callback has spoken, so -1 is set to release start(); a port already told is kept.
        std::lock_guard lock(mutex_);
        if (port_ == 0)
            port_ = -1;
        started_.notify_all();
    });
    std::unique_lock lock(mutex_);
    // The condition is tested under the lock, so a port set before this wait begins is not missed,
    // and a spurious wake goes back to waiting.
    started_.wait(lock, [this] { return port_ != 0; });
    return port_;
}

void RawPeer::replyWith(std::function<QByteArray(const QByteArray&)> reply)
{
    std::lock_guard lock(mutex_);
    reply_ = reply ? std::move(reply) : pong;
}

void RawPeer::endAtNextPut(Ending ending)
{
    std::lock_guard lock(mutex_);
    atPut_ = ending;
}

void RawPeer::endAtNextCredit(Ending ending)
{
    std::lock_guard lock(mutex_);
    atCredit_ = ending;
}

QStringList RawPeer::outcomes() const
{
    std::lock_guard lock(mutex_);
    return outcomes_;
}

proton::connection_options RawPeer::on_accept(proton::listener&)
{
    // Each accepted connection shares this one handler, and so the same reply links and waiting
    // replies. ANONYMOUS lets a client in without a name or password.
    proton::connection_options options;
    options.handler(*this);
    options.sasl_allowed_mechs("ANONYMOUS");
    return options;
}

void RawPeer::on_open(proton::listener& listener)
{
    std::lock_guard lock(mutex_);
    port_ = listener.port();
    started_.notify_all();
}

void RawPeer::on_error(proton::listener&, const std::string&)
{
    std::lock_guard lock(mutex_);
    port_ = -1;
    started_.notify_all();
}

// Proton's own on_error() throws, which would end run() and with it the peer for the later
// connections.
void RawPeer::on_error(const proton::error_condition&)
{
    // A client's failure is that client's; the peer goes on.
}

void RawPeer::on_connection_open(proton::connection& connection)
{
    connection.open();
}

void RawPeer::on_session_open(proton::session& session)
{
    session.open();
}

void RawPeer::on_receiver_open(proton::receiver& receiver)
{
    // Puts are settled by the peer, or left unsettled when it lets go.
    receiver.open(proton::receiver_options().auto_accept(false).target(
        proton::target_options().address(receiver.target().address())));
}

void RawPeer::on_sender_open(proton::sender& sender)
{
    // The client's source address is echoed in the answering attach. Links are kept in the order
    // they open, the order in which sendReplies() looks for credit.
    sender.open(proton::sender_options().source(proton::source_options().address(sender.source().address())));
    replyLinks_.push_back(sender);
}

void RawPeer::on_sender_close(proton::sender& sender)
{
    std::erase(replyLinks_, sender);
}

void RawPeer::on_transport_close(proton::transport& transport)
{
    // A connection that drops may leave its links without a close of their own, so all its senders
    // are removed here; a reply is then not given to a dead link.
    const proton::connection gone = transport.connection();
    std::erase_if(replyLinks_, [&gone](const proton::sender& sender) { return sender.connection() == gone; });
}

void RawPeer::on_message(proton::delivery& delivery, proton::message& message)
{
    Ending ending = Ending::None;
    QByteArray reply;
    {
        // The ending is taken and reset in one step, so it works for one put only. The reply
        // function runs with mutex_ held and must not call this object's methods that lock it.
        std::lock_guard lock(mutex_);
        ending = std::exchange(atPut_, Ending::None);
        if (ending == Ending::None)
            reply = reply_(idBytes(message.id()));
    }
    // The message is left unaccepted and no reply is queued, so the client sees its put cut off
    // rather than settled.
    if (ending != Ending::None) {
        end(delivery.receiver(), ending);
        return;
    }
    delivery.accept();
    replies_.push_back(reply);
    sendReplies();
}

void RawPeer::on_sendable(proton::sender& sender)
{
    Ending ending = Ending::None;
    {
        std::lock_guard lock(mutex_);
        ending = std::exchange(atCredit_, Ending::None);
    }
    if (ending != Ending::None) {
        // The link leaves the list before it is ended, so that sendReplies() cannot choose it.
        // Replies already waiting stay queued for another link.
        std::erase(replyLinks_, sender);
        end(sender, ending);
        return;
    }
    sendReplies();
}

void RawPeer::end(proton::link link, Ending ending)
{
    if (ending == Ending::EndSession) {
        link.session().close(proton::error_condition(kCondition, kWhy));
        return;
    }
    // A detach, unlike a close, leaves the link's closed flag unset. The condition is filled in
    // first, because it travels in the detach frame.
    pn_link_t* raw = CLink(link).get();
    pn_condition_t* condition = pn_link_condition(raw);
    pn_condition_set_name(condition, kCondition);
    pn_condition_set_description(condition, kWhy);
    pn_link_detach(raw);
}

void RawPeer::sendReplies()
{
    // Called both when a reply is queued and when credit comes, so either may be first. Replies
    // leave in the order they were made, and those without credit wait for the next on_sendable().
    while (!replies_.empty()) {
        const auto ready = std::find_if(replyLinks_.begin(), replyLinks_.end(),
            [](const proton::sender& link) { return link.credit() > 0; });
        if (ready == replyLinks_.end())
            return;
        pn_link_t* link = CLink(*ready).get();
        char tag[8];
        // The tag is the counter in eight bytes, high byte first: the first reply gets seven zero
        // bytes and a 1. One counter serves all links, so no two replies share a tag.
        qToBigEndian<quint64>(++nextTag_, tag);
        pn_delivery(link, pn_dtag(tag, sizeof tag));
        // A reference into the queue, so the entry is popped only after its bytes are handed over.
        // The advance completes the delivery and uses up one credit, which the next search sees.
        const QByteArray& bytes = replies_.front();
        pn_link_send(link, bytes.constData(), size_t(bytes.size()));
        pn_link_advance(link);
        replies_.pop_front();
    }
}

void RawPeer::told(const char* outcome)
{
    std::lock_guard lock(mutex_);
    outcomes_ << QString::fromLatin1(outcome);
}

void RawPeer::on_tracker_accept(proton::tracker&)
{
    told("accepted");
}

void RawPeer::on_tracker_reject(proton::tracker&)
{
    told("rejected");
}

void RawPeer::on_tracker_release(proton::tracker&)
{
    told("released");
}

} // namespace kbtest
