#include "tools/hqsim/BrokerResponder.h"


#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.hpp>
#include <proton/error_condition.hpp>
#include <proton/message.hpp>
#include <proton/receiver.hpp>
#include <proton/source.hpp>
#include <proton/ssl.hpp>
#include <proton/transport.hpp>
#include <proton/work_queue.hpp>

namespace hqsim {

BrokerResponder::BrokerResponder(const Exchange& exchange, BrokerOptions options)
    : options_(std::move(options))
    , replies_(exchange, options_.replies)
{
}

BrokerResponder::~BrokerResponder()
{
    stop();
}

bool BrokerResponder::start(QString& error)
{
    proton::messaging_handler& handler = *this;
    container_ = std::make_unique<proton::container>(handler, "hqsim");
    loop_ = std::thread([this] {
        try {
            container_->run();
        } catch (const std::exception& e) {
            ready(QString::fromLocal8Bit(e.what()));
        }
        ready(QStringLiteral("the connection to the broker ended"));
    });
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return done_; });
    error = error_;
    return error_.isEmpty();
}

void BrokerResponder::stop()
{
    if (container_)
        container_->stop();
    if (loop_.joinable())
        loop_.join();
    container_.reset();
}

void BrokerResponder::ready(const QString& error)
{
    std::lock_guard lock(mutex_);
    if (done_)
        return;
    done_ = true;
    error_ = error;
    started_.notify_all();
}

void BrokerResponder::on_container_start(proton::container& container)
{
    proton::connection_options options;
    options.sasl_allowed_mechs("ANONYMOUS");
    if (options_.url.startsWith(QLatin1String("amqps:")))
        options.ssl_client_options(options_.caFile.isEmpty()
                ? proton::ssl_client_options()
                : proton::ssl_client_options(options_.caFile.toStdString(), proton::ssl::VERIFY_PEER_NAME));
    connection_ = container.connect(options_.url.toStdString(), options);
    connection_.open_receiver(options_.putQueue.toStdString());
}

void BrokerResponder::on_receiver_open(proton::receiver& receiver)
{
    if (receiver.source().address().empty())
        return; // refused: the error follows
    say(QStringLiteral("serving %1 at %2").arg(options_.putQueue, options_.url));
    ready({});
}

void BrokerResponder::on_error(const proton::error_condition& error)
{
    say(QStringLiteral("broker error: %1").arg(QString::fromStdString(error.what())));
    ready(QString::fromStdString(error.what()));
}

void BrokerResponder::on_transport_close(proton::transport&)
{
    ready(QStringLiteral("the broker closed the connection"));
    // Without its broker the responder has nothing to do.
    container_->stop();
}

void BrokerResponder::on_message(proton::delivery&, proton::message& message)
{
    const std::string node = message.reply_to();
    const std::optional<Reply> answer = replies_.answer(message, sessions_[node]);
    if (!answer)
        return;
    if (node.empty()) {
        say(QStringLiteral("no reply: the request names no reply-to node"));
        return;
    }
    if (answer->delayMs > 0) {
        container_->schedule(
            proton::duration(answer->delayMs), [this, node, m = answer->message] { reply(node, m); });
        return;
    }
    reply(node, answer->message);
}

void BrokerResponder::reply(const std::string& node, const proton::message& message)
{
    auto sender = senders_.find(node);
    if (sender == senders_.end())
        sender = senders_.emplace(node, connection_.open_sender(node)).first;
    // Sent as soon as the broker gives credit.
    sender->second.send(message);
}

} // namespace hqsim
