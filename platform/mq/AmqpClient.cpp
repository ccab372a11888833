#include "platform/mq/AmqpClient.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <chrono>
#include <proton/codec.h>
#include <proton/delivery.h>
#include <proton/disposition.h>
#include <proton/link.h>
#include <proton/binary.hpp>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.hpp>
#include <proton/error_condition.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <proton/receiver_options.hpp>
#include <proton/scalar.hpp>
#include <proton/session.hpp>
#include <proton/source.hpp>
#include <proton/source_options.hpp>
#include <proton/ssl.hpp>
#include <proton/target.hpp>
#include <proton/tracker.hpp>
#include <proton/transport.hpp>
#include <proton/value.hpp>
#include <proton/work_queue.hpp>

namespace kb::mq {

namespace {

// The open frame property by which a server says it is about to refuse the
// connection it has just opened.
const char* const kEstablishmentFailed = "amqp:connection-establishment-failed";
// The error condition of a login the server refuses.
const char* const kUnauthorized = "amqp:unauthorized-access";
// How often an unfinished TLS handshake is looked at (ms).
constexpr int kHandshakeLookMs = 250;
// How often the deliveries arriving on the receiver links are looked at
// (ms), and the largest frame the server may send: a message comes in
// frames small enough for the looks to come between them, not only after
// the last.
constexpr int kArrivalLookMs = 10;
constexpr uint32_t kFrameBytes = 64 * 1024;

// Proton's C++ link keeps its C object to itself; the calls that only C
// offers (the max-message-size of an attach, a delivery while it arrives)
// reach it through a class of ours derived from it.
class RawLink : public proton::link {
public:
    explicit RawLink(const proton::link& link)
        : proton::link(link)
    {
    }
    pn_link_t* get() const { return pn_object(); }
};

proton::binary toBinary(const QByteArray& bytes)
{
    return proton::binary(bytes.begin(), bytes.end());
}

QByteArray fromBinary(const proton::binary& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray idBytes(const proton::message_id& id)
{
    if (id.empty())
        return {};
    if (id.type() == proton::BINARY)
        return fromBinary(proton::get<proton::binary>(id));
    if (id.type() == proton::STRING)
        return QByteArray::fromStdString(proton::get<std::string>(id));
    return QByteArray::fromStdString(proton::to_string(id));
}

QByteArray bodyBytes(const proton::message& message)
{
    const proton::value& body = message.body();
    if (body.type() == proton::BINARY)
        return fromBinary(proton::get<proton::binary>(body));
    if (body.type() == proton::STRING)
        return QByteArray::fromStdString(proton::get<std::string>(body));
    return {};
}

// What the first bytes of a message tell of it: its correlation id, and the
// length that its body section announces (0 when they do not tell).
struct MessageHead {
    QByteArray correlationId;
    size_t bodyLength = 0;
};

MessageHead readHead(const QByteArray& bytes)
{
    // The sections before the body come whole in the first bytes; the body,
    // the last, is the first that does not decode.
    qsizetype at = 0;
    pn_data_t* data = pn_data(0);
    for (;;) {
        pn_data_clear(data);
        const ssize_t used = pn_data_decode(data, bytes.constData() + at, size_t(bytes.size() - at));
        if (used <= 0)
            break;
        at += used;
    }
    pn_data_free(data);
    MessageHead head;
    try {
        proton::message sections;
        sections.decode(std::vector<char>(bytes.begin(), bytes.begin() + at));
        head.correlationId = idBytes(sections.correlation_id());
    } catch (const std::exception&) {
        return head;
    }
    // The body section: a zero byte, its descriptor (a small or a full
    // unsigned long), then a binary or a text whose length follows its type.
    const auto byte = [&bytes](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : quint8(0xff); };
    qsizetype i = at;
    if (byte(i) != 0x00)
        return head;
    i += byte(i + 1) == 0x53 ? 3 : byte(i + 1) == 0x80 ? 10 : bytes.size();
    if ((byte(i) == 0xb0 || byte(i) == 0xb1) && i + 5 <= bytes.size())
        head.bodyLength = qFromBigEndian<quint32>(bytes.constData() + i + 1);
    return head;
}

QString textProperty(const proton::message& message, const char* name)
{
    const proton::message::property_map& properties = message.properties();
    if (!properties.exists(name))
        return {};
    const proton::scalar property = properties.get(name);
    if (property.type() != proton::STRING)
        return {};
    return QString::fromStdString(proton::get<std::string>(property));
}

QString describe(const proton::error_condition& condition)
{
    return QString::fromStdString(condition.what());
}

} // namespace

AmqpClient::AmqpClient() = default;

AmqpClient::~AmqpClient()
{
    cancel();
    endLoop();
}

QString AmqpClient::why() const
{
    std::lock_guard lock(mutex_);
    return why_;
}

int AmqpClient::open(const AmqpEndpoint& endpoint)
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Idle)
            return MQRC_HCONN_ERROR;
        endpoint_ = endpoint;
        state_ = State::Connecting;
    }
    proton::messaging_handler& handler = *this;
    container_ = std::make_unique<proton::container>(handler, endpoint.containerId.toStdString());
    loop_ = std::thread([this] {
        try {
            container_->run();
        } catch (const std::exception& e) {
            connectionDown(MQRC_Q_MGR_NOT_AVAILABLE, QString::fromLocal8Bit(e.what()));
        }
        connectionDown(MQRC_Q_MGR_NOT_AVAILABLE, QStringLiteral("the connection ended"));
    });
    std::unique_lock lock(mutex_);
    waitFor(lock, endpoint.openTimeoutMs, [this] { return state_ != State::Connecting; });
    if (state_ == State::Open)
        return MQRC_NONE;
    if (state_ == State::Connecting && !cancelled_) {
        why_ = QStringLiteral("the server did not answer within %1 ms").arg(endpoint.openTimeoutMs);
        state_ = State::Down;
        reason_ = MQRC_Q_MGR_NOT_AVAILABLE;
        lock.unlock();
        endLoop();
        return MQRC_Q_MGR_NOT_AVAILABLE;
    }
    const int reason = cancelled_ ? MQRC_CONNECTION_QUIESCING : reason_;
    lock.unlock();
    endLoop();
    return reason;
}

