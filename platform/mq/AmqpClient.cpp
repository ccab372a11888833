// The AMQP 1.0 connection of one queue manager on Qpid Proton's engine: the
// connection, its links, puts and their outcomes, and replies read frame by
// frame as they arrive (AmqpMessage.h), so that one larger than any reply or
// not one at all is refused at the frame that shows it and every other is
// read once into room made for it.

#include "platform/mq/AmqpClient.h"

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <cstring>
#include <string_view>
#include <proton/codec.h>
#include <proton/condition.h>
#include <proton/connection.h>
#include <proton/delivery.h>
#include <proton/disposition.h>
#include <proton/event.h>
#include <proton/link.h>
#include <proton/proactor.h>
#include <proton/sasl.h>
#include <proton/session.h>
#include <proton/ssl.h>
#include <proton/terminus.h>
#include <proton/transport.h>
#include <proton/binary.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>

namespace kb::mq {

namespace {

// The open frame property by which a server says it is about to refuse the
// connection it has just opened.
const char* const kEstablishmentFailed = "amqp:connection-establishment-failed";
// The error condition of a login the server refuses.
const char* const kUnauthorized = "amqp:unauthorized-access";
// The condition of a connection that could not be made or was cut.
const char* const kIoError = "proton:io";
// How often an unfinished TLS handshake is looked at (ms).
constexpr pn_millis_t kHandshakeLookMs = 250;
// The largest frame the server may send: a reply comes in frames, each read
// as it arrives.
constexpr uint32_t kFrameBytes = 64 * 1024;
// How long the server may stay silent (ms) before Proton counts the connection as lost.
constexpr pn_millis_t kIdleTimeoutMs = 30000;

// Bodies and ids travel as AMQP binary, not as strings, so bytes of any value pass unchanged.
proton::binary toBinary(const QByteArray& bytes)
{
    return proton::binary(bytes.begin(), bytes.end());
}

// A condition that is not set has no name and so matches nothing.
bool named(pn_condition_t* condition, const char* name)
{
    const char* own = pn_condition_get_name(condition);
    return own != nullptr && std::strcmp(own, name) == 0;
}

// Gives "name: description", or the name alone when there is no description. An unset condition
// gives an empty text, which linkEnded() takes as nothing new to say.
QString describe(pn_condition_t* condition)
{
    if (condition == nullptr || !pn_condition_is_set(condition))
        return {};
    const char* name = pn_condition_get_name(condition);
    const char* description = pn_condition_get_description(condition);
    QString text = QString::fromUtf8(name != nullptr ? name : "");
    if (description != nullptr && *description != '\0')
        text += QStringLiteral(": ") + QString::fromUtf8(description);
    return text;
}

// Empty when the other side named no address, which linkOpened() reads as a refusal.
std::string addressOf(pn_terminus_t* terminus)
{
    const char* address = pn_terminus_get_address(terminus);
    return address != nullptr ? address : std::string();
}

// Whether the map `properties` (of an open frame) holds `key` as true.
bool propertyTrue(pn_data_t* properties, const char* key)
{
    bool found = false;
    // Proton's data is read through a cursor that stays where the last reader left it, so it is
    // set to the start here and again at the end.
    pn_data_rewind(properties);
    if (pn_data_next(properties) && pn_data_type(properties) == PN_MAP) {
        pn_data_enter(properties);
        while (pn_data_next(properties)) {
            // Each round takes a key and then its value, also for keys not wanted, or the walk
            // would fall out of step and read values as keys. Only a key of type symbol counts.
            const bool isKey = pn_data_type(properties) == PN_SYMBOL
                && std::string_view(pn_data_get_symbol(properties).start, pn_data_get_symbol(properties).size) == key;
            if (!pn_data_next(properties))
                break;
            if (isKey && pn_data_type(properties) == PN_BOOL)
                found = pn_data_get_bool(properties);
        }
        pn_data_exit(properties);
    }
    pn_data_rewind(properties);
    return found;
}

// Replaces whatever the map held before with this one pair. The enter and exit calls put the pair
// inside the map rather than beside it.
void putTextProperty(pn_data_t* properties, const char* key, const std::string& value)
{
    pn_data_clear(properties);
    pn_data_put_map(properties);
    pn_data_enter(properties);
    pn_data_put_symbol(properties, pn_bytes(std::strlen(key), key));
    pn_data_put_string(properties, pn_bytes(value.size(), value.data()));
    pn_data_exit(properties);
}

// A link name no other link of the connection has.
std::string newLinkName()
{
    QByteArray name(16, Qt::Uninitialized);
    // fillRange() counts in 32-bit words: 16 bytes are 4 words, which become a name of 32 hex
    // digits. The size must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(name.data()), name.size() / 4);
    return name.toHex().toStdString();
}

} // namespace

AmqpClient::AmqpClient() = default;

// The cancel wakes any wait and marks the end as wanted; endLoop() then joins the thread, which
// uses this object until its last step.
AmqpClient::~AmqpClient()
{
    cancel();
    endLoop();
}

// Returns a copy made under the lock, since the loop thread may write the text at any moment.
QString AmqpClient::why() const
{
    std::lock_guard lock(mutex_);
    return why_;
}

// Starts the loop thread and waits until it has moved the state away from Connecting. A client can
// be opened once: nothing sets the state back to Idle, so a second call gets MQRC_HCONN_ERROR,
// also after a failed first one.
int AmqpClient::open(const AmqpEndpoint& endpoint)
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Idle)
            return MQRC_HCONN_ERROR;
        // Set before the thread starts and not changed afterwards, which is why both threads may
        // read it without the lock.
        endpoint_ = endpoint;
        state_ = State::Connecting;
    }
    proactor_ = pn_proactor();
    loop_ = std::thread([this] {
        run();
        // Wakes whoever still waits when the loop ends. If the connection was down already, its
        // first reason and text stay.
        connectionDown(MQRC_Q_MGR_NOT_AVAILABLE, QStringLiteral("the connection ended"));
    });
    std::unique_lock lock(mutex_);
    waitFor(lock, endpoint.openTimeoutMs, [this] { return state_ != State::Connecting; });
    if (state_ == State::Open)
        return MQRC_NONE;
    // Nothing decided within the time. The state goes to Down first, so that an open frame
    // arriving now is ignored by connectionOpened().
    if (state_ == State::Connecting && !cancelled_) {
        why_ = QStringLiteral("the server did not answer within %1 ms").arg(endpoint.openTimeoutMs);
        state_ = State::Down;
        reason_ = MQRC_Q_MGR_NOT_AVAILABLE;
        // The loop thread takes the mutex on its way out; joining it with the lock held would
        // never end.
        lock.unlock();
        endLoop();
        return MQRC_Q_MGR_NOT_AVAILABLE;
    }
    const int reason = cancelled_ ? MQRC_CONNECTION_QUIESCING : reason_;
    lock.unlock();
    endLoop();
    return reason;
}

