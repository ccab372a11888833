// Serves arbitrary bytes as a web server's whole answer on a loopback port
// and reads it as the program reads a web page: a reply that is no page
// must come back as a failure, never as a fault.
#include "platform/inet/Http.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kb;

namespace {

QByteArray gAnswer;

QTcpServer& server()
{
    static QTcpServer* listening = [] {
        auto* s = new QTcpServer;
        if (!s->listen(QHostAddress::LocalHost))
            std::abort();
        QObject::connect(s, &QTcpServer::newConnection, s, [s] {
            while (QTcpSocket* socket = s->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(gAnswer);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return s;
    }();
    return *listening;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gAnswer = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    const HttpReply reply
        = HttpGet(QStringLiteral("http://127.0.0.1:%1/page").arg(server().serverPort()), 2000);
    if (reply.ok && (reply.status < 200 || reply.status > 299))
        std::abort();
    return 0;
}
