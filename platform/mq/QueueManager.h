#pragma once

// The client channel and the queue manager of the message-queue client
// classes, carried over AMQP 1.0: the channel's connection name is the
// server's address, the queue manager's name a property of the connection
// (a server that checks it and has no such queue manager refuses it: 2058). The link is
// encrypted with TLS, the server's certificate checked against the channel's
// trusted certificates or the system's store; plain AMQP is accepted only to
// a loopback address. The host is looked up once and the connection made to
// the addresses found and checked. Calls block until done; reason codes in
// MqTypes.h.

#include "platform/mq/MqTypes.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace kb::mq {

class AmqpClient;

class Channel {
public:
    Channel(QString connectionName, int transportType, QString channelName);

    const QString& connectionName() const { return connectionName_; }
    const QString& channelName() const { return channelName_; }
    int transportType() const { return transportType_; }

    // A PEM file of the certificates trusted for the server; empty: the
    // system's store.
    void setTrustedCertificates(const QString& file) { trusted_ = file; }
    const QString& trustedCertificates() const { return trusted_; }
    // Plain AMQP without TLS, refused unless the host is a loopback address.
    void setPlain(bool plain) { plain_ = plain; }
    bool plain() const { return plain_; }
    // How long a server may take to answer a connection or a put (ms).
    void setAnswerTimeout(int ms) { answerTimeout_ = ms; }
    int answerTimeout() const { return answerTimeout_; }
    // How long the TLS handshake may take (ms): a server that cuts it
    // without a word is given up on then.
    void setHandshakeTimeout(int ms) { handshakeTimeout_ = ms; }
    int handshakeTimeout() const { return handshakeTimeout_; }
    // How the host name is looked up (tests: a name service of their own);
    // the system's resolver otherwise. The connection goes to an address
    // it gives, never to a second look-up.
    using Resolver = std::function<QList<QHostAddress>(const QString&)>;
    void setResolver(Resolver resolve) { resolve_ = std::move(resolve); }
    const Resolver& resolver() const { return resolve_; }
    // The login: SASL PLAIN with a user and password (sent only over TLS or
    // to a loopback address, as every connection is), ANONYMOUS without.
    void setUser(const QString& user, const QString& password)
    {
        user_ = user;
        password_ = password;
    }
    const QString& user() const { return user_; }
    const QString& password() const { return password_; }
    // Told, from the connection's thread, what the caller does not see (a
    // reply dropped because it answers an earlier request).
    void setNotice(std::function<void(const QString&)> notice) { notice_ = std::move(notice); }
    const std::function<void(const QString&)>& notice() const { return notice_; }

private:
    QString connectionName_;
    int transportType_;
    QString channelName_;
    QString trusted_;
    bool plain_ = false;
    int answerTimeout_ = 60000;
    int handshakeTimeout_ = 5000;
    Resolver resolve_;
    QString user_;
    QString password_;
    std::function<void(const QString&)> notice_;
};

class QueueManager {
public:
    QueueManager();
    ~QueueManager();
    QueueManager(const QueueManager&) = delete;
    QueueManager& operator=(const QueueManager&) = delete;

    void setName(const QString& name) { name_ = name; }
    const QString& name() const { return name_; }
    // The channel to connect through; it must outlive the connect call.
    void setChannelReference(Channel* channel) { channel_ = channel; }

    bool connect();
    bool disconnect();
    bool connected() const;
    // Ends every wait of this queue manager at once, now and later, with
    // 2202: final for this object. Any thread may call it.
    void cancel();

    int reasonCode() const { return reason_; }
    int completionCode() const { return reason_ == MQRC_NONE ? MQCC_OK : MQCC_FAILED; }
    // Why the last call failed, in words for a log.
    const QString& failureText() const { return why_; }

    // The connection under it, for its queues; null when not connected.
    AmqpClient* client() const { return client_.get(); }
    int answerTimeout() const;
    // Records the outcome of a call made through the connection.
    bool result(int reason);

private:
    bool fail(int reason, const QString& why);

    QString name_;
    Channel* channel_ = nullptr;
    std::unique_ptr<AmqpClient> client_;
    mutable std::mutex cancelLock_;
    AmqpClient* current_ = nullptr;
    bool cancelled_ = false;
    int reason_ = MQRC_NONE;
    QString why_;
    int answerTimeout_ = 60000;
};

} // namespace kb::mq