// The body of the loop thread. Proton's connection, session, links and deliveries are worked on
// here, and other threads reach them through post().
void AmqpClient::run()
{
    connectTo(0);
    bool running = true;
    while (running) {
        pn_event_batch_t* events = pn_proactor_wait(proactor_);
        try {
            // handle() stands first so that the rest of the batch is still handled after one event
            // has asked for the end.
            while (pn_event_t* event = pn_event_batch_next(events))
                running = handle(event) && running;
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the whole process; here it ends only the
            // connection, with its text as the reason.
            connectionDown(MQRC_Q_MGR_NOT_AVAILABLE, QString::fromLocal8Bit(e.what()));
            running = false;
        }
        // Each batch has to be handed back, also after an exception, before the proactor can go on
        // with that connection.
        pn_proactor_done(proactor_, events);
    }
}

// Returns false when the loop is to end. A link closed and a link merely detached differ only in
// the flag passed on, which decides how linkClosed() answers.
bool AmqpClient::handle(pn_event_t* event)
{
    switch (pn_event_type(event)) {
    case PN_CONNECTION_WAKE:
        runJobs();
        break;
    case PN_CONNECTION_REMOTE_OPEN:
        connectionOpened(pn_event_connection(event));
        break;
    case PN_CONNECTION_REMOTE_CLOSE:
        connectionClosed(pn_event_connection(event));
        break;
    case PN_SESSION_REMOTE_CLOSE:
        sessionEnded(pn_event_session(event));
        break;
    case PN_LINK_REMOTE_OPEN:
        linkOpened(pn_event_link(event));
        break;
    case PN_LINK_REMOTE_CLOSE:
        linkClosed(pn_event_link(event), true);
        break;
    case PN_LINK_REMOTE_DETACH:
        linkClosed(pn_event_link(event), false);
        break;
    case PN_DELIVERY:
        delivered(pn_event_delivery(event));
        break;
    case PN_TRANSPORT_CLOSED:
        transportClosed(pn_event_transport(event));
        break;
    case PN_PROACTOR_TIMEOUT:
        lookAtHandshake();
        break;
    case PN_PROACTOR_INTERRUPT:
    case PN_PROACTOR_INACTIVE:
        // Told to end, or the connection is gone.
        return false;
    default:
        break;
    }
    return true;
}

// Several wakes may arrive as one event, so everything queued is run. The jobs run without the
// lock because some of them take it themselves, and in the order they were posted.
void AmqpClient::runJobs()
{
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
    }
    for (const auto& job : jobs)
        job();
}

