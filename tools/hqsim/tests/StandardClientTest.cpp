// The simulator's queue manager with a plain Qpid Proton client that knows
// nothing of Keelbook: no queue-manager property, a dynamic reply node. It
// gets the verification answer; on a refused connection it gets none.

#include "testsupport/HqSim.h"

#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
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
#include <proton/ssl.hpp>
#include <thread>

namespace {

// Sends one message to the put queue once its dynamic reply node is open,
// or (pipelined) at once, before the server has answered the connection;
// keeps the first reply.
class Client : public proton::messaging_handler {
public:
    Client(std::string url, std::string ca, std::string text, bool pipelined)
        : url_(std::move(url))
        , ca_(std::move(ca))
        , text_(std::move(text))
        , pipelined_(pipelined)
    {
    }

    std::string replyTo;
    std::string reply;
    proton::message_id correlation;
    std::string refusal;
    bool ended = false;

private:
    void on_container_start(proton::container& container) override
    {
        proton::connection_options options;
        options.sasl_allowed_mechs("ANONYMOUS");
        options.ssl_client_options(proton::ssl_client_options(ca_, proton::ssl::VERIFY_PEER_NAME));
        proton::connection connection = container.connect(url_, options);
        if (pipelined_) {
            connection.open_receiver("KORV.REPLY");
            send(connection, "KORV.REPLY");
            return;
        }
        connection.open_receiver("", proton::receiver_options().source(proton::source_options().dynamic(true)));
    }
    void on_receiver_open(proton::receiver& receiver) override
    {
        if (pipelined_)
            return;
        replyTo = receiver.source().address();
        send(receiver.connection(), replyTo);
    }
    void send(proton::connection connection, const std::string& node)
    {
        proton::message request;
        request.id(proton::message_id(std::string("standard-1")));
        request.body(text_);
        request.reply_to(node);
        connection.open_sender("KORV.REQUEST").send(request);
    }
    void on_message(proton::delivery& delivery, proton::message& message) override
    {
        reply = std::string(proton::get<proton::binary>(message.body()));
        correlation = message.correlation_id();
        delivery.connection().close();
    }
    void on_transport_close(proton::transport&) override { ended = true; }
    // A refusal is an outcome here, not a fault.
    void on_error(const proton::error_condition& error) override { refusal = error.name(); }

    std::string url_;
    std::string ca_;
    std::string text_;
    bool pipelined_;
};

// The container runs until the connection has closed (the client closes it
// on the reply, the server on a refusal); one that hangs is stopped after a
// minute.
Client exchange(kbtest::HqSim& hq, bool pipelined)
{
    Client client("amqps://127.0.0.1:" + std::to_string(hq.amqpPort()), hq.caFile().toStdString(), "KEELBOOK VERIFY",
        pipelined);
    proton::container container(client);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread stopper([&] {
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, std::chrono::minutes(1), [&] { return done; }))
            container.stop();
    });
    container.run();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_one();
    stopper.join();
    return client;
}

TEST(StandardClient, GetsTheVerificationAnswerOnItsDynamicNode)
{
    QTemporaryDir root;
    kbtest::HqSim hq(root.path());
    ASSERT_TRUE(hq.start()) << hq.error().toStdString();
    const Client client = exchange(hq, false);
    EXPECT_FALSE(client.replyTo.empty());
    EXPECT_EQ(client.reply, "KORV HQ READY");
    EXPECT_EQ(client.correlation, proton::message_id(std::string("standard-1")));
}

TEST(StandardClient, GetsNoAnswerOnARefusedConnection)
{
    QTemporaryDir root;
    kbtest::HqSim hq(root.path());
    ASSERT_TRUE(hq.start({QStringLiteral("--refuse")})) << hq.error().toStdString();
    const Client client = exchange(hq, true);
    EXPECT_TRUE(client.reply.empty());
    EXPECT_EQ(client.refusal, "amqp:connection:forced");
    EXPECT_TRUE(hq.awaitOutput(QStringLiteral("connection refused")));
    EXPECT_FALSE(hq.output().contains(QStringLiteral("answered"))) << hq.output().toStdString();
}

} // namespace
