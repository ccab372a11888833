// One running copy of a program per user, through a local socket (see
// SingleInstance.h).
#include "platform/shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace kb {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int lockWaitMs = 5000;
const QByteArray activateMessage = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , name_(name)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const
{
    // The user's runtime folder; without one, a folder of the user's own,
    // never the temporary folder all users share.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/Keelbook");
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QDir(folder).filePath(name_ + QStringLiteral(".instance"));
}

QString SingleInstance::lockName() const
{
    return serverName() + QStringLiteral(".lock");
}

bool SingleInstance::claim()
{
    if (server_)
        return true;
    // One copy at a time finds out whether another runs and, if none does,
    // starts listening: two copies starting at once never both listen. A
    // lock left by a copy that died is taken over. Should the lock not come
    // within a few seconds, the claim goes on without it.
    QLockFile lock(lockName());
    lock.tryLock(lockWaitMs);
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(connectTimeoutMs)) {
        socket.write(activateMessage);
        socket.waitForBytesWritten(connectTimeoutMs);
        socket.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket left behind by a copy that crashed is removed.
    QLocalServer::removeServer(serverName());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    if (!server_->listen(serverName()))
        qWarning("Single instance: cannot listen on %s: %s", qUtf8Printable(serverName()),
            qUtf8Printable(server_->errorString()));
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(activateMessage)) {
                bringToFront();
                emit activationRequested();
            }
        });
    }
}

void SingleInstance::bringToFront()
{
    if (!window_)
        return;
    if (window_->isMinimized())
        window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace kb