// Begins an attempt at one of the endpoint's addresses and returns at once; the outcome comes as
// events. transportClosed() calls it again for the next address.
void AmqpClient::connectTo(int index)
{
    const QUrl url(endpoint_.urls.value(index));
    const bool tls = url.scheme() == QLatin1String("amqps");
    pn_connection_t* connection = pn_connection();
    // The connection goes to the address checked, never to a second look-up
    // of the name; the name is what TLS checks the certificate against and
    // what the open frame carries. The queue manager's name travels as a
    // property.
    const QByteArray host = endpoint_.hostName.toUtf8();
    pn_connection_set_container(connection, endpoint_.containerId.toUtf8().constData());
    pn_connection_set_hostname(connection, host.constData());
    putTextProperty(pn_connection_properties(connection), kQueueManagerProperty, endpoint_.queueManager.toStdString());
    pn_transport_t* transport = pn_transport();
    // This is told to the server, which has to split larger messages, so arrived() sees them piece
    // by piece.
    pn_transport_set_max_frame(transport, kFrameBytes);
    pn_transport_set_idle_timeout(transport, kIdleTimeoutMs);
    pn_sasl_t* sasl = pn_sasl(transport);
    if (endpoint_.user.isEmpty()) {
        pn_sasl_allowed_mechs(sasl, "ANONYMOUS");
    } else {
        // The queue manager allows PLAIN over TLS, or in the clear to a
        // loopback address only.
        pn_sasl_allowed_mechs(sasl, "PLAIN");
        // Proton does not offer PLAIN on an unencrypted connection unless this is set, so with TLS
        // it stays off.
        pn_sasl_set_allow_insecure_mechs(sasl, !tls);
        pn_connection_set_user(connection, endpoint_.user.toUtf8().constData());
        pn_connection_set_password(connection, endpoint_.password.toUtf8().constData());
    }
    if (tls) {
        pn_ssl_domain_t* domain = nullptr; // the system's store
        if (!endpoint_.caFile.isEmpty()) {
            domain = pn_ssl_domain(PN_SSL_MODE_CLIENT);
            if (domain == nullptr
                || pn_ssl_domain_set_trusted_ca_db(domain, QFile::encodeName(endpoint_.caFile).constData()) != 0
                || pn_ssl_domain_set_peer_authentication(domain, PN_SSL_VERIFY_PEER_NAME, nullptr) != 0) {
                if (domain != nullptr)
                    pn_ssl_domain_free(domain);
                // Nothing has been handed to the proactor yet, so both are freed by hand. After
                // pn_proactor_connect2() they belong to it.
                pn_transport_free(transport);
                pn_connection_free(connection);
                connectionDown(MQRC_Q_MGR_NOT_AVAILABLE,
                    QStringLiteral("the trusted certificates in %1 cannot be read").arg(endpoint_.caFile));
                // No other address is tried, as the same file would fail there too. The loop then
                // waits idle until open() sees the state and ends it.
                return;
            }
        }
        pn_ssl_t* ssl = pn_ssl(transport);
        pn_ssl_init(ssl, domain, nullptr);
        pn_ssl_set_peer_hostname(ssl, host.constData());
        if (domain != nullptr)
            pn_ssl_domain_free(domain);
    }
    pn_connection_open(connection);
    // transportClosed() needs both: the index to find the next address, the pointer to tell this
    // attempt's events from those of an earlier one.
    attempt_ = index;
    attempting_ = connection;
    char address[PN_MAX_ADDR];
    // A port in the URL wins; without one amqps gets 5671 and amqp 5672.
    pn_proactor_addr(address, sizeof address, url.host().toUtf8().constData(),
        QByteArray::number(url.port(tls ? 5671 : 5672)).constData());
    pn_proactor_connect2(proactor_, connection, transport, address);
    handshaking_ = tls;
    if (tls) {
        handshakeDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(endpoint_.handshakeTimeoutMs);
        // The proactor's timeout fires once, so lookAtHandshake() sets it anew for every further
        // look.
        pn_proactor_set_timeout(proactor_, kHandshakeLookMs);
    }
}

// Polls the handshake by asking for the cipher's name, which exists only once it is done. With a
// limit of 1000 ms the looks come after about 250, 500 and 750 ms, and the first one at or past
// 1000 ms gives up.
void AmqpClient::lookAtHandshake()
{
    if (!handshaking_ || attempting_ == nullptr)
        return;
    {
        std::lock_guard lock(mutex_);
        // open() may have given up meanwhile; then there is nothing left to watch.
        if (state_ != State::Connecting) {
            handshaking_ = false;
            return;
        }
    }
    pn_transport_t* transport = pn_connection_transport(attempting_);
    char cipher[128];
    if (transport != nullptr && pn_ssl_get_cipher_name(pn_ssl(transport), cipher, sizeof cipher)) {
        handshaking_ = false; // the handshake is done; the open has its own wait
        return;
    }
    if (std::chrono::steady_clock::now() < handshakeDeadline_) {
        pn_proactor_set_timeout(proactor_, kHandshakeLookMs);
        return;
    }
    handshaking_ = false;
    // Marks the connection down and wakes open(), whose endLoop() then cuts the transport.
    connectionDown(MQRC_Q_MGR_NOT_AVAILABLE,
        QStringLiteral("the server did not finish the TLS handshake within %1 ms").arg(endpoint_.handshakeTimeoutMs));
}

// Moves the state to Open, from which point post() takes work.
void AmqpClient::connectionOpened(pn_connection_t* connection)
{
    if (propertyTrue(pn_connection_remote_properties(connection), kEstablishmentFailed))
        return; // the close with the server's reason follows
    std::lock_guard lock(mutex_);
    // Too late: open() has already returned a failure, and the connection must not come to life
    // behind it.
    if (state_ != State::Connecting)
        return;
    connection_ = connection;
    state_ = State::Open;
    changed_.notify_all();
}

void AmqpClient::connectionClosed(pn_connection_t* connection)
{
    // A close without a condition is an orderly end; the state then changes only in
    // transportClosed().
    pn_condition_t* error = pn_connection_remote_condition(connection);
    if (pn_condition_is_set(error)) {
        // A broker may end the whole connection when a link names no queue.
        failLinks(
            named(error, kNotFound) ? MQRC_UNKNOWN_OBJECT_NAME : MQRC_CONNECTION_BROKEN, describe(error));
        // After failLinks(), so that a waiting attach finds its link's own reason before it sees
        // the connection down. The reason given here counts only while still connecting;
        // connectionDown() chooses another for an open connection.
        connectionDown(named(error, kNotFound) ? MQRC_Q_MGR_NAME_ERROR : MQRC_Q_MGR_NOT_AVAILABLE, describe(error));
    }
    // Answers the server's close with our own, which completes the exchange.
    pn_connection_close(connection);
}

