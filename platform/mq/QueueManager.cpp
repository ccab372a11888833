/*
 * Turns a channel's settings into an open AMQP connection and keeps it for the queues. connect()
 * parses the connection name, looks the host up, checks the addresses, fills one endpoint and
 * opens a client on it; only a client that opened is kept in client_. Later calls report through
 * result(), which pairs a failure's reason with the client's own text. cancel() may come from
 * another thread, so it works on current_ under cancelLock_ and leaves client_ alone.
 */
#include "platform/mq/QueueManager.h"

#include "platform/mq/AmqpClient.h"
#include "platform/mq/ConnectionName.h"

#include <QHostAddress>
#include <netdb.h>

namespace kb::mq {

Channel::Channel(QString connectionName, int transportType, QString channelName)
    : connectionName_(std::move(connectionName))
    , transportType_(transportType)
    , channelName_(std::move(channelName))
{
}

namespace {

// The addresses of a host name, looked up without Qt's event machinery (the
// caller may be a worker thread of a program without a Qt application).
QList<QHostAddress> addressesOf(const QString& host)
{
    QList<QHostAddress> addresses;
    addrinfo hints {};
    // With one socket type asked for, an address is not listed again for each of the others.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0)
        return addresses;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next)
        addresses << QHostAddress(a->ai_addr);
    freeaddrinfo(found);
    return addresses;
}

} // namespace

QueueManager::QueueManager() = default;

QueueManager::~QueueManager()
{
    disconnect();
}

bool QueueManager::connected() const
{
    return client_ != nullptr;
}

int QueueManager::answerTimeout() const
{
    return answerTimeout_;
}

void QueueManager::cancel()
{
    // The lock is held across the call, so the client cannot be destroyed under it: connect() and
    // disconnect() clear current_ under the same lock first.
    std::lock_guard lock(cancelLock_);
    cancelled_ = true;
    if (current_ != nullptr)
        current_->cancel();
}

bool QueueManager::fail(int reason, const QString& why)
{
    reason_ = reason;
    why_ = why;
    return false;
}

bool QueueManager::result(int reason)
{
    reason_ = reason;
    if (reason != MQRC_NONE && client_)
        why_ = client_->why();
    return reason == MQRC_NONE;
}

bool QueueManager::connect()
{
    if (client_)
        return result(MQRC_NONE);
    why_.clear();
    if (channel_ == nullptr || channel_->transportType() != MQXPT_TCP)
        return fail(MQRC_Q_MGR_NOT_AVAILABLE, QStringLiteral("no TCP channel is set"));
    answerTimeout_ = channel_->answerTimeout();
    const bool tls = !channel_->plain();
    const HostPort address = parseConnectionName(channel_->connectionName(), tls ? kAmqpsPort : kAmqpPort);
    if (!address.valid)
        return fail(MQRC_HOST_NOT_AVAILABLE,
            QStringLiteral("the connection name \"%1\" is not host(port)").arg(channel_->connectionName()));
    const QList<QHostAddress> addresses
        = channel_->resolver() ? channel_->resolver()(address.host) : addressesOf(address.host);
    if (addresses.isEmpty())
        return fail(MQRC_HOST_NOT_AVAILABLE, QStringLiteral("the host %1 is not known").arg(address.host));
    if (!tls) {
        // One address outside loopback refuses the whole name, since every address found goes into
        // the endpoint.
        for (const QHostAddress& a : addresses)
            if (!a.isLoopback())
                return fail(MQRC_Q_MGR_NOT_AVAILABLE,
                    QStringLiteral("plain AMQP is refused to %1: it is not a loopback address").arg(address.host));
    }

    AmqpEndpoint endpoint;
    // The URLs carry the numeric addresses just checked, so the name needs no second look-up; the
    // name itself goes along in hostName.
    for (const QHostAddress& a : addresses)
        endpoint.urls << amqpUrl(HostPort {a.toString(), address.port, true}, tls);
    endpoint.urls.removeDuplicates();
    endpoint.hostName = address.host;
    endpoint.handshakeTimeoutMs = channel_->handshakeTimeout();
    endpoint.caFile = channel_->trustedCertificates();
    endpoint.queueManager = name_;
    endpoint.containerId = channel_->channelName();
    endpoint.openTimeoutMs = answerTimeout_;
    endpoint.user = channel_->user();
    endpoint.password = channel_->password();
    endpoint.notice = channel_->notice();
    auto client = std::make_unique<AmqpClient>();
    {
        std::lock_guard lock(cancelLock_);
        // The flag is read and current_ set under one lock: a cancel() before this is seen here,
        // and one after it reaches the client even while open() blocks.
        if (cancelled_)
            return fail(MQRC_CONNECTION_QUIESCING, QStringLiteral("the connection was ended"));
        current_ = client.get();
    }
    const int reason = client->open(endpoint);
    {
        std::lock_guard lock(cancelLock_);
        // A failed client is destroyed when this method returns, so cancel() must lose sight of it
        // first.
        if (reason != MQRC_NONE)
            current_ = nullptr;
    }
    if (reason != MQRC_NONE)
        return fail(reason, client->why());
    client_ = std::move(client);
    return result(MQRC_NONE);
}

bool QueueManager::disconnect()
{
    if (!client_)
        return result(MQRC_NONE);
    client_->close();
    {
        std::lock_guard lock(cancelLock_);
        current_ = nullptr;
    }
    client_.reset();
    return result(MQRC_NONE);
}

} // namespace kb::mq
