#include "tools/hqsim/AmqpServer.h"

#include "platform/mq/AmqpClient.h"

#include <QtEndian>
#include <algorithm>
#include <proton/delivery.h>
#include <proton/link.h>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.hpp>
#include <proton/error_condition.hpp>
#include <proton/listener.hpp>
#include <proton/receiver.hpp>
#include <proton/receiver_options.hpp>
#include <proton/sender_options.hpp>
#include <proton/source.hpp>
#include <proton/source_options.hpp>
#include <proton/ssl.hpp>
#include <proton/target.hpp>
#include <proton/target_options.hpp>
#include <proton/tracker.hpp>
#include <proton/transport.hpp>
#include <proton/work_queue.hpp>

namespace hqsim {

namespace {

const char* const kEstablishmentFailed = "amqp:connection-establishment-failed";

// The blanks of a padded reply are given to its delivery a piece at a time,
// up to a few pieces ahead of what the connection has sent.
constexpr size_t kPaddingPiece = 256 * 1024;
constexpr size_t kPaddingAhead = 4 * kPaddingPiece;
// The bytes of each data section of a reply sent in sections.
constexpr size_t kSectionBytes = 7;

const std::string& blanks()
{
    static const std::string piece(kPaddingPiece, ' ');
    return piece;
}

// Proton's C++ sender keeps its C link to itself, and sends only whole
// messages; a padded reply is sent in pieces through the C calls.
class RawSender : public proton::sender {
public:
    explicit RawSender(const proton::sender& sender)
        : proton::sender(sender)
    {
    }
    pn_link_t* get() const { return pn_object(); }
};

// The message's sections before its body. An empty binary body ends the
// message's encoding as a section of its own (an amqp-value or a data
// section, named in `code`) of no bytes, which is left out.
std::vector<char> sectionsBeforeBody(const proton::message& message, char& code)
{
    proton::message sections = message;
    sections.body(proton::binary());
    std::vector<char> head;
    sections.encode(head);
    const auto ends = [&head](char named) {
        const char empty[] = {0x00, 0x53, named, char(0xa0), 0x00};
        return head.size() >= sizeof empty && std::equal(empty, empty + sizeof empty, head.end() - sizeof empty);
    };
    code = ends(0x77) ? 0x77 : 0x75;
    if (!ends(code))
        throw std::runtime_error("a reply's sections do not end in its body");
    head.resize(head.size() - 5);
    return head;
}

// The first bytes of a padded reply: the message's sections before its
// body, then its body section as one binary of the text's and the blanks'
// length, and the text. The blanks follow.
std::vector<char> paddedHead(const Reply& reply)
{
    const proton::binary text = proton::get<proton::binary>(reply.message.body());
    char code = 0;
    std::vector<char> head = sectionsBeforeBody(reply.message, code);
    char section[8] = {0x00, 0x53, code, char(0xb0)};
    qToBigEndian<quint32>(quint32(text.size() + reply.padding), section + 4);
    head.insert(head.end(), section, section + sizeof section);
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

// A reply whose text is cut into data sections of a few bytes each, as a
// standard peer may send a body.
std::vector<char> inSections(const Reply& reply)
{
    const proton::binary text = proton::get<proton::binary>(reply.message.body());
    char code = 0;
    std::vector<char> bytes = sectionsBeforeBody(reply.message, code);
    size_t at = 0;
    do {
        const size_t piece = std::min(kSectionBytes, text.size() - at);
        const char section[] = {0x00, 0x53, 0x75, char(0xa0), char(piece)};
        bytes.insert(bytes.end(), section, section + sizeof section);
        bytes.insert(bytes.end(), text.begin() + qsizetype(at), text.begin() + qsizetype(at + piece));
        at += piece;
    } while (at < text.size());
    return bytes;
}

// Refuses a connection the AMQP way: open, saying a close follows, then close.
void refuse(proton::connection& connection, const std::string& name, const std::string& why)
{
    connection.open(proton::connection_options().properties({{proton::symbol(kEstablishmentFailed), true}}));
    connection.close(proton::error_condition(name, why));
}

} // namespace

AmqpServer::AmqpServer(const Exchange& exchange, ServerOptions options)
    : options_(std::move(options))
    , replies_(exchange, options_.replies)
{
}

AmqpServer::~AmqpServer()
{
    stop();
}

int AmqpServer::start(QString& error)
{
    proton::messaging_handler& handler = *this;
    container_ = std::make_unique<proton::container>(handler, "hqsim");
    const std::string url = QStringLiteral("%1:%2").arg(options_.host).arg(options_.port).toStdString();
    loop_ = std::thread([this, url] {
        try {
            container_->listen(url, static_cast<proton::listen_handler&>(*this));
            container_->run();
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex_);
            port_ = -1;
            error_ = QString::fromLocal8Bit(e.what());
        }
        std::lock_guard lock(mutex_);
        if (port_ == 0)
            port_ = -1;
        started_.notify_all();
    });
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return port_ != 0; });
    error = error_;
    return port_;
}

