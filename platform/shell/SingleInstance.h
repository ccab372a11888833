#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

namespace kb {

// One running copy of a program per user. The first copy listens on a local
// socket named after the program; a later copy finds it, asks it to bring
// its window to the front, and ends. Copies claim one at a time.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first copy (which now listens); false when another copy
    // runs and was asked to come to the front.
    bool claim();

    // The window that comes to the front when a later copy starts.
    void setWindow(QWidget* window) { window_ = window; }

    // The socket's path, in the user's runtime folder (or, without one, a
    // folder of the user's own).
    QString serverName() const;
    // The lock a copy holds while it claims, beside the socket.
    QString lockName() const;

signals:
    void activationRequested();

private:
    void onConnection();
    void bringToFront();

    QString name_;
    QLocalServer* server_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace kb
