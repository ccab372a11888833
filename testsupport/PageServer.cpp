/*
 * Answers HTTP requests with one fixed status and body, from the test's own event loop. The
 * constructor starts listening, and each new connection gets a handler that gathers the request,
 * notes its target, replies and closes. With no thread of its own, it replies only while events
 * run.
 */
#include "testsupport/PageServer.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace kbtest {

PageServer::PageServer(QByteArray body, int status)
{
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this, body, status] {
        QTcpSocket* socket = server_.nextPendingConnection();
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, body, status, request] {
            *request += socket->readAll();
            // A request may come in several pieces; the blank line ends its headers.
            if (!request->contains("\r\n\r\n"))
                return;
            // The second word of "GET /version.htm HTTP/1.1" is the target.
            requests_ << QString::fromLatin1(request->split(' ').value(1));
            socket->write("HTTP/1.1 " + QByteArray::number(status) + (status < 400 ? " OK" : " Error")
                + "\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
}

QString PageServer::site() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

QString PageServer::url(const QString& path) const
{
    return site() + path;
}

QString PageServer::deadSite()
{
    QTcpServer closed;
    EXPECT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace kbtest
