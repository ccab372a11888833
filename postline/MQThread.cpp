// The message-queue thread and Send: the thread connects to the queue
// manager through a client channel, opens the put and get queues, and serves
// one request at a time: it puts the request, gets the reply that carries
// the request's message identifier, and posts the result into the caller's
// words, the ECB last. A failed put or get ends the connection.

#include "postline/PostlineApp.h"

#include "platform/PeerLimits.h"

#include <cstdio>

namespace postline {

namespace mq = kb::mq;

namespace {

constexpr int kPutOpenOptions = mq::MQOO_OUTPUT + mq::MQOO_FAIL_IF_QUIESCING; // 8208
constexpr int kGetOpenOptions = mq::MQOO_INPUT_SHARED + mq::MQOO_FAIL_IF_QUIESCING; // 8194
constexpr int kGetOptions
    = mq::MQGMO_WAIT + mq::MQGMO_FAIL_IF_QUIESCING + mq::MQGMO_CONVERT + mq::MQGMO_COMPLETE_MSG; // 90113

QString reasonText(const char* what, const QString& name, int reason)
{
    return QStringLiteral("%1 (%2) failed reason: %3").arg(QString::fromLatin1(what), name).arg(reason);
}

// What the log shows of a request. The first characters of a request hold
// the unit password, and uploads the user's id and password: only the
// transaction code and unit number (14 characters) and the length are
// logged; the verification message is logged as it stands.
QByteArray loggedMessage(const QByteArray& text, uint32_t length, const QByteArray& verification)
{
    if (!verification.isEmpty() && text == verification)
        return text.left(qMin<qsizetype>(112, length));
    return text.left(14) + " (" + QByteArray::number(length) + " bytes)";
}

} // namespace

int32_t CPostlineApp::Send(
    uint32_t* length, int32_t* ecb, const char* message, const uint8_t** replyPointer, int32_t* waitSeconds)
{
    log(QStringLiteral("Send() Entered"));
    if (length == nullptr || ecb == nullptr || message == nullptr) {
        log(QStringLiteral("Error - Send() exiting - no length, ECB or message"));
        return 0;
    }
    const uint32_t requested = std::atomic_ref<uint32_t>(*length).load(std::memory_order_acquire);
    const int32_t wait = waitSeconds ? std::atomic_ref<int32_t>(*waitSeconds).load(std::memory_order_acquire) : 0;
    const QByteArray text(message, qstrnlen(message, requested));
    if (logging_) {
        char line[200];
        std::snprintf(line, sizeof line, "Send() Length-> = %p,send length= %d, ECB->= %p, Buffer-> = %p, Timeout %d",
            static_cast<void*>(length), int(requested), static_cast<void*>(ecb), static_cast<void*>(replyPointer),
            wait);
        WriteLog(line);
        WriteLog("Send Message: " + loggedMessage(text, requested, config().verificationMessage));
    }
    if (threadActive_ && connected_ && !letGo()) {
        store(ecb, 0);
        waitSeconds_ = wait >= 60 && wait <= 600 ? wait : 60;
        replyWord_.store(replyPointer, std::memory_order_release);
        ecbWord_.store(ecb, std::memory_order_release);
        lengthWord_.store(length, std::memory_order_release);
        request_ = text + '\0';
        requestLength_ = qMin<uint32_t>(requested, uint32_t(request_.size()));
        replyLength_ = 0;
        store(quietWord_.load(std::memory_order_acquire), 0);
        log(QStringLiteral("Send() - Awakening MQ thread and exiting"));
        command_.store(1, std::memory_order_release);
        wake();
        return 1;
    }
    log(QStringLiteral("Error - Send() exiting - thread not active"));
    store(length, 0u);
    store(replyPointer, static_cast<const uint8_t*>(nullptr));
    store(quietWord_.load(std::memory_order_acquire), -10);
    store(ecb, -10);
    return 0;
}

void CPostlineApp::MQThread()
{
    threadActive_ = 1;
    command_ = 0;
    log(QStringLiteral("MQ Thread active"));
    const MQConfig config = this->config();
    QString error;
    if (openLink(config, error)) {
        // Logged before the liaison thread can see the link up, so the
        // log's order does not depend on which thread runs first.
        log(QStringLiteral("MQ thread - starting message loop"));
        connected_ = 1;
        wake();
        serveRequests(config);
        log(QStringLiteral("Closing Put and Get Queues, disconnecting queue manager."));
        closeLink();
        log(QStringLiteral("MQ thread exiting"));
    } else {
        log(error);
        if (!quiet())
            setErrorText(error);
    }
    connected_ = 0;
    threadActive_ = 0;
    wake();
}

bool CPostlineApp::openLink(const MQConfig& config, QString& error)
{
    // A login named without a password is never tried with a blank one.
    if (!config.userName.isEmpty() && config.password.isEmpty()) {
        lastConnectReason_ = mq::MQRC_NOT_AUTHORIZED;
        postReason(mq::MQRC_NOT_AUTHORIZED);
        error = QStringLiteral("No password is kept for the broker login %1: not connecting").arg(config.userName);
        return false;
    }
    for (int attempt = 0;; ++attempt) {
        auto manager = std::make_unique<mq::QueueManager>();
        manager->setName(config.queueManager);
        mq::Channel channel(config.connectionName, mq::MQXPT_TCP, config.channelName);
        channel.setTrustedCertificates(config.trustedCertificates);
        channel.setPlain(config.plain);
        channel.setAnswerTimeout(scaled(60000, "KEELBOOK_MQ_CONNECT_SCALE"));
        channel.setUser(config.userName, config.password);
        channel.setNotice([this](const QString& text) { log(QStringLiteral("MQ thread - ") + text); });
        manager->setChannelReference(&channel);
        {
            std::lock_guard lock(clientLock_);
            putQueue_.close();
            getQueue_.close();
            queueManager_ = std::move(manager);
            if (letGo())
                queueManager_->cancel();
        }
        log(QStringLiteral("MQ thread - Channel set"));
        if (!queueManager_->connect()) {
            lastConnectReason_ = queueManager_->reasonCode();
            postReason(queueManager_->reasonCode());
            log(QStringLiteral("MQ thread - ") + queueManager_->failureText());
            error = QStringLiteral("Connection to queue mgr (%1) failed reason: %2")
                        .arg(config.queueManager)
                        .arg(queueManager_->reasonCode());
            return false;
        }
        log(QStringLiteral("MQ thread - Connected to queue manager"));
        putQueue_.setName(config.putQueue);
        putQueue_.setConnectionReference(queueManager_.get());
        putQueue_.setQueueManagerName(config.queueManager);
        putQueue_.setOpenOptions(kPutOpenOptions);
        putQueue_.open();
        if (putQueue_.reasonCode() != 0 || putQueue_.completionCode() == mq::MQCC_FAILED) {
            const int reason = putQueue_.reasonCode();
            queueManager_->disconnect();
            if (reason == mq::MQRC_CONNECTION_BROKEN && attempt == 0)
                continue;
            postReason(reason);
            error = reasonText("MQ Open put queue", config.putQueue, reason);
            return false;
        }
        getQueue_.setName(config.getQueue);
        getQueue_.setConnectionReference(queueManager_.get());
        getQueue_.setQueueManagerName(config.queueManager);
        getQueue_.setOpenOptions(kGetOpenOptions);
        if (!getQueue_.open()) {
            const int reason = getQueue_.reasonCode();
            postReason(reason);
            error = reasonText("MQ Open get queue", config.getQueue, reason);
            getQueue_.close();
            queueManager_->disconnect();
            return false;
        }
        return true;
    }
}

void CPostlineApp::serveRequests(const MQConfig& config)
{
    mq::Message request;
    for (;;) {
        waitUntil([this] { return command_.load(std::memory_order_acquire) != 0; });
        setErrorText({});
        if (command_.load(std::memory_order_acquire) != 1 || letGo())
            return;
        command_ = 0;

        request.format = mq::MQFMT_STRING;
        request.messageId.clear();
        request.write(request_.constData(), requestLength_);
        request.replyToQueueManagerName = config.responseQueueManager;
        request.replyToQueueName = config.responseQueue;
        log(QStringLiteral("MQ thread - Putting"));
        int32_t reason = 0;
        QString error;
        int32_t result = 0;
        if (!putQueue_.put(request)) {
            reason = putQueue_.reasonCode();
            postReason(reason);
            error = QStringLiteral("MQ Put failed reason: %1").arg(reason);
            result = -2;
        } else {
            log(QStringLiteral("MQ thread - Getting"));
            result = getReply(request, reason, error);
        }
        if (result == 1)
            continue;
        // The link is ending: from the moment the caller sees the failure,
        // a Send is refused and a Connect builds a new link.
        connected_ = 0;
        replyLength_ = result;
        postReply(0, nullptr, result);
        if (!error.isEmpty()) {
            log(error);
            if (!quiet())
                setErrorText(error);
        }
        return;
    }
}

int32_t CPostlineApp::getReply(mq::Message& request, int32_t& reason, QString& error)
{
    mq::GetMessageOptions options;
    options.options = kGetOptions;
    options.matchOptions = mq::MQMO_MATCH_MSG_ID;
    options.waitInterval = scaled(qint64(waitSeconds_) * 1000);
    for (;;) {
        mq::Message reply;
        reply.useFullBuffer(replyBuffer_.get(), replyBuffer_ ? replyBufferSize_ : 0);
        reply.messageId = request.messageId;
        if (getQueue_.get(reply, options)) {
            const size_t length = reply.dataLength();
            replyLength_ = int64_t(length);
            if (logging_) {
                WriteLog(QByteArray("MQ Thread - Get normal response, ") + QByteArray::number(qulonglong(length))
                    + " bytes received");
                const int shown = int(qMin<size_t>(length, 127));
                WriteLog("First " + QByteArray::number(shown) + " bytes: " + QByteArray(replyBuffer_.get(), shown));
            }
            postReply(uint32_t(length), reinterpret_cast<const uint8_t*>(replyBuffer_.get()), 1);
            return 1;
        }
        reason = getQueue_.reasonCode();
        if (reason == mq::MQRC_TRUNCATED_MSG_FAILED && reply.totalMessageLength() > kb::kMaxPeerReplyBytes) {
            // Larger than any real reply: the link refused it as it arrived,
            // and the buffer is not sized to it.
            postReason(reason);
            error = QStringLiteral("Reply of %1 bytes refused: larger than any reply headquarters sends")
                        .arg(qulonglong(reply.totalMessageLength()));
            return -3;
        }
        if (reason == mq::MQRC_FORMAT_ERROR) {
            // Not a reply at all: the link refused it as it arrived, and
            // says why.
            postReason(reason);
            error = QStringLiteral("Reply of %1 bytes refused as unreadable: %2")
                        .arg(qulonglong(reply.totalMessageLength()))
                        .arg(queueManager_->failureText());
            return -4;
        }
        if (reason == mq::MQRC_TRUNCATED_MSG_FAILED) {
            log(QStringLiteral("MQ thread Get - ReasonCode 2080 - expanding buffer"));
            if (allocateBuffer(reply.totalMessageLength() + 128))
                continue;
            postReason(reason);
            error = QStringLiteral("Buffer Expansion Failed reason: 2080");
            return -3;
        }
        if (logging_)
            log(QStringLiteral("MQ Thread - Get error code: %1").arg(reason));
        if (quiet())
            postReason(reason);
        else
            error = reason == mq::MQRC_NO_MSG_AVAILABLE
                ? QStringLiteral("A command response was not received from the server.")
                : QStringLiteral("MQ Get failed reason: %1").arg(reason);
        return -4;
    }
}

void CPostlineApp::closeLink()
{
    putQueue_.close();
    getQueue_.close();
    queueManager_->disconnect();
}

} // namespace postline
