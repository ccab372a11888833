// Link set-up, verification and release: Connect starts the liaison thread
// and returns at once; the liaison thread repairs a dial-up connection that
// was in use, starts the message-queue thread, retries once through the
// auto-dial function when the queue manager is not available, proves the
// link with the verification message and posts the outcome into the
// caller's link-status word. Disconnect ends the message-queue thread and
// hangs up by the hang-up option. Connections and TryAutoDial are the two
// dial-up calls.

#include "postline/PostlineApp.h"

#include "platform/mq/MqTypes.h"
#include "platform/ui/MsgBox.h"

#include <cstring>

namespace postline {

namespace {

QString optionText(int32_t option)
{
    if (option == 0)
        return QStringLiteral("Always hangup");
    if (option == 1)
        return QStringLiteral("Never hangup");
    return QStringLiteral("Hangup if DLL established conx");
}

} // namespace

int32_t CPostlineApp::Connect(int32_t* linkStatus, int32_t hangupOption)
{
    setErrorText({});
    if (linkStatus == nullptr)
        return 0;
    store(linkStatus, 0);
    linkStatusWord_.store(linkStatus, std::memory_order_release);
    hangupOption_ = hangupOption;
    log(QStringLiteral("Connect() entered, option: ") + optionText(hangupOption));
    if (!verified_ && VerifyMQ() == 0) {
        log(QStringLiteral("MQ install verification failed, Connect() returning FALSE."));
        return 0;
    }
    log(QStringLiteral("MQ Installation verified"));
    if (threadActive_ && connected_ && !letGo()) {
        log(QStringLiteral("Connect() - Already connected, returning TRUE"));
        store(linkStatus, 1);
        return 1;
    }
    endLink();
    if (!replyBuffer_ && !allocateBuffer(32768)) {
        store(quietWord_.load(std::memory_order_acquire), -9);
        log(QStringLiteral("Connect() - Unable to allocate MQ buffer, returning FALSE"));
        return 0;
    }
    log(QStringLiteral("Connect() Starting liaison thread and returning TRUE"));
    lastConnectReason_ = 0;
    liaison_ = std::thread(&CPostlineApp::LiaisonThread, this);
    return 1;
}

int32_t CPostlineApp::Disconnect()
{
    log(QStringLiteral("Disconnect() entered"));
    if (!connected_ || !threadActive_)
        return 1;
    log(QStringLiteral("Disconnect() ending MQ thread"));
    command_ = 2;
    {
        // A get that waits for its reply ends now rather than at its time-out.
        std::lock_guard lock(clientLock_);
        if (queueManager_)
            queueManager_->cancel();
    }
    wake();
    waitUntil([this] { return threadActive_ == 0; }, scaled(9000));
    HangUpRule();
    letGoOfCaller();
    wake();
    return 1;
}

int32_t CPostlineApp::Connections()
{
    connectionHandle_ = 0;
    std::vector<kb::ras::Connection> active;
    bool listed = false;
    for (int attempt = 0; attempt < 5 && !listed; ++attempt)
        listed = ras_.enumConnections(active);
    if (!listed)
        return 0;
    if (!active.empty()) {
        dialState_ = 1;
        connectionHandle_ = active.front().handle;
        std::lock_guard lock(dialLock_);
        entryName_ = active.front().entryName;
        return 1;
    }
    if (dialState_ == 0)
        dialState_ = 2;
    return 0;
}

int32_t CPostlineApp::TryAutoDial()
{
    return ras_.autoDial();
}

void CPostlineApp::LiaisonThread()
{
    log(QStringLiteral("Liaison thread active"));
    postReason(0);
    dialUpCheck();
    bool retried = false;
    bool linked = false;
    int32_t ecb = 0;
    for (;;) {
        log(QStringLiteral("Liaison thread starting MQ thread"));
        if (startMQThread()) {
            linked = true;
            break;
        }
        if (letGo() || retried || lastConnectReason_ != kb::mq::MQRC_Q_MGR_NOT_AVAILABLE) {
            ecb = -1;
            break;
        }
        retried = true;
        if (TryAutoDial() == 0)
            box(QStringLiteral("Unable to communicate with headquarters.  If you connect\n"
                               "to the Internet via modem try manually establishing the\n"
                               "connection to your ISP before clicking 'OK',\n"
                               "otherwise click 'OK' now."),
                kb::vbInformation | kb::vbOKOnly);
    }
    if (ecb == 0)
        ecb = verify(config());
    if (ecb > 0) {
        log(QStringLiteral("Liaison thread - Verification message OK - Posting caller"));
        post(linkStatusWord_.load(std::memory_order_acquire), 1);
        waitUntil([this] { return threadActive_ == 0; });
    } else {
        command_ = 2;
        wake();
        // Only a link that was built sent the verification message; the
        // log tells which of the two failed.
        if (linked)
            log(QStringLiteral("Verification message failed - Posting caller"));
        else if (lastConnectReason_ != 0)
            log(QStringLiteral("Link to the queue manager not built, reason %1; no verification message sent - "
                               "Posting caller")
                    .arg(lastConnectReason_.load()));
        else
            log(QStringLiteral("Link to the queue manager not built; no verification message sent - Posting caller"));
        waitUntil([this] { return threadActive_ == 0; });
        HangUpRule();
        post(linkStatusWord_.load(std::memory_order_acquire), ecb != 0 ? ecb : -1);
        const QString error = errorText();
        if (!error.isEmpty() && !letGo())
            box(error, kb::vbCritical | kb::vbOKOnly);
    }
    if (mqThread_.joinable())
        mqThread_.join();
    log(QStringLiteral("Liaison thread exiting"));
}

bool CPostlineApp::startMQThread()
{
    if (mqThread_.joinable())
        mqThread_.join();
    threadActive_ = 1;
    connected_ = 0;
    mqThread_ = std::thread(&CPostlineApp::MQThread, this);
    waitUntil([this] { return threadActive_ == 0 || connected_ == 1; });
    return connected_ == 1;
}

int32_t CPostlineApp::verify(const MQConfig& config)
{
    if (dialState_ == 0 && Connections() != 0)
        preExisting_ = false;
    log(QStringLiteral("Liaison thread - MQ connected, sending verification message"));
    uint32_t length = uint32_t(config.verificationMessage.size());
    int32_t ecb = 0;
    const uint8_t* reply = nullptr;
    int32_t wait = 60;
    if (Send(&length, &ecb, config.verificationMessage.constData(), &reply, &wait) == 0)
        return std::atomic_ref<int32_t>(ecb).load(std::memory_order_acquire);
    waitUntil([&] { return std::atomic_ref<int32_t>(ecb).load(std::memory_order_acquire) != 0; });
    const int32_t result = std::atomic_ref<int32_t>(ecb).load(std::memory_order_acquire);
    if (result <= 0)
        return result;
    const QByteArray& expected = config.verificationResponse;
    const uint32_t received = std::atomic_ref<uint32_t>(length).load(std::memory_order_acquire);
    if (received >= uint32_t(expected.size()) && std::memcmp(replyBuffer_.get(), expected.constData(), expected.size()) == 0)
        return result;
    return -5;
}

void CPostlineApp::dialUpCheck()
{
    if (dialState_ == 0) {
        preExisting_ = Connections() != 0;
        return;
    }
    if (dialState_ != 1 || Connections() != 0)
        return;
    log(QStringLiteral("Broken dial connection detected"));
    QString entry;
    {
        std::lock_guard lock(dialLock_);
        entry = entryName_;
    }
    kb::ras::DialParams params;
    kb::ras::Handle handle = 0;
    if (ras_.entryDialParams(entry, params) && ras_.dial(params, handle)) {
        connectionHandle_ = handle;
    } else {
        log(QStringLiteral("RasGetEntryDialParams/RasDial failed"));
        if (TryAutoDial() == 0) {
            log(QStringLiteral("TryAutoDial() failed"));
            dialState_ = 0;
            box(QStringLiteral("Unable to reestablish connection to ") + entry
                    + QStringLiteral("\nManually reestablish the connection via your ISP software\nThen click 'OK'"),
                kb::vbExclamation | kb::vbOKOnly);
            for (int i = 0; i < 10 && !ras_.connected(connectionHandle_); ++i)
                if (waitUntil([] { return false; }, scaled(1000)) || letGo())
                    break;
        }
    }
    Connections();
}

void CPostlineApp::HangUpRule()
{
    const int32_t option = hangupOption_;
    if (dialState_ == 1 && (option == 0 || (option != 1 && !preExisting_))) {
        if (const kb::ras::Handle handle = connectionHandle_.exchange(0)) {
            log(QStringLiteral("Hanging up dial connection"));
            ras_.hangUp(handle);
        }
        return;
    }
    if (Connections() == 0 || option == 1)
        return;
    ras_.hangUp(connectionHandle_.exchange(0));
}

} // namespace postline