void AmqpServer::stop()
{
    if (container_)
        container_->stop();
    if (loop_.joinable())
        loop_.join();
    container_.reset();
}

void AmqpServer::on_open(proton::listener& listener)
{
    std::lock_guard lock(mutex_);
    port_ = listener.port();
    started_.notify_all();
}

void AmqpServer::on_error(proton::listener&, const std::string& what)
{
    std::lock_guard lock(mutex_);
    port_ = -1;
    error_ = QString::fromStdString(what);
    started_.notify_all();
}

proton::connection_options AmqpServer::on_accept(proton::listener&)
{
    proton::connection_options options;
    options.handler(*this);
    options.sasl_allowed_mechs("ANONYMOUS");
    if (!options_.plain)
        options.ssl_server_options(proton::ssl_server_options(
            proton::ssl_certificate(options_.certificateFile.toStdString(), options_.keyFile.toStdString())));
    return options;
}

void AmqpServer::on_connection_open(proton::connection& connection)
{
    if (options_.refuse) {
        say(QStringLiteral("connection refused"));
        refuse(connection, "amqp:connection:forced", "the queue manager does not take connections");
        return;
    }
    // A client of ours names the queue manager it wants; a standard client
    // names none and gets the one there is.
    const proton::value asked = connection.properties()[proton::symbol(kb::mq::kQueueManagerProperty)];
    const std::string name = asked.type() == proton::STRING ? proton::get<std::string>(asked) : std::string();
    if (!asked.empty() && name != options_.queueManager.toStdString()) {
        say(QStringLiteral("connection to queue manager \"%1\" refused").arg(QString::fromStdString(name)));
        refuse(connection, kb::mq::kNotFound, "no queue manager " + name);
        return;
    }
    say(QStringLiteral("connection opened"));
    sessions_[connection] = Session();
    connection.open();
}

void AmqpServer::on_error(const proton::error_condition& error)
{
    say(QStringLiteral("connection error: %1").arg(QString::fromStdString(error.what())));
}

void AmqpServer::on_transport_close(proton::transport& transport)
{
    const proton::connection connection = transport.connection();
    std::vector<int> gone;
    for (const auto& [id, subscriber] : subscribers_)
        if (subscriber.connection == connection)
            gone.push_back(id);
    for (const int id : gone)
        dropSubscriber(id);
    // Said so that a test knows the server has seen a client go.
    if (sessions_.erase(connection) > 0)
        say(QStringLiteral("connection closed"));
}

void AmqpServer::on_receiver_open(proton::receiver& receiver)
{
    const std::string address = receiver.target().address();
    if (address != options_.putQueue.toStdString()) {
        // Refused the standard way: an attach that names no node, then the
        // detach with the reason.
        receiver.open(proton::receiver_options().target(proton::target_options().address("")));
        receiver.close(proton::error_condition(kb::mq::kNotFound, "no queue " + address + " to put to"));
        return;
    }
    receiver.open(proton::receiver_options().target(proton::target_options().address(address)));
}

