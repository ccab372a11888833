#pragma once

// The connection name of a client channel, "host(port)", as the message-queue
// configuration writes a server's address, and the AMQP address made of it.
// The headquarters simulator reads the same names.

#include <QString>

namespace kb::mq {

// The ports of AMQP over TLS and of plain AMQP, when a name gives none.
constexpr int kAmqpsPort = 5671;
constexpr int kAmqpPort = 5672;

struct HostPort {
    QString host;
    int port = 0;
    bool valid = false;
};

// "host(port)" or "host" alone (then `defaultPort`). Blanks around the parts
// are ignored; an empty host, a port that is not a number from 0 to 65535 or
// text after the closing parenthesis make the name invalid.
HostPort parseConnectionName(const QString& name, int defaultPort);

// "host(port)".
QString connectionName(const QString& host, int port);

// The AMQP URL of a host and port, "amqps://" or "amqp://"; an IPv6 address
// is put in brackets.
QString amqpUrl(const HostPort& address, bool tls);

} // namespace kb::mq