int AmqpClient::attach(const QString& address, int& link)
{
    return attachLink(address, true, link);
}

int AmqpClient::attachReplyNode(const QString& base, int& link)
{
    QByteArray suffix(8, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(suffix.data()), suffix.size() / 4);
    return attachLink(base + u'.' + QString::fromLatin1(suffix.toHex()), false, link);
}

int AmqpClient::attachLink(const QString& address, bool sender, int& link)
{
    std::unique_lock lock(mutex_);
    link = nextLink_++;
    links_[link] = LinkStatus();
    const std::string name = address.toStdString();
    const int id = link;
    if (!post([this, name, sender, id] {
            if (sender) {
                senders_[id] = connection_.open_sender(name);
                return;
            }
            // The node lives as long as this link: nothing of it outlasts
            // the connection.
            proton::source_options source;
            source.address(name).durability_mode(proton::source::NONDURABLE).expiry_policy(proton::source::LINK_CLOSE);
            replyNodes_[id] = name;
            receivers_[id] = connection_.open_receiver(
                name, proton::receiver_options().source(source).credit_window(0).auto_accept(false));
            // Told to the sender in the attach, which goes out after this.
            pn_link_set_max_message_size(RawLink(receivers_[id]).get(), kMaxReplyMessageBytes);
        }))
        return downReason();
    const int ended = waitFor(lock, endpoint_.openTimeoutMs, [&] { return links_[id].open || links_[id].reason >= 0; });
    if (links_[id].open)
        return MQRC_NONE;
    const int reason = links_[id].reason >= 0 ? links_[id].reason : ended != 0 ? ended : MQRC_CONNECTION_BROKEN;
    lock.unlock();
    detach(id);
    return reason;
}

QString AmqpClient::replyAddress() const
{
    std::lock_guard lock(mutex_);
    return replyAddress_;
}

void AmqpClient::detach(int link)
{
    std::lock_guard lock(mutex_);
    links_.erase(link);
    if (held_ && held_->link == link)
        held_.reset();
    post([this, link] {
        replyNodes_.erase(link);
        if (const auto s = senders_.find(link); s != senders_.end()) {
            s->second.close();
            senders_.erase(s);
        }
        if (const auto r = receivers_.find(link); r != receivers_.end()) {
            if (heldDelivery_ && heldDelivery_.receiver() == r->second)
                heldDelivery_ = proton::delivery();
            r->second.close();
            receivers_.erase(r);
        }
    });
}