// The last event of an attempt: goes on to the next address or reports the connection as down.
void AmqpClient::transportClosed(pn_transport_t* transport)
{
    if (pn_transport_connection(transport) != attempting_)
        return; // an address given up on
    pn_condition_t* error = pn_transport_condition(transport);
    bool connecting = false;
    {
        std::lock_guard lock(mutex_);
        connecting = state_ == State::Connecting && !cancelled_;
    }
    // An address that does not take the connection: the next one may.
    if (connecting && pn_condition_is_set(error) && attempt_ + 1 < endpoint_.urls.size() && named(error, kIoError)) {
        // Only an input or output error leads on, not a refused login, which ends the search. With
        // two addresses attempt 0 is followed by attempt 1, and a failure of that one is reported.
        connectTo(attempt_ + 1);
        return;
    }
    // The connection is freed after this event: nothing of it is kept.
    attempting_ = nullptr;
    // What held_ still has may stay: its tokens are no longer in kept_, so settle() passes over
    // them.
    handshaking_ = false;
    session_ = nullptr;
    senders_.clear();
    receivers_.clear();
    arrivals_.clear();
    pendingPut_ = nullptr;
    kept_.clear();
    if (pn_condition_is_set(error))
        connectionDown(named(error, kUnauthorized) ? MQRC_NOT_AUTHORIZED : MQRC_Q_MGR_NOT_AVAILABLE, describe(error));
    else
        connectionDown(MQRC_Q_MGR_NOT_AVAILABLE, QStringLiteral("the server closed the connection"));
}

// Opens a link for puts. The number stored in `link` is what send() and detach() take.
int AmqpClient::attach(const QString& address, int& link)
{
    return attachLink(address, true, link);
}

// Opens a receiving link on a node of its own: the base, a dot and 16 hex digits from 8 random
// bytes, so that clients with the same base do not meet. The server may answer with another
// address, which replyAddress() then gives.
int AmqpClient::attachReplyNode(const QString& base, int& link)
{
    QByteArray suffix(8, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(suffix.data()), suffix.size() / 4);
    return attachLink(base + u'.' + QString::fromLatin1(suffix.toHex()), false, link);
}

// One session carries the links. It is made with the first link and again after the server has
// ended it; only the loop thread may call this.
pn_session_t* AmqpClient::session()
{
    if (session_ == nullptr) {
        session_ = pn_session(connection_);
        pn_session_open(session_);
    }
    return session_;
}

// Queues the making of the link on the loop thread and waits for the server's answer. The caller's
// `link` is set even when the attach fails, but a link that was refused or not answered is
// detached here.
int AmqpClient::attachLink(const QString& address, bool sender, int& link)
{
    std::unique_lock lock(mutex_);
    link = nextLink_++;
    links_[link] = LinkStatus();
    const std::string name = address.toStdString();
    // The job takes copies, because the caller's `link` is a reference that may be gone by the
    // time a late job runs.
    const int id = link;
    if (!post([this, name, sender, id] {
            const std::string linkName = newLinkName();
            if (sender) {
                pn_link_t* put = pn_sender(session(), linkName.c_str());
                pn_terminus_set_address(pn_link_target(put), name.c_str());
                pn_link_open(put);
                senders_[id] = put;
                return;
            }
            // The node lives as long as this link: nothing of it outlasts
            // the connection. The largest message taken is told in the attach.
            pn_link_t* get = pn_receiver(session(), linkName.c_str());
            pn_terminus_t* source = pn_link_source(get);
            pn_terminus_set_address(source, name.c_str());
            pn_terminus_set_durability(source, PN_NONDURABLE);
            pn_terminus_set_expiry_policy(source, PN_EXPIRE_WITH_LINK);
            pn_link_set_max_message_size(get, kMaxReplyMessageBytes);
            pn_link_open(get);
            replyNodes_[id] = name;
            receivers_[id] = get;
        }))
        return downReason();
    // A reason of -1 means that nothing has ended the link; linkOpened() and linkEnded() set what
    // is looked at here.
    const int ended = waitFor(lock, endpoint_.openTimeoutMs, [&] { return links_[id].open || links_[id].reason >= 0; });
    if (links_[id].open)
        return MQRC_NONE;
    // The link's own reason comes first, then a cancel or a lost connection. With neither the time
    // ran out, which counts as a broken connection.
    const int reason = links_[id].reason >= 0 ? links_[id].reason : ended != 0 ? ended : MQRC_CONNECTION_BROKEN;
    // detach() takes the mutex itself.
    lock.unlock();
    detach(id);
    return reason;
}

// Empty until the server has opened a reply node.
QString AmqpClient::replyAddress() const
{
    std::lock_guard lock(mutex_);
    return replyAddress_;
}

// The client's record goes at once, so later calls with this number get MQRC_HOBJ_ERROR; the
// Proton link is closed later on the loop thread. If the connection is down the job is refused and
// there is nothing left to close.
void AmqpClient::detach(int link)
{
    std::lock_guard lock(mutex_);
    links_.erase(link);
    held_.erase(link);
    post([this, link] {
        // Looked up again when the job runs, as the server may have ended the link in between.
        if (const auto s = senders_.find(link); s != senders_.end())
            pn_link_close(s->second);
        if (const auto r = receivers_.find(link); r != receivers_.end())
            pn_link_close(r->second);
        forgetLink(link);
    });
}

