// kb_test_broker: the RabbitMQ node that the broker tests of one ctest run
// share (testsupport/RabbitMq.h), started by a fixture test before them and
// stopped by another after them.
//
//   kb_test_broker start DIR   starts the node under DIR; it is stopped when
//                              ctest ends, however it ends
//   kb_test_broker stop DIR    stops it
//   kb_test_broker watch DIR PID   (started by `start`) stops it when PID ends

#include "testsupport/RabbitMq.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: kb_test_broker start|stop DIR\n");
        return 2;
    }
    const QString& command = args[1];
    const QString root = QDir(args[2]).absolutePath();
    if (command == QLatin1String("stop")) {
        kbtest::RabbitMq::stopSaved(root);
        return 0;
    }
    if (command == QLatin1String("watch") && args.size() == 4) {
        kbtest::RabbitMq::watchUntilGone(root, pid_t(args[3].toInt()));
        return 0;
    }
    if (command != QLatin1String("start"))
        return 2;
    kbtest::RabbitMq::stopSaved(root);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    kbtest::RabbitMq node(root);
    QString skipped;
    // The process that runs this one is ctest.
    if (!node.startForRun(app.applicationFilePath(), getppid(), &skipped)) {
        std::fprintf(stderr, "kb_test_broker: %s\n", qPrintable(node.error()));
        return 1;
    }
    if (!skipped.isEmpty())
        std::printf("kb_test_broker: %s: the broker tests are skipped\n", qPrintable(skipped));
    else
        std::printf("kb_test_broker: node on AMQP port %d, AMQPS port %d\n", node.amqpPort(), node.amqpsPort());
    return 0;
}