int AmqpClient::send(int link, const AmqpMessage& message, int timeoutMs)
{
    proton::message out;
    out.body(toBinary(message.body));
    out.id(toBinary(message.messageId));
    if (!message.correlationId.isEmpty())
        out.correlation_id(toBinary(message.correlationId));
    out.reply_to((replyAddress().isEmpty() ? message.replyTo : replyAddress()).toStdString());
    out.content_type("text/plain");
    out.properties().put(kFormatProperty, message.format.toStdString());
    out.properties().put(kReplyToQueueManagerProperty, message.replyToQueueManager.toStdString());
    out.properties().put(kReplyToQueueProperty, message.replyTo.toStdString());

    std::unique_lock lock(mutex_);
    if (!links_.contains(link) || !links_[link].open)
        return MQRC_HOBJ_ERROR;
    if (links_[link].reason >= 0)
        return links_[link].reason;
    putReason_ = -1;
    if (!post([this, link, out] {
            const auto s = senders_.find(link);
            if (s == senders_.end()) {
                std::lock_guard inner(mutex_);
                putReason_ = MQRC_HOBJ_ERROR;
                changed_.notify_all();
                return;
            }
            s->second.send(out);
        }))
        return downReason();
    const int ended = waitFor(lock, timeoutMs, [this] { return putReason_ >= 0; });
    if (putReason_ >= 0)
        return putReason_;
    if (ended == 0)
        why_ = QStringLiteral("the server did not take the message within %1 ms").arg(timeoutMs);
    return ended != 0 ? ended : MQRC_CONNECTION_BROKEN;
}

int AmqpClient::receive(int link, const QByteArray& match, size_t capacity, int waitMs, AmqpMessage& message,
    size_t& total)
{
    std::unique_lock lock(mutex_);
    if (!links_.contains(link) || !links_[link].open)
        return MQRC_HOBJ_ERROR;
    if (links_[link].reason >= 0)
        return links_[link].reason;
    get_ = GetState();
    get_.active = true;
    get_.link = link;
    get_.match = match;
    get_.capacity = capacity;
    if (held_ && held_->link == link) {
        const Held held = *held_;
        if (!offer(held.message, size_t(held.message.body.size()))) {
            held_.reset();
            lock.unlock();
            tell(QStringLiteral("Dropped a reply to an earlier request"));
            lock.lock();
        }
    }
    if (!post([this, link] {
            const bool keptBack = [this] {
                std::lock_guard inner(mutex_);
                return held_.has_value();
            }();
            if (!keptBack)
                settleHeld();
            const auto r = receivers_.find(link);
            if (r != receivers_.end() && r->second.credit() == 0 && !keptBack)
                giveCredit(r->second);
        })) {
        get_.active = false;
        return downReason();
    }
    const int ended = waitFor(lock, waitMs, [this] { return get_.reason >= 0; });
    get_.active = false;
    if (get_.reason < 0)
        return ended != 0 ? ended : MQRC_NO_MSG_AVAILABLE;
    total = get_.total;
    if (get_.reason == MQRC_NONE) {
        message = get_.message;
        post([this] { settleHeld(); });
    }
    return get_.reason;
}

bool AmqpClient::offer(const AmqpMessage& message, size_t length)
{
    if (!get_.match.isEmpty() && message.correlationId != get_.match)
        return false;
    get_.total = length;
    if (length > get_.capacity) {
        get_.reason = MQRC_TRUNCATED_MSG_FAILED;
        held_ = Held {get_.link, message};
    } else {
        get_.message = message;
        get_.reason = MQRC_NONE;
        held_.reset();
    }
    get_.active = false;
    changed_.notify_all();
    return true;
}

void AmqpClient::settleHeld()
{
    if (heldDelivery_) {
        heldDelivery_.accept();
        heldDelivery_ = proton::delivery();
    }
}

void AmqpClient::giveCredit(proton::receiver& receiver)
{
    receiver.add_credit(1);
    if (!watching_) {
        watching_ = true;
        watchArrivals();
    }
}

void AmqpClient::watchArrivals()
{
    connection_.container().schedule(proton::duration(kArrivalLookMs), [this] {
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::Open || closing_ || cancelled_) {
                watching_ = false;
                return;
            }
        }
        // A message may come while a link has credit, and goes on coming
        // while its delivery is partial.
        bool more = false;
        for (auto& [id, receiver] : receivers_) {
            pn_link_t* link = RawLink(receiver).get();
            pn_delivery_t* delivery = pn_link_current(link);
            const bool arriving = delivery != nullptr && pn_delivery_partial(delivery);
            if (arriving && pn_delivery_pending(delivery) > kMaxReplyMessageBytes)
                refuseOversized(id, receiver);
            more = more || arriving || pn_link_credit(link) > 0;
        }
        watching_ = more;
        if (more)
            watchArrivals();
    });
}

