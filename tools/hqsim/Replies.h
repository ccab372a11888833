#pragma once

// How headquarters replies to one request message, the same whether the
// simulator is the queue manager itself (AmqpServer.h) or answers behind a
// broker (BrokerResponder.h): the answer of the exchange (Exchange.h) as an
// AMQP message whose correlation id is the request's message id, none while
// silent, and how long to hold it back while replies are to come late.

#include "tools/hqsim/Exchange.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <proton/message.hpp>

namespace hqsim {

// One line on the simulator's output, which tests wait for.
void say(const QString& line);

struct ReplyOptions {
    bool silent = false; // take requests, never answer (the verification is answered)
    int lateMs = 0; // answer requests (not the verification) this late
    int lateCount = -1; // only this many requests late; -1 every one
    // The body of every reply: empty, the text as bytes; "list", a list
    // holding the text; "int", the text's length as a number; "sections",
    // the text in several data sections.
    QString body;
};

// The kinds of body a reply may be given.
inline const QStringList kReplyBodies {
    QStringLiteral("list"), QStringLiteral("int"), QStringLiteral("sections")};

struct Reply {
    proton::message message; // its body the answer's text, without its padding
    size_t padding = 0; // blanks that follow the text, made as the reply is sent
    int delayMs = 0; // send it after this long
    // Sent with its text in several data sections (by the queue manager;
    // through a broker it goes whole).
    bool inSections = false;
};

// The reply with its padding in its body, for a connection that sends each
// message whole.
void padOut(Reply& reply);

class Replies {
public:
    Replies(const Exchange& exchange, ReplyOptions options);

    // Answers a request for the client whose `session` it is and says so;
    // the reply to send, none while silent.
    std::optional<Reply> answer(const proton::message& request, Session& session);

private:
    bool lateNow();

    const Exchange& exchange_;
    ReplyOptions options_;
    int lateLeft_ = -1;
};

} // namespace hqsim
