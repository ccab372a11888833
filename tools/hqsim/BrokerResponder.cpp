/*
 * Runs a Proton client on a thread of its own that takes requests from a broker's put queue and
 * sends back what replies_ answers. start() launches the loop and sleeps until ready() reports the
 * first outcome: an open receiver, an error or a closed transport. After a good start, a closed
 * transport drops the state of that connection and schedules connect() again. mutex_ guards what
 * the calling thread and the loop share; the senders, the sessions and lost_ belong to the loop
 * alone.
 */
#include "tools/hqsim/BrokerResponder.h"

#include <QHostAddress>
#include <QUrl>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.hpp>
#include <proton/error_condition.hpp>
#include <memory>
#include <proton/message.hpp>
#include <proton/receiver.hpp>
#include <proton/source.hpp>
#include <proton/ssl.hpp>
#include <proton/transport.hpp>
#include <proton/work_queue.hpp>

namespace hqsim {

namespace {

bool isLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace

BrokerResponder::BrokerResponder(const Exchange& exchange, BrokerOptions options)
    : options_(std::move(options))
    , replies_(exchange, options_.replies)
{
}

BrokerResponder::~BrokerResponder()
{
    // Destroying a std::thread that is still joinable ends the process, so the loop is joined here
    // even when start() failed.
    stop();
}

bool BrokerResponder::start(QString& error)
{
    // The handler base is private, so the conversion has to be made inside the class; make_unique
    // could not make it.
    proton::messaging_handler& handler = *this;
    container_ = std::make_unique<proton::container>(handler, "hqsim");
    // The loop outlives a connection to a broker that went away.
    container_->auto_stop(false);
    loop_ = std::thread([this] {
        try {
            container_->run();
        } catch (const std::exception& e) {
            ready(QString::fromLocal8Bit(e.what()));
        }
        // Counts only if nothing was reported before; without it a loop that ended early would
        // leave start() waiting for good.
        ready(QStringLiteral("the connection to the broker ended"));
    });
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return done_; });
    error = error_;
    return error_.isEmpty();
}

void BrokerResponder::stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set before the container stops, so that on_transport_close() does not schedule another
        // connection. The lock is given up before the join, because the loop takes it on its way
        // out.
        stopping_ = true;
    }
    if (container_)
        container_->stop();
    if (loop_.joinable())
        loop_.join();
    container_.reset();
}

void BrokerResponder::ready(const QString& error)
{
    std::lock_guard lock(mutex_);
    // The first outcome stands. Later errors leave error_ alone, so done_ with an empty error_
    // keeps meaning that the start succeeded.
    if (done_)
        return;
    done_ = true;
    error_ = error;
    started_.notify_all();
}

void BrokerResponder::on_container_start(proton::container& container)
{
    connect(container);
}

void BrokerResponder::connect(proton::container& container)
{
    proton::connection_options options;
    const QUrl url(options_.url);
    if (options_.user.isEmpty()) {
        options.sasl_allowed_mechs("ANONYMOUS");
    } else {
        options.sasl_allowed_mechs("PLAIN");
        options.sasl_allow_insecure_mechs(options_.url.startsWith(QLatin1String("amqp:")) && isLoopback(url.host()));
        options.user(options_.user.toStdString());
        options.password(options_.password.toStdString());
    }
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
    say(QStringLiteral("serving %1 at %2%3").arg(options_.putQueue, options_.url, lost_ ? QStringLiteral(" again") : QString()));
    lost_ = false;
    ready({});
}

void BrokerResponder::on_error(const proton::error_condition& error)
{
    // While the broker is away every attempt fails: the end was said once.
    if (!lost_)
        say(QStringLiteral("broker error: %1").arg(QString::fromStdString(error.what())));
    ready(QString::fromStdString(error.what()));
}

void BrokerResponder::on_transport_close(proton::transport& transport)
{
    bool started = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        // Kept in a local because ready() below locks the same mutex, which is not recursive.
        started = done_ && error_.isEmpty();
    }
    if (!started) {
        ready(QStringLiteral("the broker closed the connection"));
        container_->stop();
        return;
    }
    // The nodes and clients of the connection that ended are gone with it.
    senders_.clear();
    sessions_.clear();
    if (!lost_)
        say(QStringLiteral("the connection to the broker ended (%1); connecting again every second")
                .arg(QString::fromStdString(transport.error().what())));
    lost_ = true;
    // A failed attempt closes its transport too and so comes back here, which keeps the attempts
    // going.
    container_->schedule(proton::duration(1000), [this] { connect(*container_); });
}

void BrokerResponder::on_message(proton::delivery&, proton::message& message)
{
    const std::string node = message.reply_to();
    // Worked out before the reply-to check, so a request without a reply-to node is still handled,
    // with the session kept under the empty name.
    std::optional<Reply> answer = replies_.answer(message, sessions_[node]);
    if (!answer)
        return;
    if (node.empty()) {
        say(QStringLiteral("no reply: the request names no reply-to node"));
        return;
    }
    padOut(*answer);
    if (answer->delayMs > 0) {
        // Held by a pointer: a copy of a Proton message encodes and decodes it.
        auto held = std::make_shared<const proton::message>(std::move(answer->message));
        container_->schedule(proton::duration(answer->delayMs), [this, node, held] {
            if (reply(node, *held))
                say(QStringLiteral("late reply sent"));
        });
        return;
    }
    reply(node, answer->message);
}

bool BrokerResponder::reply(const std::string& node, const proton::message& message)
{
    // A reply held back past the end of its connection goes nowhere: its
    // client's node went with that connection.
    if (lost_) {
        say(QStringLiteral("no reply: the connection to the broker ended"));
        return false;
    }
    // One sender per reply node, opened at its first reply and used again until the connection
    // ends.
    auto sender = senders_.find(node);
    if (sender == senders_.end())
        sender = senders_.emplace(node, connection_.open_sender(node)).first;
    // Sent as soon as the broker gives credit.
    sender->second.send(message);
    return true;
}

} // namespace hqsim
