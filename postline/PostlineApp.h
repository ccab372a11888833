#pragma once

// CPostlineApp: the one state object of the message-queue bridge library
// postline (libpostline.so). It carries one request and its reply at a time
// between the main program and the headquarters queue manager, on two worker
// threads of its own: the liaison thread builds and verifies the link
// (Liaison.cpp), the message-queue thread connects, puts requests and gets
// replies (MQThread.cpp). It reports only by writing the caller's words,
// which the caller polls. Its members are split by concern over
// PostlineApp.cpp, Log.cpp, MQnames.cpp, MQThread.cpp and Liaison.cpp; the
// exported functions (Postline.h) call them.
//
// The threads share the command word, the flags and the caller's words: all
// are atomics, and the caller's words are written through std::atomic_ref,
// the ECB and the link status last, with release order. After Disconnect's
// wait, and once the object is going, the workers write no caller word; the
// destructor ends and joins both threads.

#include "platform/mq/Queue.h"
#include "platform/mq/QueueManager.h"
#include "platform/ras/RemoteAccess.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace postline {

// The configuration read from MQnames.ini.
struct MQConfig {
    QString queueManager;
    QString putQueue;
    QString getQueue;
    QString responseQueueManager;
    QString responseQueue;
    QString connectionName;
    QString channelName;
    QByteArray verificationMessage;
    QByteArray verificationResponse;
    QString trustedCertificates; // CAFile, made absolute; empty: the system's store
    bool plain = false; // Encryption=None
    // UserName: the broker's login (SASL PLAIN); its password comes from the
    // keyring, never from the file. No user: an anonymous login.
    QString userName;
    QString password;
};

class CPostlineApp {
public:
    // `folder` holds MQnames.ini (the library's own folder).
    explicit CPostlineApp(QString folder, kb::ras::RemoteAccess& ras = kb::ras::systemRemoteAccess());
    ~CPostlineApp();
    CPostlineApp(const CPostlineApp&) = delete;
    CPostlineApp& operator=(const CPostlineApp&) = delete;

    // The exported calls.
    int32_t Connect(int32_t* linkStatus, int32_t hangupOption);
    int32_t Connections();
    int32_t Disconnect();
    int32_t MoveToByteArray(uint8_t* destination);
    int32_t Send(uint32_t* length, int32_t* ecb, const char* message, const uint8_t** replyPointer,
        int32_t* waitSeconds);
    void SetLogging(int32_t on);
    int32_t SetQuietMode(int32_t* reasonWord);
    int32_t TryAutoDial();
    int32_t VerifyMQ();
    int32_t WriteLog(const QByteArray& text);

    // How the reply buffer is allocated (tests: a failing allocation);
    // null when the bytes cannot be had.
    void setAllocator(std::function<std::unique_ptr<char[]>(size_t)> allocate);
    // Where the broker password of a user name is read (tests: a keyring of
    // their own); the desktop keyring otherwise.
    void setSecretReader(std::function<QString(const QString&)> read);
    // The log file, "postlinedll.log" in the data folder.
    static QString logPath();
    // One line of the log: time, ticks since logging was switched on, text.
    static QByteArray logLine(const QDateTime& now, qint64 ticks, const QByteArray& text);

private:
    // PostlineApp.cpp: the caller's words, waits, boxes, the buffer.
    void post(int32_t* word, int32_t value);
    void postReply(uint32_t length, const uint8_t* reply, int32_t ecb);
    void postReason(int32_t reason);
    // Writes one of the caller's words, as the other threads may read it.
    template<class T> static void store(T* word, T value)
    {
        if (word != nullptr)
            std::atomic_ref<T>(*word).store(value, std::memory_order_release);
    }
    bool quiet() const { return quietWord_.load(std::memory_order_acquire) != nullptr; }
    // Waits until `done` or `ms` have passed; false when the caller let go or
    // the object is going first.
    bool waitUntil(const std::function<bool()>& done, int ms = -1);
    void wake();
    bool letGo() const;
    // Shows a message box on the application's thread and waits for it.
    void box(const QString& text, int style);
    bool allocateBuffer(size_t size);
    // A wait shortened for tests: the environment variable
    // KEELBOOK_MQ_WAIT_SCALE scales the waits for a reply and the polls,
    // KEELBOOK_MQ_CONNECT_SCALE the minute a server has to answer a
    // connection (a number between 0 and 1; the waits stand otherwise).
    static int scaled(qint64 ms, const char* variable = "KEELBOOK_MQ_WAIT_SCALE");
    // The caller lets go of the link: no caller word is written from now on.
    void letGoOfCaller();
    // Ends an earlier link's threads and joins them.
    void endLink();
    QString errorText() const;
    void setErrorText(const QString& text);

