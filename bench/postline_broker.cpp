// The headquarters link through a real broker: 1,000 user-rights requests,
// one caller, through libpostline.so (Send, wait for the ECB, MoveToByteArray)
// against the same requests sent and answered by a plain Qpid Proton C++
// client loop, side by side on one private RabbitMQ node with hqsim as the
// responder (target: the library at most 2x the plain loop). Needs
// rabbitmq-server, and the build's postline and hqsim (build them first).
#include "bench/BenchReport.h"
#include "testsupport/HqSim.h"
#include "testsupport/RabbitMq.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <proton/connection.hpp>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/receiver.hpp>
#include <proton/receiver_options.hpp>
#include <proton/sender.hpp>
#include <proton/source.hpp>
#include <proton/source_options.hpp>
#include <proton/work_queue.hpp>
#include <thread>

namespace {

constexpr int kRequests = 1000;
const char* const kPutQueue = "/queue/KORV.REQUEST";
const char* const kReplyBase = "/exchange/amq.direct/KORV.REPLY";
const QByteArray kReply = "RIGHTSDL=1 UPLOADS=1";

// With a password of up to eight characters this gives 23 bytes: 14 of fixed text, the password
// padded with blanks to 8, and a closing NUL. The NUL counts in size(), so both clients send it as
// part of the message.
QByteArray rightsRequest()
{
    return "5001KORVMQ0074" + kbtest::HqSim::kUpdaterPassword.leftJustified(8, u' ').toLatin1() + '\0';
}

// The broker, hqsim answering on it, and the program folder with the
// library and an MQnames.ini pointing at the broker (plain AMQP on
// loopback, as the Proton loop speaks it).
struct Setup {
    // Members are destroyed in reverse order: hqsim goes before the broker it talks to, and the
    // folder holding both their files goes last.
    QTemporaryDir dir;
    std::unique_ptr<kbtest::RabbitMq> broker;
    std::unique_ptr<kbtest::HqSim> hq;
    QString error;