bool AmqpServer::configuredNode(const std::string& address) const
{
    return options_.replyQueues.contains(QString::fromStdString(address));
}

std::string AmqpServer::nodeAsked(const proton::source& source)
{
    if (source.dynamic())
        return "hqsim.reply." + std::to_string(nextNode_++);
    const std::string address = source.address();
    if (configuredNode(address))
        return address;
    // A reply node of one connection: a reply queue's name and a suffix.
    for (const QString& queue : options_.replyQueues) {
        const std::string prefix = queue.toStdString() + '.';
        if (address.size() > prefix.size() && address.compare(0, prefix.size(), prefix) == 0
            && !nodes_.contains(address))
            return address;
    }
    return {};
}

void AmqpServer::on_sender_open(proton::sender& sender)
{
    const std::string node = nodeAsked(sender.source());
    if (node.empty()) {
        const std::string address = sender.source().address();
        sender.open(proton::sender_options().source(proton::source_options().address("")));
        sender.close(proton::error_condition(kb::mq::kNotFound, "no queue " + address + " to read"));
        return;
    }
    nodes_[node];
    Subscriber subscriber;
    subscriber.sender = sender;
    subscriber.connection = sender.connection();
    subscriber.queue = &sender.connection().work_queue();
    subscriber.node = node;
    subscribers_[nextSubscriber_++] = subscriber;
    sender.open(proton::sender_options().source(proton::source_options().address(node)));
}

void AmqpServer::on_sender_close(proton::sender& sender)
{
    dropSubscriber(subscriberOf(sender));
}

void AmqpServer::dropSubscriber(int id)
{
    const auto found = subscribers_.find(id);
    if (found == subscribers_.end())
        return;
    const Subscriber subscriber = found->second;
    subscribers_.erase(found);
    if (!configuredNode(subscriber.node)) {
        // A node of one link goes with it, with what it holds.
        nodes_.erase(subscriber.node);
        return;
    }
    if (subscriber.inFlight)
        nodes_[subscriber.node].push_front(subscriber.flying);
}

void AmqpServer::on_sendable(proton::sender& sender)
{
    // Said so that a test knows a client's get is waiting on its node.
    say(QStringLiteral("credit for %1 on %2").arg(sender.credit()).arg(QString::fromStdString(sender.source().address())));
    deliverTo(subscriberOf(sender));
}

void AmqpServer::on_message(proton::delivery& delivery, proton::message& message)
{
    const auto session = sessions_.find(delivery.connection());
    if (session == sessions_.end()) {
        say(QStringLiteral("no reply: the request came on a refused connection"));
        return;
    }
    std::optional<Reply> reply = replies_.answer(message, session->second);
    if (!reply)
        return;
    const std::string node = message.reply_to();
    if (!nodes_.contains(node) && !configuredNode(node)) {
        say(QStringLiteral("no reply: reply-to queue \"%1\" unknown").arg(QString::fromStdString(node)));
        return;
    }
    const int delayMs = reply->delayMs;
    const Queued queued = std::make_shared<const Reply>(std::move(*reply));
    if (delayMs > 0) {
        container_->schedule(proton::duration(delayMs), [this, node, queued] { enqueue(node, queued); });
        return;
    }
    enqueue(node, queued);
}

void AmqpServer::on_tracker_accept(proton::tracker& tracker)
{
    settled(tracker, false);
}

void AmqpServer::on_tracker_release(proton::tracker& tracker)
{
    settled(tracker, true);
}

void AmqpServer::on_tracker_reject(proton::tracker& tracker)
{
    settled(tracker, false);
}

