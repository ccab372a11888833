#pragma once

// The headquarters simulator for a test. start() makes a throwaway CA and a
// server certificate with openssl (once per test program), a headquarters
// folder with one unit, starts bin/hqsim on free ports for AMQP and HTTP,
// and writes the test's program folder: a copy of libpostline.so (when the
// build has made it), an MQnames.ini naming the AMQP port and the CA, and a
// keelbook.conf whose HQSite is the web port (KEELBOOK_CONF points at it
// until the object goes). The simulator is stopped when the object goes.
// hqsim outlives every client: whenever it is stopped, by the test or at
// its end, it must still be running and answer a new connection, or the
// test fails, saying how hqsim ended.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kbtest {

class HqSim {
public:
    // The unit of the headquarters folder and its passwords.
    static constexpr int kUnit = 74;
    static inline const QString kUnitCode = QStringLiteral("QZX");
    static inline const QString kPassword = QStringLiteral("DLPASS");
    static inline const QString kUpdaterPassword = QStringLiteral("UPDATER8");

    // Everything goes under `root`, a folder of the test.
    explicit HqSim(const QString& root);
    ~HqSim();
    HqSim(const HqSim&) = delete;
    HqSim& operator=(const HqSim&) = delete;

    // From the next start on, hqsim answers the requests of the broker at
    // `url` instead of being the queue manager, and the MQnames.ini gets the
    // `lines` (the broker's queue addresses, its port).
    void useBroker(const QString& url, const QStringList& lines);

    // Starts hqsim with extra switches ("--silent", "--late", "1500", ...);
    // false with the reason in error() when it does not come up.
    bool start(const QStringList& switches = {});
    // Stops the simulator, which must still be serving.
    void stop();
    // Stops the simulator where it stands (true) or lets it go on again: a
    // server that no longer answers while its connections stay open.
    void pause(bool paused);
    const QString& error() const { return error_; }

    int amqpPort() const { return amqpPort_; }
    int httpPort() const { return httpPort_; }
    QString site() const;
    // What hqsim has printed since it was last started.
    QString output();
    // Waits until hqsim has printed `text` `times` times; whether it has.
    bool awaitOutput(const QString& text, int times = 1, int ms = 5000);

    QString programFolder() const;
    QString folder() const;
    QString iniPath() const;
    QString caFile() const;
    // A CA that did not sign the server's certificate.
    QString otherCaFile() const;
    // A file of the throwaway certificates ("ca.pem", "server.pem",
    // "server.key"), made at the first call; empty, with the reason in
    // `error`, when openssl failed.
    static QString certificateFile(const QString& name, QString* error = nullptr);

    // The program folder's MQnames.ini for the running server; `extra`
    // lines are added to its section, replacing keys of the same name.
    QString iniText(const QStringList& extra = {}) const;
    void writeIni(const QString& text) const;
    // A download file of the unit ("roster.dat", "modules.cc", ...).
    void writeDownload(const QString& name, const QByteArray& content) const;

private:
    QString outputFile() const;
    // Why the simulator started last is not serving: it has ended, or its
    // queue manager (its web site, when it answers a broker's requests)
    // does not answer a new connection. Empty while it serves.
    QString notServing();
    // Waits up to `ms` for hqsim to end; whether it still runs.
    bool running(int ms);

    QString root_;
    QProcess process_;
    QString error_;
    bool started_ = false;
    bool plain_ = false;
    int amqpPort_ = 0;
    int httpPort_ = 0;
    QByteArray savedConf_;
    QString broker_;
    QStringList iniLines_;
};

} // namespace kbtest
