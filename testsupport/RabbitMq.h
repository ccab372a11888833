#pragma once

// A private RabbitMQ node for the tests that run the headquarters link
// against a real broker. Its data, log and configuration folders lie under
// the test's temporary folder; it has a node name of its own, its own epmd
// and distribution port, plain AMQP and AMQP over TLS (the throwaway CA of
// HqSim.h) on free loopback ports, and the AMQP 1.0 plugin enabled, so that
// parallel tests and a system node never meet. Anonymous logins and one
// user with a password are let in; the queues it makes for reply nodes go
// 3 s after their connection, by the policy the README asks of a
// headquarters broker. It is stopped by its pid.
//
// Under ctest the broker tests share one node for the whole run: the
// fixture program kb_test_broker starts it before them and stops it after,
// and names its folder to them in KEELBOOK_TEST_BROKER. Each test keeps to
// a request queue of its own there (requestQueue()); a test that stops the
// node or changes whom it lets in starts a node of its own.

#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

namespace kbtest {

class RabbitMq {
public:
    // The broker's start script; empty when rabbitmq-server is not installed.
    static QString program();
    // The node of the ctest run, or without one the node of this test
    // program; null (with the reason in `why`) when it is not installed or
    // does not come up.
    static RabbitMq* shared(QString* why);
    // The node of this test program alone, started at its first use and
    // stopped when the program ends, for a test that stops it or changes
    // whom it lets in.
    static RabbitMq* own(QString* why);
    // The request queue of this test program, which no other test program
    // on a shared node reads.
    static QString requestQueue();

    // The fixture program's side: starts the node under `root` to outlive
    // this program, until stopSaved(root) or until the process `watched`
    // ends; the caller first stops a node an interrupted run left there
    // (stopSaved) and clears the folder. False
    // with the reason in error(); true, with a note in `skipped`, when
    // rabbitmq-server is not installed.
    // `watcher` is the fixture program, run as `watcher watch ROOT PID` to
    // wait in the background.
    bool startForRun(const QString& watcher, pid_t watched, QString* skipped);
    static void stopSaved(const QString& root);
    // The watcher's wait: returns once the node is stopped.
    static void watchUntilGone(const QString& root, pid_t watched);

    // Everything goes under `root`.
    explicit RabbitMq(const QString& root);
    ~RabbitMq();
    RabbitMq(const RabbitMq&) = delete;
    RabbitMq& operator=(const RabbitMq&) = delete;

    // Starts the node, on the same ports and data as before when it ran
    // already; false with the reason in error().
    bool start();
    void stop();
    const QString& error() const { return error_; }

    int amqpPort() const { return amqpPort_; }
    int amqpsPort() const { return amqpsPort_; }
    // The login that PLAIN takes.
    static QString user();
    // The names of the queues the node holds.
    QStringList queues() const;
    // Lets anonymous logins in (as it starts) or refuses them from the next
    // connection on, as a broker that wants a login does.
    bool letAnonymousIn(bool let) const;
    const QString& password() const { return password_; }

private:
    // The node a run's fixture program started under `root`; null, with the
    // reason in `why`, when there is none.
    static std::unique_ptr<RabbitMq> saved(const QString& root, QString* why);
    bool save() const;
    bool writeConfig();
    QStringList environment() const;
    // Evaluates an Erlang expression on the node; whether it was evaluated,
    // the printed result in `output`.
    bool evaluate(const QString& expression, QByteArray* output = nullptr) const;
    bool awaitStart(int ms);
    pid_t nodePid() const;

    QString root_;
    QString error_;
    QString nodeName_;
    QString password_;
    int amqpPort_ = 0;
    int amqpsPort_ = 0;
    int distPort_ = 0;
    int epmdPort_ = 0;
    pid_t script_ = 0;
    pid_t epmd_ = 0;
    // Started to outlive this program: not ended with it.
    bool detached_ = false;
};

} // namespace kbtest
