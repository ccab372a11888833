/*
 * Splits a connection name into host and port, and joins the two again in the same form or as a
 * URL. A caller has to check valid first, since a failed parse can leave host and port filled.
 */
#include "platform/mq/ConnectionName.h"

namespace kb::mq {

HostPort parseConnectionName(const QString& name, int defaultPort)
{
    HostPort result;
    const QString text = name.trimmed();
    const qsizetype open = text.indexOf(u'(');
    if (open < 0) {
        result.host = text;
        result.port = defaultPort;
    } else {
        if (!text.endsWith(u')'))
            return result;
        result.host = text.left(open).trimmed();
        bool ok = false;
        // For "mq1(1414)" open is 3 and the size 9, so 4 characters from index 4 are read.
        result.port = text.mid(open + 1, text.size() - open - 2).trimmed().toInt(&ok);
        if (!ok || result.port < 0 || result.port > 65535)
            return result;
    }
    result.valid = !result.host.isEmpty() && !result.host.contains(u' ');
    return result;
}

QString connectionName(const QString& host, int port)
{
    return host + u'(' + QString::number(port) + u')';
}

QString amqpUrl(const HostPort& address, bool tls)
{
    const QString host = address.host.contains(u':') ? u'[' + address.host + u']' : address.host;
    return (tls ? QStringLiteral("amqps://") : QStringLiteral("amqp://")) + host + u':'
        + QString::number(address.port);
}

} // namespace kb::mq