// Sends one message and waits for the server's verdict on it. The client has room for one put at a
// time (putLink_, putReason_, pendingPut_), so calls must not overlap.
int AmqpClient::send(int link, const AmqpMessage& message, int timeoutMs)
{
    proton::message out;
    out.body(toBinary(message.body));
    out.id(toBinary(message.messageId));
    if (!message.correlationId.isEmpty())
        out.correlation_id(toBinary(message.correlationId));
    // Runs before the lock is taken because replyAddress() takes it too. The server's address for
    // the reply node is preferred; the queue name itself travels as a property below.
    out.reply_to((replyAddress().isEmpty() ? message.replyTo : replyAddress()).toStdString());
    out.content_type("text/plain");
    out.properties().put(kFormatProperty, message.format.toStdString());
    out.properties().put(kReplyToQueueManagerProperty, message.replyToQueueManager.toStdString());
    out.properties().put(kReplyToQueueProperty, message.replyTo.toStdString());
    std::vector<char> encoded;
    out.encode(encoded);

    std::unique_lock lock(mutex_);
    // contains() comes first, since the index operator would create an entry for an unknown
    // number.
    if (!links_.contains(link) || !links_[link].open)
        return MQRC_HOBJ_ERROR;
    if (links_[link].reason >= 0)
        return links_[link].reason;
    putLink_ = link;
    // -1 stands for no verdict yet. It is set before the job is posted, so that a quick answer is
    // not overwritten.
    putReason_ = -1;
    if (!post([this, link, encoded = std::move(encoded)] {
            const auto s = senders_.find(link);
            if (s == senders_.end()) {
                std::lock_guard inner(mutex_);
                putReason_ = MQRC_HOBJ_ERROR;
                changed_.notify_all();
                return;
            }
            // The counter's eight bytes serve as the delivery's tag, so no two puts of this client
            // share one.
            const quint64 tag = ++nextTag_;
            pendingPut_ = pn_delivery(s->second, pn_dtag(reinterpret_cast<const char*>(&tag), sizeof tag));
            pn_link_send(s->second, encoded.data(), encoded.size());
            // Ends the message; until then Proton takes further bytes as part of the same one.
            pn_link_advance(s->second);
        }))
        return downReason();
    const int ended = waitFor(lock, timeoutMs, [this] { return putReason_ >= 0; });
    // A verdict counts even if the connection went down or the client was cancelled right after
    // it.
    if (putReason_ >= 0)
        return putReason_;
    // The time ran out. The message may or may not have reached the queue, so the caller learns
    // only that the exchange is broken.
    if (ended == 0)
        why_ = QStringLiteral("the server did not take the message within %1 ms").arg(timeoutMs);
    return ended != 0 ? ended : MQRC_CONNECTION_BROKEN;
}

// Proton reports outcomes of puts and incoming frames by the same event; the link's direction
// tells them apart.
void AmqpClient::delivered(pn_delivery_t* delivery)
{
    if (pn_link_is_sender(pn_delivery_link(delivery)))
        putAnswered(delivery);
    else
        arrived(delivery);
}

// Four outcomes are final; other states leave the put waiting. Only an accepted message is a
// success, and the other three give MQRC_PUT_INHIBITED.
void AmqpClient::putAnswered(pn_delivery_t* delivery)
{
    if (!pn_delivery_updated(delivery))
        return;
    pn_delivery_clear(delivery);
    const uint64_t outcome = pn_delivery_remote_state(delivery);
    const bool answered = outcome == PN_ACCEPTED || outcome == PN_REJECTED || outcome == PN_RELEASED
        || outcome == PN_MODIFIED;
    if (delivery == pendingPut_ && answered) {
        std::lock_guard lock(mutex_);
        putReason_ = outcome == PN_ACCEPTED ? MQRC_NONE : MQRC_PUT_INHIBITED;
        if (outcome != PN_ACCEPTED)
            why_ = QStringLiteral("the server refused the message");
        changed_.notify_all();
    }
    // Settling gives the delivery back to Proton, so the pointer to it is dropped first.
    if (pn_delivery_settled(delivery)) {
        if (delivery == pendingPut_)
            pendingPut_ = nullptr;
        pn_delivery_settle(delivery);
    }
}

// Waits for a reply whose correlation id is `match`, or for any reply if that is empty. A body of
// 5000 bytes with a capacity of 4096 gives MQRC_TRUNCATED_MSG_FAILED and a total of 5000; the
// reply is held, and a second call with room for 5000 gets it without a new transfer. One get at a
// time.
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
    if (const auto kept = held_.find(link); kept != held_.end()) {
        // A copy, because offer() may erase or overwrite the very entry it is reading from.
        const Held held = kept->second;
        if (!offer(held.message, held.token)) {
            held_.erase(link);
            // The dropped reply is accepted all the same, so that the server does not keep it for
            // another delivery.
            post([this, token = held.token] { settle(token); });
            // The notice is foreign code and must not run under the mutex. The loop thread may
            // answer the get in this gap, which is why `waiting` is worked out after the lock is
            // back.
            lock.unlock();
            tell(QStringLiteral("Dropped a reply to an earlier request"));
            lock.lock();
        }
    }
    // Credit for one message, unless the link still holds credit given
    // before or a message kept back has ended the get.
    const bool waiting = get_.reason < 0;
    if (!post([this, link, waiting] {
            const auto r = receivers_.find(link);
            if (waiting && r != receivers_.end() && pn_link_credit(r->second) == 0)
                giveCredit(r->second);
        })) {
        get_.active = false;
        return downReason();
    }
    const int ended = waitFor(lock, waitMs, [this] { return get_.reason >= 0; });
    // From here on a late reply is put in held_ by took(), where the next call finds it.
    get_.active = false;
    // No answer and no other end means that the time ran out. The credit given stays with the
    // server, hence the test for zero credit above.
    if (get_.reason < 0)
        return ended != 0 ? ended : MQRC_NO_MSG_AVAILABLE;
    // Set for a refused reply as well, so the caller knows what size was told.
    total = get_.total;
    if (get_.reason == MQRC_NONE) {
        message = get_.message;
        // The server is told that the reply was taken only now that the caller has it.
        post([this, token = get_.token] { settle(token); });
    }
    return get_.reason;
}