void AmqpClient::refuseOversized(int link, proton::receiver& receiver)
{
    pn_link_t* raw = RawLink(receiver).get();
    pn_delivery_t* delivery = pn_link_current(raw);
    const size_t received = pn_delivery_pending(delivery);
    QByteArray first(qsizetype(kReplyEnvelopeBytes), Qt::Uninitialized);
    first.truncate(qMax<ssize_t>(0, pn_link_recv(raw, first.data(), size_t(first.size()))));
    const MessageHead head = readHead(first);
    const size_t length = head.bodyLength != 0 ? head.bodyLength : received;
    // Rejected, so that the sender does not offer it again, and settled:
    // its bytes held so far are let go, and those still to come are passed
    // over.
    pn_delivery_update(delivery, PN_REJECTED);
    pn_delivery_settle(delivery);
    {
        std::lock_guard lock(mutex_);
        if (get_.active && get_.link == link && (get_.match.isEmpty() || head.correlationId == get_.match)) {
            get_.total = length;
            get_.reason = MQRC_TRUNCATED_MSG_FAILED;
            get_.active = false;
            changed_.notify_all();
            return;
        }
    }
    tell(QStringLiteral("Dropped a reply of %1 bytes, larger than any reply is").arg(qulonglong(length)));
    giveCredit(receiver);
}

void AmqpClient::tell(const QString& text) const
{
    if (endpoint_.notice)
        endpoint_.notice(text);
}

void AmqpClient::close()
{
    {
        // Even after a cancel the close is waited for, so that the server
        // sees the link end in order rather than cut.
        std::unique_lock lock(mutex_);
        closing_ = true;
        post([this] { connection_.close(); });
        if (state_ != State::Idle)
            changed_.wait_for(lock, std::chrono::seconds(5), [this] { return state_ == State::Down; });
    }
    endLoop();
}

void AmqpClient::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
    post([this] { connection_.close(); });
}

bool AmqpClient::post(std::function<void()> work)
{
    if (queue_ == nullptr || state_ != State::Open)
        return false;
    return queue_->add(std::move(work));
}

int AmqpClient::waitFor(std::unique_lock<std::mutex>& lock, int timeoutMs, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto state = state_;
    while (!done()) {
        if (cancelled_)
            return MQRC_CONNECTION_QUIESCING;
        if (state_ != state && state_ == State::Down)
            return downReason();
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && !done())
            return cancelled_ ? MQRC_CONNECTION_QUIESCING : 0;
    }
    return 0;
}

int AmqpClient::downReason() const
{
    if (cancelled_)
        return MQRC_CONNECTION_QUIESCING;
    if (state_ == State::Down)
        return reason_ != 0 ? reason_ : MQRC_CONNECTION_BROKEN;
    return MQRC_HCONN_ERROR;
}

void AmqpClient::connectionDown(int reasonBeforeOpen, const QString& why)
{
    std::lock_guard lock(mutex_);
    if (state_ == State::Connecting)
        reason_ = reasonBeforeOpen;
    else if (state_ == State::Open)
        reason_ = closing_ || cancelled_ ? MQRC_CONNECTION_QUIESCING : MQRC_CONNECTION_BROKEN;
    if (why_.isEmpty() && state_ != State::Down && !closing_)
        why_ = why;
    if (state_ != State::Idle)
        state_ = State::Down;
    queue_ = nullptr;
    changed_.notify_all();
}

void AmqpClient::linkEnded(int link, int reason, const QString& why)
{
    std::lock_guard lock(mutex_);
    if (const auto status = links_.find(link); status != links_.end()) {
        if (status->second.reason < 0)
            status->second.reason = status->second.open ? MQRC_CONNECTION_BROKEN : reason;
        if (putReason_ < 0)
            putReason_ = MQRC_CONNECTION_BROKEN;
    }
    if (get_.active && get_.link == link) {
        get_.active = false;
        get_.reason = reason;
    }
    if (!why.isEmpty())
        why_ = why;
    changed_.notify_all();
}

