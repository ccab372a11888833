#pragma once

#include <QObject>
#include <QString>

namespace kb {

class KV_Main;

// What the script of the script hook may ask of the organization's server:
// one page at a time, read only.
class ServerPage : public QObject {
    Q_OBJECT
public:
    // The body of an http or https page; "" when no page came back.
    Q_INVOKABLE QString GetPage(const QString& url);
};

// Runs the script file "korv.mig" of the program folder, when there is one,
// with the main window as "RunJava" and the server's pages as "Server";
// any failure ends it quietly.
void ServerPing(KV_Main& main);

} // namespace kb