// Tries a complete reply on the waiting get; the caller holds the mutex. False means that it
// answers another request and the get goes on waiting. True means that the get is over, even when
// the reply was too large for its buffer.
bool AmqpClient::offer(const AmqpMessage& message, quint64 token)
{
    if (!get_.match.isEmpty() && message.correlationId != get_.match)
        return false;
    get_.total = size_t(message.body.size());
    // A body exactly as large as the capacity still fits.
    if (get_.total > get_.capacity) {
        get_.reason = MQRC_TRUNCATED_MSG_FAILED;
        // Kept with its token and not yet accepted, for a further get with more room.
        held_[get_.link] = Held {message, token};
    } else {
        get_.message = message;
        get_.token = token;
        get_.reason = MQRC_NONE;
        held_.erase(get_.link);
    }
    get_.active = false;
    changed_.notify_all();
    return true;
}

// Accepts and closes a delivery, on the loop thread only. A token no longer known belongs to a
// link or connection that has ended, and its delivery must not be touched.
void AmqpClient::settle(quint64 token)
{
    const auto kept = kept_.find(token);
    if (kept == kept_.end())
        return;
    pn_delivery_update(kept->second.delivery, PN_ACCEPTED);
    pn_delivery_settle(kept->second.delivery);
    kept_.erase(kept);
}

// One credit lets the server send one message, so replies come singly and do not pile up here.
void AmqpClient::giveCredit(pn_link_t* receiver)
{
    pn_link_flow(receiver, 1);
}

// Called for every frame of a reply. It gathers the bytes in the link's Arriving until the last
// frame is in, then passes the message to took(), or to refuseArrival() as soon as the reader
// refuses it.
void AmqpClient::arrived(pn_delivery_t* delivery)
{
    pn_link_t* link = pn_delivery_link(delivery);
    if (!pn_delivery_readable(delivery))
        return; // one read before, settled or answered since
    const int id = linkOf(link);
    if (id == 0) {
        // A link let go: what still comes on it is not wanted.
        pn_delivery_update(delivery, PN_RELEASED);
        pn_delivery_settle(delivery);
        return;
    }
    Arriving& arriving = arrivals_[id];
    // Another delivery starts afresh; the same one goes on. A reply of 150 KB needs at least three
    // frames of 64 KB, all of which add to one entry.
    if (arriving.delivery != delivery) {
        arriving = Arriving();
        arriving.delivery = delivery;
    }
    if (pn_delivery_aborted(delivery)) {
        // The server gave it up part-way: a waiting get waits for the next.
        arrivals_.erase(id);
        pn_delivery_settle(delivery);
        std::lock_guard lock(mutex_);
        // The aborted message has used up the credit, so a waiting get would otherwise wait for a
        // reply the server may not send.
        if (get_.active && get_.link == id)
            giveCredit(link);
        return;
    }
    readArrival(delivery, arriving.reading);
    std::optional<AmqpMessage> message;
    // The message is asked for only when no frame is outstanding. The state is tested again after
    // it, so that a fault found in the complete message is refused as well.
    if (arriving.reading.state() == MessageArrival::State::Reading && !pn_delivery_partial(delivery))
        message = arriving.reading.messageOf();
    if (arriving.reading.state() != MessageArrival::State::Reading) {
        refuseArrival(id, link);
        return;
    }
    if (!message)
        return; // more frames to come
    // This ends the life of `arriving`; the message has its own place by now.
    arrivals_.erase(id);
    // Moves the link on to its next delivery. This one stays unsettled until settle() gets its
    // token.
    pn_link_advance(link);
    took(id, link, delivery, *message);
}

// Moves the bytes that have come so far from Proton into the reader's own room, until either side
// has no more.
void AmqpClient::readArrival(pn_delivery_t* delivery, MessageArrival& reading)
{
    pn_link_t* link = pn_delivery_link(delivery);
    for (;;) {
        size_t room = 0;
        char* into = reading.room(pn_delivery_pending(delivery), room);
        if (into == nullptr)
            return;
        const ssize_t read = pn_link_recv(link, into, room);
        // Proton gives 0 when nothing is left for now and a negative number at the end or on an
        // error; both count as no bytes.
        reading.took(size_t(std::max<ssize_t>(read, 0)));
        if (read <= 0)
            return;
    }
}