int AmqpClient::linkOf(const proton::link& link) const
{
    for (const auto& [id, sender] : senders_)
        if (sender == link)
            return id;
    for (const auto& [id, receiver] : receivers_)
        if (receiver == link)
            return id;
    return 0;
}

void AmqpClient::endLoop()
{
    if (container_)
        container_->stop();
    if (loop_.joinable())
        loop_.join();
    container_.reset();
}

void AmqpClient::on_container_start(proton::container& container)
{
    connectTo(container, 0);
}

void AmqpClient::connectTo(proton::container& container, int index)
{
    const std::string url = endpoint_.urls.value(index).toStdString();
    const bool tls = url.rfind("amqps:", 0) == 0;
    proton::connection_options options;
    // The connection goes to the address checked, never to a second look-up
    // of the name; the name is what TLS checks the certificate against and
    // what the open frame carries. The queue manager's name travels as a
    // property.
    options.virtual_host(endpoint_.hostName.toStdString());
    options.properties({{proton::symbol(kQueueManagerProperty), endpoint_.queueManager.toStdString()}});
    options.idle_timeout(proton::duration(30000));
    options.max_frame_size(kFrameBytes);
    if (endpoint_.user.isEmpty()) {
        options.sasl_allowed_mechs("ANONYMOUS");
    } else {
        // The queue manager allows PLAIN over TLS, or in the clear to a
        // loopback address only.
        options.sasl_allowed_mechs("PLAIN");
        options.sasl_allow_insecure_mechs(!tls);
        options.user(endpoint_.user.toStdString());
        options.password(endpoint_.password.toStdString());
    }
    if (tls) {
        if (endpoint_.caFile.isEmpty())
            options.ssl_client_options(proton::ssl_client_options());
        else
            options.ssl_client_options(
                proton::ssl_client_options(endpoint_.caFile.toStdString(), proton::ssl::VERIFY_PEER_NAME));
    }
    attempt_ = index;
    attempting_ = container.connect(url, options);
    if (tls)
        watchHandshake(container, index,
            std::chrono::steady_clock::now() + std::chrono::milliseconds(endpoint_.handshakeTimeoutMs));
}

void AmqpClient::watchHandshake(proton::container& container, int index, std::chrono::steady_clock::time_point deadline)
{
    // Looked at every quarter second on the container (a connection's own
    // queue must not outlive it, and a container that is stopped waits for
    // its next timer), until the attempt is over or its time has run out.
    container.schedule(proton::duration(kHandshakeLookMs), [this, &container, index, deadline] {
        if (index != attempt_ || !attempting_)
            return;
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::Connecting)
                return;
        }
        if (!attempting_.transport().ssl().cipher().empty())
            return; // the handshake is done; the open has its own wait
        if (std::chrono::steady_clock::now() < deadline) {
            watchHandshake(container, index, deadline);
            return;
        }
        connectionDown(MQRC_Q_MGR_NOT_AVAILABLE,
            QStringLiteral("the server did not finish the TLS handshake within %1 ms").arg(endpoint_.handshakeTimeoutMs));
    });
}

bool AmqpClient::current(proton::transport& transport) const
{
    return !attempting_ || transport.connection() == attempting_;
}

void AmqpClient::on_connection_open(proton::connection& connection)
{
    const proton::value refused = connection.properties()[proton::symbol(kEstablishmentFailed)];
    if (refused.type() == proton::BOOLEAN && proton::get<bool>(refused))
        return; // the close with the server's reason follows
    std::lock_guard lock(mutex_);
    connection_ = connection;
    queue_ = &connection.work_queue();
    if (state_ == State::Connecting)
        state_ = State::Open;
    changed_.notify_all();
}

void AmqpClient::on_connection_error(proton::connection& connection)
{
    const proton::error_condition error = connection.error();
    // A broker may end the whole connection when a link names no queue.
    failLinks(error);
    connectionDown(error.name() == kNotFound ? MQRC_Q_MGR_NAME_ERROR : MQRC_Q_MGR_NOT_AVAILABLE, describe(error));
}

void AmqpClient::on_transport_error(proton::transport& transport)
{
    if (!current(transport))
        return;
    const proton::error_condition error = transport.error();
    bool connecting = false;
    {
        std::lock_guard lock(mutex_);
        connecting = state_ == State::Connecting && !cancelled_;
    }
    // An address that does not take the connection: the next one may.
    if (connecting && attempt_ + 1 < endpoint_.urls.size() && error.name() == "proton:io") {
        connectTo(transport.connection().container(), attempt_ + 1);
        return;
    }
    connectionDown(error.name() == kUnauthorized ? MQRC_NOT_AUTHORIZED : MQRC_Q_MGR_NOT_AVAILABLE, describe(error));
}

