// CPostlineApp: start values and end, the two small calls (quiet mode, copy
// of the reply), and the helpers every part of the library uses: writing the
// caller's words, waiting, message boxes on the application's thread, the
// reply buffer.

#include "postline/PostlineApp.h"

#include "platform/mq/BrokerLogin.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QThread>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>

namespace postline {

CPostlineApp::CPostlineApp(QString folder, kb::ras::RemoteAccess& ras)
    : folder_(std::move(folder))
    , ras_(ras)
    , allocate_([](size_t size) { return std::unique_ptr<char[]>(new (std::nothrow) char[size]); })
    , readSecret_(&kb::mq::ReadBrokerPassword)
{
}

CPostlineApp::~CPostlineApp()
{
    going_ = true;
    endLink();
    replyBuffer_.reset();
    replyBufferSize_ = 0;
    if (boxHost_ != nullptr) {
        if (boxHost_->thread() == QThread::currentThread())
            delete boxHost_;
        else
            boxHost_->deleteLater();
    }
}

void CPostlineApp::setSecretReader(std::function<QString(const QString&)> read)
{
    readSecret_ = std::move(read);
}

void CPostlineApp::setAllocator(std::function<std::unique_ptr<char[]>(size_t)> allocate)
{
    allocate_ = std::move(allocate);
}

int32_t CPostlineApp::SetQuietMode(int32_t* reasonWord)
{
    quietWord_.store(reasonWord, std::memory_order_release);
    return 1;
}

int32_t CPostlineApp::MoveToByteArray(uint8_t* destination)
{
    if (destination == nullptr)
        return 0;
    const int64_t length = replyLength_.load(std::memory_order_acquire);
    if (length > 0 && replyBuffer_ && size_t(length) <= replyBufferSize_)
        std::memcpy(destination, replyBuffer_.get(), size_t(length));
    destination[length > 0 ? length : 0] = 0;
    return 1;
}

void CPostlineApp::post(int32_t* word, int32_t value)
{
    std::lock_guard lock(wordsLock_);
    if (!letGo())
        store(word, value);
}

void CPostlineApp::postReply(uint32_t length, const uint8_t* reply, int32_t ecb)
{
    {
        std::lock_guard lock(wordsLock_);
        if (!letGo()) {
            store(lengthWord_.load(std::memory_order_acquire), length);
            store(replyWord_.load(std::memory_order_acquire), reply);
            store(ecbWord_.load(std::memory_order_acquire), ecb);
        }
    }
    wake();
}

void CPostlineApp::postReason(int32_t reason)
{
    if (int32_t* word = quietWord_.load(std::memory_order_acquire))
        post(word, reason);
}

bool CPostlineApp::letGo() const
{
    return letGo_.load(std::memory_order_acquire) || going_.load(std::memory_order_acquire);
}

void CPostlineApp::wake()
{
    std::lock_guard lock(wakeLock_);
    wake_.notify_all();
}

bool CPostlineApp::waitUntil(const std::function<bool()>& done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock lock(wakeLock_);
    while (!done()) {
        if (letGo() || (ms >= 0 && std::chrono::steady_clock::now() >= deadline))
            return false;
        wake_.wait_for(lock, std::chrono::milliseconds(50));
    }
    return true;
}

void CPostlineApp::box(const QString& text, int style)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return;
    if (QThread::currentThread() == app->thread()) {
        kb::MsgBox(text, style);
        return;
    }
    QObject* host = nullptr;
    {
        std::lock_guard lock(boxLock_);
        if (boxHost_ == nullptr) {
            boxHost_ = new QObject;
            boxHost_->moveToThread(app->thread());
        }
        host = boxHost_;
    }
    auto answered = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        host,
        [text, style, answered] {
            kb::MsgBox(text, style);
            answered->store(true);
        },
        Qt::QueuedConnection);
    waitUntil([&] { return answered->load(); });
}

bool CPostlineApp::allocateBuffer(size_t size)
{
    replyBuffer_.reset();
    replyBufferSize_ = 0;
    std::unique_ptr<char[]> buffer = allocate_(size);
    if (!buffer)
        return false;
    replyBuffer_ = std::move(buffer);
    replyBufferSize_ = size;
    return true;
}

int CPostlineApp::scaled(qint64 ms, const char* variable)
{
    bool ok = false;
    const double scale = qEnvironmentVariable(variable).toDouble(&ok);
    if (ok && scale > 0 && scale < 1)
        ms = qMax<qint64>(1, qint64(double(ms) * scale));
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

void CPostlineApp::letGoOfCaller()
{
    {
        std::lock_guard lock(wordsLock_);
        letGo_ = true;
    }
    // A box the link asked for and that has not come up yet stays away.
    std::lock_guard lock(boxLock_);
    if (boxHost_ != nullptr)
        QCoreApplication::removePostedEvents(boxHost_);
}

void CPostlineApp::endLink()
{
    letGoOfCaller();
    command_ = 2;
    {
        std::lock_guard lock(clientLock_);
        if (queueManager_)
            queueManager_->cancel();
    }
    wake();
    if (liaison_.joinable())
        liaison_.join();
    if (mqThread_.joinable())
        mqThread_.join();
    command_ = 0;
    std::lock_guard lock(wordsLock_);
    letGo_ = false;
}

QString CPostlineApp::errorText() const
{
    std::lock_guard lock(errorLock_);
    return errorText_;
}

void CPostlineApp::setErrorText(const QString& text)
{
    std::lock_guard lock(errorLock_);
    errorText_ = text;
}

} // namespace postline