    // Log.cpp
    void log(const QString& text);

    // MQnames.cpp
    MQConfig config() const;

    // MQThread.cpp
    void MQThread();
    bool openLink(const MQConfig& config, QString& error);
    void serveRequests(const MQConfig& config);
    int32_t getReply(kb::mq::Message& request, int32_t& reason, QString& error);
    void closeLink();

    // Liaison.cpp
    void LiaisonThread();
    void dialUpCheck();
    bool startMQThread();
    int32_t verify(const MQConfig& config);
    void HangUpRule();

    const QString folder_;
    kb::ras::RemoteAccess& ras_;

    // Caller's words.
    std::atomic<int32_t*> quietWord_ {nullptr};
    std::atomic<int32_t*> linkStatusWord_ {nullptr};
    std::atomic<uint32_t*> lengthWord_ {nullptr};
    std::atomic<int32_t*> ecbWord_ {nullptr};
    std::atomic<const uint8_t**> replyWord_ {nullptr};
    // Set when the caller has let go of the link (after Disconnect's wait)
    // and while the object goes: workers write no caller word and end their
    // waits. Checked and set under wordsLock_.
    std::atomic<bool> letGo_ {false};
    std::atomic<bool> going_ {false};
    mutable std::mutex wordsLock_;

    // Link and dial-up state.
    std::atomic<int32_t> hangupOption_ {1};
    std::atomic<bool> preExisting_ {true};
    std::atomic<int32_t> dialState_ {0};
    std::atomic<kb::ras::Handle> connectionHandle_ {0};
    QString entryName_;
    std::atomic<int32_t> lastConnectReason_ {0};
    mutable std::mutex dialLock_;

    // Configuration.
    std::atomic<bool> verified_ {false};
    MQConfig config_;
    mutable std::mutex configLock_;

    // Message-queue thread state.
    std::atomic<int32_t> threadActive_ {0};
    std::atomic<int32_t> connected_ {0};
    std::atomic<int32_t> command_ {0};
    QByteArray request_; // published by command_ = 1
    uint32_t requestLength_ = 0;
    int32_t waitSeconds_ = 60;
    std::unique_ptr<char[]> replyBuffer_;
    size_t replyBufferSize_ = 0;
    std::atomic<int64_t> replyLength_ {0};
    std::function<std::unique_ptr<char[]>(size_t)> allocate_;
    std::function<QString(const QString&)> readSecret_;
    std::unique_ptr<kb::mq::QueueManager> queueManager_;
    kb::mq::Queue putQueue_;
    kb::mq::Queue getQueue_;
    std::mutex clientLock_; // guards queueManager_ against a cancel from another thread

    // Messages and log.
    QString errorText_;
    mutable std::mutex errorLock_;
    std::atomic<bool> logging_ {false};
    std::atomic<int64_t> tickBase_ {0};
    std::mutex logLock_;

    // Threads.
    std::thread liaison_;
    std::thread mqThread_;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    QObject* boxHost_ = nullptr;
    std::mutex boxLock_;
};

} // namespace postline