// Ends a reply that is too large or cannot be read, possibly before its last frame.
void AmqpClient::refuseArrival(int id, pn_link_t* link)
{
    // Moved out before the entry is erased, since the delivery and the reader are still needed
    // below.
    const Arriving arriving = std::move(arrivals_[id]);
    arrivals_.erase(id);
    const MessageArrival& reading = arriving.reading;
    const bool tooLarge = reading.state() == MessageArrival::State::TooLarge;
    // Rejected, so that the sender does not offer it again, and settled:
    // its bytes held so far are let go, and those still to come are passed
    // over.
    pn_delivery_update(arriving.delivery, PN_REJECTED);
    pn_delivery_settle(arriving.delivery);
    {
        // A reply whose correlation cannot be read may be the one waited
        // for: the get is told, rather than left to wait in vain.
        const std::optional<QByteArray> correlation = reading.correlationId();
        std::lock_guard lock(mutex_);
        if (get_.active && get_.link == id
            && (get_.match.isEmpty() || !correlation || *correlation == get_.match)) {
            // Unlike in offer() nothing is held, so a second get with more room will not find this
            // reply.
            get_.total = reading.toldLength();
            get_.reason = tooLarge ? MQRC_TRUNCATED_MSG_FAILED : MQRC_FORMAT_ERROR;
            get_.active = false;
            why_ = reading.why();
            changed_.notify_all();
            // No new credit: the get is over, and the next one gives its own.
            return;
        }
    }
    tell(tooLarge ? QStringLiteral("Dropped a reply of %1 bytes, larger than any reply is")
                        .arg(qulonglong(reading.toldLength()))
                  : QStringLiteral("Dropped a reply that could not be read: %1").arg(reading.why()));
    // The refused reply used up the credit; another lets the server send the next one.
    giveCredit(link);
}

// Gives a complete reply to the waiting get, holds it for the next one, or drops it if it answers
// another request.
void AmqpClient::took(int id, pn_link_t* link, pn_delivery_t* delivery, const AmqpMessage& message)
{
    // Other threads know the delivery only by this number, so they never hold a pointer that
    // Proton may have freed.
    const quint64 token = ++nextToken_;
    kept_[token] = Kept {id, delivery};
    bool kept = false;
    std::optional<quint64> dropped;
    {
        std::lock_guard lock(mutex_);
        if (get_.active && get_.link == id) {
            kept = offer(message, token);
        } else {
            // The get has given up: the next one looks at it first, and at
            // no older one.
            if (const auto older = held_.find(id); older != held_.end())
                dropped = older->second.token;
            // Each link holds one reply at most; a newer one takes the place of the older.
            held_[id] = Held {message, token};
            kept = true;
        }
    }
    // Done after the lock is released, because the notice is foreign code.
    if (dropped) {
        settle(*dropped);
        tell(QStringLiteral("Dropped a reply to an earlier request"));
    }
    if (kept)
        return;
    // Not the reply waited for: it is accepted to be rid of it, and new credit keeps the get
    // waiting for its own.
    settle(token);
    tell(QStringLiteral("Dropped a reply to an earlier request"));
    giveCredit(link);
}

// Must be called without the mutex. It may run on the loop thread or on that of a receive().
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
        // Tells connectionDown() that the end is wanted, so that no error text is set and the
        // reason is MQRC_CONNECTION_QUIESCING.
        closing_ = true;
        post([this] {
            if (connection_ != nullptr)
                pn_connection_close(connection_);
        });
        // Waits five seconds at most for the server's part. A client never opened has nothing to
        // wait for.
        if (state_ != State::Idle)
            changed_.wait_for(lock, std::chrono::seconds(5), [this] { return state_ == State::Down; });
    }
    endLoop();
}

// Ends waits from any thread without waiting itself. The flag is not taken back, so later waits
// end with MQRC_CONNECTION_QUIESCING too. The thread is joined only by close() or the destructor.
void AmqpClient::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
    post([this] {
        if (connection_ != nullptr)
            pn_connection_close(connection_);
    });
}

// Queues work for the loop thread; the caller holds the mutex. False means there is no open
// connection and the work was dropped, for which downReason() has the code.
bool AmqpClient::post(std::function<void()> work)
{
    if (connection_ == nullptr || state_ != State::Open)
        return false;
    jobs_.push_back(std::move(work));
    // The lock keeps the pointer good: connectionDown() clears it under the same mutex before
    // Proton frees the connection.
    pn_connection_wake(connection_);
    return true;
}

