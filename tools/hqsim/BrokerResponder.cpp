#include "tools/hqsim/BrokerResponder.h"

#include "platform/mq/AmqpClient.h"
#include "platform/mq/MqTypes.h"

#include <QRandomGenerator>
#include <cstdio>
#include <proton/binary.hpp>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.hpp>
#include <proton/error_condition.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <proton/receiver.hpp>
#include <proton/source.hpp>
#include <proton/ssl.hpp>
#include <proton/transport.hpp>
#include <proton/work_queue.hpp>

namespace hqsim {

namespace {

void say(const QString& line)
{
    std::printf("hqsim: %s\n", qPrintable(line));
    std::fflush(stdout);
}

QByteArray bodyOf(const proton::message& message)
{
    const proton::value& body = message.body();
    if (body.type() == proton::BINARY) {
        const proton::binary b = proton::get<proton::binary>(body);
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }
    if (body.type() == proton::STRING)
        return QByteArray::fromStdString(proton::get<std::string>(body));
    return {};
}

proton::binary newId()
{
    std::string id(24, '\0');
    for (char& c : id)
        c = char(QRandomGenerator::global()->bounded(256));
    return proton::binary(id);
}

} // namespace

BrokerResponder::BrokerResponder(const Exchange& exchange, BrokerOptions options)
    : exchange_(exchange)
    , options_(std::move(options))
    , lateLeft_(options_.lateCount)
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
    const Answer answer = exchange_.answer(bodyOf(message), sessions_[node]);
    say(answer.note);
    if (options_.silent && !answer.verification)
        return;
    if (node.empty()) {
        say(QStringLiteral("no reply: the request names no reply-to node"));
        return;
    }
    proton::message out;
    out.id(newId());
    out.correlation_id(message.id());
    out.body(proton::binary(answer.reply.begin(), answer.reply.end()));
    out.content_type("text/plain");
    out.properties().put(kb::mq::kFormatProperty, kb::mq::MQFMT_STRING.toStdString());
    if (!answer.verification && lateNow()) {
        container_->schedule(proton::duration(options_.lateMs), [this, node, out] { reply(node, out); });
        return;
    }
    reply(node, out);
}

void BrokerResponder::reply(const std::string& node, const proton::message& message)
{
    auto sender = senders_.find(node);
    if (sender == senders_.end())
        sender = senders_.emplace(node, connection_.open_sender(node)).first;
    // Sent as soon as the broker gives credit.
    sender->second.send(message);
}

bool BrokerResponder::lateNow()
{
    if (options_.lateMs <= 0 || lateLeft_ == 0)
        return false;
    if (lateLeft_ > 0)
        --lateLeft_;
    return true;
}

} // namespace hqsim