void AmqpServer::settled(const proton::tracker& tracker, bool requeue)
{
    const int id = subscriberOf(tracker.sender());
    if (id == 0)
        return;
    Subscriber& subscriber = subscribers_[id];
    if (subscriber.streaming != nullptr) {
        // Settled before its last blank: the rest is not made.
        pn_delivery_abort(subscriber.streaming);
        subscriber.streaming = nullptr;
    }
    if (requeue && subscriber.inFlight)
        nodes_[subscriber.node].push_front(subscriber.flying);
    subscriber.inFlight = false;
    for (auto& [other, s] : subscribers_)
        if (s.node == subscriber.node && s.queue != nullptr)
            s.queue->add([this, n = other] { deliverTo(n); });
}

void AmqpServer::enqueue(const std::string& node, const Queued& message)
{
    nodes_[node].push_back(message);
    for (auto& [id, subscriber] : subscribers_)
        if (subscriber.node == node && subscriber.queue != nullptr)
            subscriber.queue->add([this, n = id] { deliverTo(n); });
}

void AmqpServer::deliverTo(int id)
{
    const auto found = subscribers_.find(id);
    if (found == subscribers_.end())
        return;
    Subscriber& subscriber = found->second;
    if (subscriber.inFlight || subscriber.sender.credit() <= 0)
        return;
    std::deque<Queued>& queue = nodes_[subscriber.node];
    if (queue.empty())
        return;
    subscriber.flying = queue.front();
    subscriber.inFlight = true;
    queue.pop_front();
    if (subscriber.flying->padding > 0) {
        startStream(id);
        return;
    }
    if (subscriber.flying->inSections)
        sendRaw(id, inSections(*subscriber.flying));
    else
        subscriber.sender.send(subscriber.flying->message);
    if (subscriber.flying->delayMs > 0)
        say(QStringLiteral("late reply sent"));
}

pn_delivery_t* AmqpServer::newDelivery(int id)
{
    pn_link_t* link = RawSender(subscribers_[id].sender).get();
    // A tag of another length than the C++ sender's, so that none is the same.
    char tag[12] = {'r', 'a', 'w', ':'};
    qToBigEndian<quint64>(++nextTag_, tag + 4);
    return pn_delivery(link, pn_dtag(tag, sizeof tag));
}

void AmqpServer::sendRaw(int id, const std::vector<char>& bytes)
{
    pn_delivery_t* delivery = newDelivery(id);
    pn_link_t* link = pn_delivery_link(delivery);
    pn_link_send(link, bytes.data(), bytes.size());
    pn_link_advance(link);
}

void AmqpServer::startStream(int id)
{
    Subscriber& subscriber = subscribers_[id];
    const std::vector<char> head = paddedHead(*subscriber.flying);
    subscriber.streaming = newDelivery(id);
    subscriber.blanksLeft = subscriber.flying->padding;
    pn_link_send(pn_delivery_link(subscriber.streaming), head.data(), head.size());
    pump(id);
}

void AmqpServer::pump(int id)
{
    const auto found = subscribers_.find(id);
    if (found == subscribers_.end() || found->second.streaming == nullptr)
        return;
    Subscriber& subscriber = found->second;
    pn_link_t* link = RawSender(subscriber.sender).get();
    while (subscriber.blanksLeft > 0 && pn_delivery_pending(subscriber.streaming) < kPaddingAhead) {
        const size_t piece = std::min(kPaddingPiece, subscriber.blanksLeft);
        pn_link_send(link, blanks().data(), piece);
        subscriber.blanksLeft -= piece;
    }
    if (subscriber.blanksLeft == 0) {
        pn_link_advance(link);
        subscriber.streaming = nullptr;
        return;
    }
    // Looked at again on the connection's own queue, where what is given is
    // sent, while the connection lasts: a timer of that queue would outlive
    // it, and fire on a queue that is gone.
    container_->schedule(proton::duration(1), [this, id] {
        const auto still = subscribers_.find(id);
        if (still != subscribers_.end() && still->second.streaming != nullptr)
            still->second.queue->add([this, id] { pump(id); });
    });
}

int AmqpServer::subscriberOf(const proton::sender& sender) const
{
    for (const auto& [id, subscriber] : subscribers_)
        if (subscriber.sender == sender)
            return id;
    return 0;
}

} // namespace hqsim