// Returns 0 both when `done` holds and when the time is up, so callers look at their own condition
// again. Other values are the reason for an early end. `done` is run with the mutex held.
int AmqpClient::waitFor(std::unique_lock<std::mutex>& lock, int timeoutMs, const std::function<bool()>& done)
{
    // A fixed point in time, so that wakes meant for others do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto state = state_;
    // Tested before the cancel and the state, so that a result already there wins over a
    // connection that ended just after it.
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

// The code for work that can no longer be done; the caller holds the mutex. A cancel outranks the
// recorded reason, and MQRC_HCONN_ERROR is left for a client not yet open.
int AmqpClient::downReason() const
{
    if (cancelled_)
        return MQRC_CONNECTION_QUIESCING;
    if (state_ == State::Down)
        return reason_ != 0 ? reason_ : MQRC_CONNECTION_BROKEN;
    return MQRC_HCONN_ERROR;
}

// May be called several times for one end, for instance from connectionClosed(), transportClosed()
// and the thread's last step. Only the first call finds the state at Connecting or Open and sets
// the reason.
void AmqpClient::connectionDown(int reasonBeforeOpen, const QString& why)
{
    std::lock_guard lock(mutex_);
    if (state_ == State::Connecting)
        reason_ = reasonBeforeOpen;
    else if (state_ == State::Open)
        reason_ = closing_ || cancelled_ ? MQRC_CONNECTION_QUIESCING : MQRC_CONNECTION_BROKEN;
    // An earlier text stays, as it lies closer to the cause.
    if (why_.isEmpty() && state_ != State::Down && !closing_)
        why_ = why;
    if (state_ != State::Idle)
        state_ = State::Down;
    connection_ = nullptr;
    // Jobs not yet run would work on links that are gone. Those waiting for them are woken and see
    // the state.
    jobs_.clear();
    changed_.notify_all();
}

// Records why a link ended and passes the reason to a put or get waiting on it. A link already
// detached has no entry and is passed over.
void AmqpClient::linkEnded(int link, int refused, const QString& why)
{
    std::lock_guard lock(mutex_);
    const auto status = links_.find(link);
    if (status == links_.end())
        return;
    // An open link the server ends is broken; one it has not opened, refused.
    const int reason = status->second.open ? MQRC_CONNECTION_BROKEN : refused;
    // The first reason stays, so a later event for the same link cannot replace it.
    if (status->second.reason < 0)
        status->second.reason = reason;
    if (putLink_ == link && putReason_ < 0)
        putReason_ = reason;
    if (get_.active && get_.link == link) {
        get_.active = false;
        get_.reason = reason;
    }
    if (!why.isEmpty())
        why_ = why;
    changed_.notify_all();
}

// Gives 0 for a link no longer known, which arrived() takes as one let go.
int AmqpClient::linkOf(pn_link_t* link) const
{
    for (const auto& [id, sender] : senders_)
        if (sender == link)
            return id;
    for (const auto& [id, receiver] : receivers_)
        if (receiver == link)
            return id;
    return 0;
}

// Cuts the connection, ends the thread and frees the proactor. It must run without the mutex and
// not on the loop thread. A second call finds no proactor and does nothing, so close() may be
// followed by the destructor.
void AmqpClient::endLoop()
{
    if (proactor_ == nullptr)
        return;
    if (loop_.joinable()) {
        pn_proactor_disconnect(proactor_, nullptr);
        // Makes the blocked wait return an event for which handle() gives false.
        pn_proactor_interrupt(proactor_);
        loop_.join();
    }
    // Only after the join, since the loop uses the proactor up to its end.
    pn_proactor_free(proactor_);
    proactor_ = nullptr;
}

void AmqpClient::linkOpened(pn_link_t* link)
{
    // The server answered a link's attach: it is open when the answer names
    // the node; a refusal names none and is followed by the detach.
    const std::string address
        = addressOf(pn_link_is_sender(link) ? pn_link_remote_target(link) : pn_link_remote_source(link));
    if (address.empty())
        return;
    std::lock_guard lock(mutex_);
    const int id = linkOf(link);
    if (const auto status = links_.find(id); status != links_.end())
        status->second.open = true;
    // The server may have given the node another name than the one asked for, and replies have to
    // be sent to that name.
    if (replyNodes_.contains(id))
        replyAddress_ = QString::fromStdString(address);
    changed_.notify_all();
}

void AmqpClient::linkClosed(pn_link_t* link, bool closed)
{
    // Taken before forgetLink(), after which the link can no longer be matched to its number.
    const int id = linkOf(link);
    pn_condition_t* error = pn_link_remote_condition(link);
    const bool told = pn_condition_is_set(error);
    // A refusal that names no reason is a node not there.
    linkEnded(id, told && !named(error, kNotFound) ? MQRC_CONNECTION_BROKEN : MQRC_UNKNOWN_OBJECT_NAME,
        told         ? describe(error)
            : closed ? QStringLiteral("the server closed the link")
                     : QStringLiteral("the server detached the link"));
    forgetLink(id);
    if ((pn_link_state(link) & PN_LOCAL_ACTIVE) == 0)
        return; // let go of here first
    // A close is answered by a close and a detach by a detach, as the protocol asks.
    if (closed)
        pn_link_close(link);
    else
        pn_link_detach(link);
}

// The links of a session end with it, so each is failed and forgotten before the session is closed
// on this side.
void AmqpClient::sessionEnded(pn_session_t* session)
{
    pn_condition_t* error = pn_session_remote_condition(session);
    const bool told = pn_condition_is_set(error);
    failLinks(told && named(error, kNotFound) ? MQRC_UNKNOWN_OBJECT_NAME : MQRC_CONNECTION_BROKEN,
        told ? describe(error) : QStringLiteral("the server ended the session"));
    pn_session_close(session);
    // The next link begins a new session.
    if (session == session_)
        session_ = nullptr;
}

void AmqpClient::failLinks(int refused, const QString& why)
{
    // The numbers are gathered first because forgetLink() erases from the maps walked here.
    std::vector<int> links;
    for (const auto& [id, sender] : senders_)
        links.push_back(id);
    for (const auto& [id, receiver] : receivers_)
        links.push_back(id);
    for (const int link : links) {
        linkEnded(link, refused, why);
        forgetLink(link);
    }
}

// Drops the loop thread's pointers to a link and its deliveries. The entry in links_ stays, so
// send() and receive() can still give the reason the link ended, until detach() removes it.
void AmqpClient::forgetLink(int link)
{
    pn_link_t* ended = nullptr;
    if (const auto s = senders_.find(link); s != senders_.end()) {
        ended = s->second;
        senders_.erase(s);
    }
    if (const auto r = receivers_.find(link); r != receivers_.end()) {
        ended = r->second;
        receivers_.erase(r);
    }
    replyNodes_.erase(link);
    arrivals_.erase(link);
    // After this settle() finds no token of this link and leaves its deliveries alone.
    std::erase_if(kept_, [link](const auto& kept) { return kept.second.link == link; });
    if (pendingPut_ != nullptr && ended != nullptr && pn_delivery_link(pendingPut_) == ended)
        pendingPut_ = nullptr;
}

} // namespace kb::mq