    Setup()
    {
        // The broker has to be running before hqsim is set up, because the URL and ConnectionName
        // take its port. If it fails to start, hq stays null and the error text makes ready() skip
        // the benchmark.
        broker = std::make_unique<kbtest::RabbitMq>(dir.filePath(QStringLiteral("broker")));
        if (!broker->start()) {
            error = broker->error();
            return;
        }
        hq = std::make_unique<kbtest::HqSim>(dir.filePath(QStringLiteral("site")));
        hq->useBroker(url(), {QStringLiteral("ConnectionName=127.0.0.1(%1)").arg(broker->amqpPort()),
                                 QStringLiteral("Encryption=None"), QStringLiteral("PutQueue=") + kPutQueue,
                                 QStringLiteral("GetQueue=") + kReplyBase});
        if (!hq->start())
            error = hq->error();
    }
    QString url() const { return QStringLiteral("amqp://127.0.0.1:%1").arg(broker->amqpPort()); }
    bool ready(benchmark::State& state) const
    {
        if (error.isEmpty())
            return true;
        state.SkipWithError(error.toStdString().c_str());
        return false;
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

// The library, loaded by name as the main program loads it.
struct Library {
    // dlsym returns untyped addresses, so these signatures must match the library's exports
    // exactly; neither the compiler nor the loader would notice a difference.
    int32_t (*Connect)(int32_t*, int32_t) = nullptr;
    int32_t (*Disconnect)() = nullptr;
    int32_t (*MoveToByteArray)(uint8_t*) = nullptr;
    int32_t (*Send)(uint32_t*, int32_t*, const char*, const uint8_t**, int32_t*) = nullptr;
    int32_t (*SetQuietMode)(int32_t*) = nullptr;
    void* handle = nullptr;
    int32_t reason = 0;

    bool load(const QString& folder)
    {
        // RTLD_NOW resolves the library's undefined functions here, so a missing dependency shows
        // up as a failed load and not in the middle of a timed pass.
        handle = dlopen((folder + QStringLiteral("/libpostline.so")).toLocal8Bit().constData(), RTLD_NOW);
        if (handle == nullptr)
            return false;
        Connect = reinterpret_cast<decltype(Connect)>(dlsym(handle, "Connect"));
        Disconnect = reinterpret_cast<decltype(Disconnect)>(dlsym(handle, "Disconnect"));
        MoveToByteArray = reinterpret_cast<decltype(MoveToByteArray)>(dlsym(handle, "MoveToByteArray"));
        Send = reinterpret_cast<decltype(Send)>(dlsym(handle, "Send"));
        SetQuietMode = reinterpret_cast<decltype(SetQuietMode)>(dlsym(handle, "SetQuietMode"));
        return Connect && Disconnect && MoveToByteArray && Send && SetQuietMode;
    }
};

// Waits for a status word to leave 0 and returns its value, or 0 after 30 seconds; callers take 1
// as success. The atomic load makes the loop read memory afresh on every turn, as the word changes
// outside this function. Yielding instead of sleeping keeps a timer's granularity out of the
// measured round trip.
int32_t awaitWord(const int32_t& word)
{
    const QDeadlineTimer deadline(30000);
    auto value = [&] { return std::atomic_ref<int32_t>(const_cast<int32_t&>(word)).load(std::memory_order_acquire); };
    while (value() == 0 && !deadline.hasExpired())
        std::this_thread::yield();
    return value();
}

void PostlineRequests(benchmark::State& state)
{
    if (!setup().ready(state))
        return;
    Library library;
    if (!library.load(setup().hq->programFolder())) {
        state.SkipWithError("libpostline.so cannot be loaded");
        return;
    }
    library.SetQuietMode(&library.reason);
    int32_t status = 0;
    // Connect reports through the status word, so its return alone does not mean the link is up.
    // This happens before timing starts, which leaves the connection's cost out of the result.
    library.Connect(&status, 0);
    if (awaitWord(status) != 1) {
        state.SkipWithError("the link did not come up");
        return;
    }
    const QByteArray request = rightsRequest();
    // MoveToByteArray is given no buffer size, so this must have room for the whole reply. The
    // expected text is 20 characters, and the comparison is by prefix because the buffer is longer
    // than that.
    QByteArray reply(64, '\0');
    int answered = 0;
    benchprogram::timePasses(state, [&] {
        for (int i = 0; i < kRequests; ++i) {
            uint32_t length = uint32_t(request.size());
            // The ECB must go back to 0 for every request; a 1 left from the previous one would
            // end the wait before this reply had come.
            int32_t ecb = 0;
            int32_t wait = 180;
            const uint8_t* replyPointer = nullptr;
            library.Send(&length, &ecb, request.constData(), &replyPointer, &wait);
            if (awaitWord(ecb) != 1) {
                state.SkipWithError("a request failed");
                break;
            }
            library.MoveToByteArray(reinterpret_cast<uint8_t*>(reply.data()));
            answered += reply.startsWith(kReply);
        }
    });
    // Summed over the passes: with every request answered it is 1,000 times the number of passes
    // run.
    state.counters["answered"] = answered;
    library.Disconnect();
}
// Wall-clock time is what counts here, since much of a round trip is spent in the broker and
// hqsim, outside this thread's CPU time.
TIMED_BENCHMARK(PostlineRequests, 3)->UseRealTime();

// A plain Proton client: one connection, a sender to the put queue and a
// receiver on a reply node of its own; each request is sent when the reply
// to the one before has come.
class ProtonLoop : public proton::messaging_handler {
public:
    // Eight random bytes become 16 hex digits at the end of the reply address, which keeps this
    // client's replies apart from those of other receivers. The thread starts last, in the body:
    // on_container_start reads replyNode_, and the callbacks use members declared after thread_.
    explicit ProtonLoop(std::string url)
        : url_(std::move(url))
        , container_(*this)
    {
        QByteArray suffix(8, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(suffix.data()), 2);
        replyNode_ = std::string(kReplyBase) + '.' + suffix.toHex().toStdString();
        thread_ = std::thread([this] { container_.run(); });
    }
    // Closes the connection the standard way; the loop ends with it.
    ~ProtonLoop() override
    {
        // Proton objects may be used only from their connection's own thread, so the close is
        // queued there. Without an open link the container is stopped instead. Either way run()
        // returns, and the join must follow before the members go away.
        if (open_)
            queue_->add([this] { connection_.close(); });
        else
            container_.stop();
        thread_.join();
    }
    // Must return true before run() is called: queue_ is null until the container thread has set
    // it, and seeing open_ under the mutex makes that pointer visible here. Returns false after 30
    // seconds.
    bool awaitOpen()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
    }
    // Sends `count` requests one after another; the replies that matched.
    int run(int count)
    {
        {
            // The counters are set before the first send is queued, because replies change them on
            // the container thread. If the 120 seconds run out, the matches so far are returned.
            std::lock_guard lock(mutex_);
            left_ = count;
            matched_ = 0;
        }
        queue_->add([this] { sendNext(); });
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(120), [this] { return left_ == 0; });
        return matched_;
    }

private:
    void on_container_start(proton::container& container) override
    {
        connection_ = container.connect(url_, proton::connection_options().sasl_allowed_mechs("ANONYMOUS"));
        sender_ = connection_.open_sender(kPutQueue);
        // With LINK_CLOSE the reply node's source expires when this link closes, so it does not
        // outlive the benchmark on the broker.
        receiver_ = connection_.open_receiver(replyNode_,
            proton::receiver_options().source(proton::source_options().expiry_policy(proton::source::LINK_CLOSE)));
        queue_ = &connection_.work_queue();
    }
    void on_receiver_open(proton::receiver&) override
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void on_message(proton::delivery&, proton::message& message) override
    {
        // A reply counts as matched when it carries the last request's id and exactly the expected
        // body. Any other reply still lowers left_, so the loop moves on and the shortfall shows
        // in the result. With a count of 2, the first reply leaves 1 and queues another send; the
        // second leaves 0 and lets run() return.
        const bool mine = message.correlation_id() == proton::message_id(lastId_);
        const proton::binary body = proton::get<proton::binary>(message.body());
        std::lock_guard lock(mutex_);
        matched_ += mine && QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size())) == kReply;
        if (--left_ > 0)
            queue_->add([this] { sendNext(); });
        changed_.notify_all();
    }
    // Runs on the container thread, like on_message, so lastId_ and sent_ need no lock. The
    // numbering goes on from one run to the next, so a late reply from an earlier run cannot match
    // a new request.
    void sendNext()
    {
        proton::message request;
        const QByteArray text = rightsRequest();
        request.body(proton::binary(text.begin(), text.end()));
        lastId_ = proton::binary(std::to_string(++sent_));
        request.id(lastId_);
        request.reply_to(replyNode_);
        sender_.send(request);
    }

    std::string url_;
    std::string replyNode_;
    proton::container container_;
    std::thread thread_;
    proton::connection connection_;
    proton::sender sender_;
    proton::receiver receiver_;
    proton::work_queue* queue_ = nullptr;
    proton::binary lastId_;
    int sent_ = 0;

    // Guards open_, left_ and matched_, which the benchmark's thread and the container thread
    // share; changed_ signals their changes.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int left_ = 0;
    int matched_ = 0;
};

void ProtonClientLoop(benchmark::State& state)
{
    if (!setup().ready(state))
        return;
    ProtonLoop loop(setup().url().toStdString());
    if (!loop.awaitOpen()) {
        state.SkipWithError("the Proton client did not connect");
        return;
    }
    int answered = 0;
    benchprogram::timePasses(state, [&] { answered += loop.run(kRequests); });
    state.counters["answered"] = answered;
}
TIMED_BENCHMARK(ProtonClientLoop, 3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int code = benchprogram::runBenchmarks(argc, argv);
    // The static Setup would otherwise be destroyed after main returns, when the QCoreApplication
    // is already gone. hqsim is ended first, while its broker is still there.
    setup().hq.reset();
    setup().broker.reset();
    return code;
}