void AmqpClient::on_transport_close(proton::transport& transport)
{
    if (!current(transport))
        return;
    connectionDown(MQRC_Q_MGR_NOT_AVAILABLE, QStringLiteral("the server closed the connection"));
}

void AmqpClient::linkOpened(const proton::link& link, const std::string& address)
{
    if (address.empty())
        return; // a refusal: the detach with the server's reason follows
    std::lock_guard lock(mutex_);
    const int id = linkOf(link);
    if (const auto status = links_.find(id); status != links_.end())
        status->second.open = true;
    if (replyNodes_.contains(id))
        replyAddress_ = QString::fromStdString(address);
    changed_.notify_all();
}

void AmqpClient::linkFailed(const proton::link& link)
{
    const proton::error_condition error = link.error();
    linkEnded(linkOf(link), error.name() == kNotFound ? MQRC_UNKNOWN_OBJECT_NAME : MQRC_CONNECTION_BROKEN,
        describe(error));
}

void AmqpClient::on_sender_open(proton::sender& sender)
{
    linkOpened(sender, sender.target().address());
}

void AmqpClient::on_sender_error(proton::sender& sender)
{
    linkFailed(sender);
}

void AmqpClient::on_sender_close(proton::sender& sender)
{
    linkEnded(linkOf(sender), MQRC_UNKNOWN_OBJECT_NAME, {});
}

void AmqpClient::on_receiver_open(proton::receiver& receiver)
{
    linkOpened(receiver, receiver.source().address());
}

void AmqpClient::on_receiver_error(proton::receiver& receiver)
{
    linkFailed(receiver);
}

void AmqpClient::on_receiver_close(proton::receiver& receiver)
{
    linkEnded(linkOf(receiver), MQRC_UNKNOWN_OBJECT_NAME, {});
}

void AmqpClient::on_session_error(proton::session& session)
{
    failLinks(session.error());
}

void AmqpClient::failLinks(const proton::error_condition& error)
{
    const int reason = error.name() == kNotFound ? MQRC_UNKNOWN_OBJECT_NAME : MQRC_CONNECTION_BROKEN;
    std::vector<int> links;
    for (const auto& [id, sender] : senders_)
        links.push_back(id);
    for (const auto& [id, receiver] : receivers_)
        links.push_back(id);
    for (const int link : links)
        linkEnded(link, reason, describe(error));
}

void AmqpClient::on_error(const proton::error_condition& error)
{
    std::lock_guard lock(mutex_);
    if (why_.isEmpty())
        why_ = describe(error);
}

void AmqpClient::on_tracker_accept(proton::tracker&)
{
    std::lock_guard lock(mutex_);
    putReason_ = MQRC_NONE;
    changed_.notify_all();
}

void AmqpClient::on_tracker_reject(proton::tracker&)
{
    std::lock_guard lock(mutex_);
    putReason_ = MQRC_PUT_INHIBITED;
    why_ = QStringLiteral("the server refused the message");
    changed_.notify_all();
}

void AmqpClient::on_tracker_release(proton::tracker& tracker)
{
    on_tracker_reject(tracker);
}

void AmqpClient::on_message(proton::delivery& delivery, proton::message& message)
{
    AmqpMessage in;
    in.body = bodyBytes(message);
    in.messageId = idBytes(message.id());
    in.correlationId = idBytes(message.correlation_id());
    in.replyTo = QString::fromStdString(message.reply_to());
    in.format = textProperty(message, kFormatProperty);
    in.replyToQueueManager = textProperty(message, kReplyToQueueManagerProperty);
    const int link = linkOf(delivery.receiver());
    bool kept = false;
    {
        std::lock_guard lock(mutex_);
        if (get_.active && get_.link == link) {
            kept = offer(in, size_t(in.body.size()));
        } else {
            // The get has given up: the next one looks at it first.
            held_ = Held {link, in};
            kept = true;
        }
    }
    if (kept) {
        heldDelivery_ = delivery;
        return;
    }
    delivery.accept();
    tell(QStringLiteral("Dropped a reply to an earlier request"));
    proton::receiver receiver = delivery.receiver();
    giveCredit(receiver);
}

} // namespace kb::mq
