// Programs that tests start beside them: spawned with fork and exec, so that
// the child can be tied to the test program's life before it runs.
#include "testsupport/Children.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kbtest {

pid_t spawn(const QStringList& command, const QStringList& environment, const QString& log, bool detached)
{
    std::vector<QByteArray> store;
    for (const QString& s : command + environment)
        store.push_back(s.toLocal8Bit());
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (qsizetype i = 0; i < qsizetype(store.size()); ++i)
        (i < command.size() ? argv : envp).push_back(store[size_t(i)].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const QByteArray logFile = log.toLocal8Bit();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid < 0 ? 0 : pid;
    if (!detached) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
    }
    const int out = open(logFile.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
        close(out);
    }
    // Nothing of the ctest run's pipes is held open by a program that
    // outlives the one that started it: ctest waits for them to close.
    const int none = open("/dev/null", O_RDONLY);
    if (none >= 0) {
        dup2(none, 0);
        close(none);
    }
    // A group of its own, so that ending the program ends its helpers too; a
    // session of its own when it outlives its parent.
    if (detached)
        setsid();
    else
        setpgid(0, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

bool alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype state = text.lastIndexOf(')') + 2;
    return state > 1 && state < text.size() && text[state] != 'Z';
}

bool reap(pid_t pid, int ms)
{
    const QDeadlineTimer deadline(ms);
    do {
        const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && !alive(pid)))
            return true;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void end(pid_t& pid)
{
    if (pid == 0)
        return;
    kill(pid, SIGTERM);
    if (!reap(pid, 10000)) {
        kill(pid, SIGKILL);
        reap(pid, 5000);
    }
    pid = 0;
}

} // namespace kbtest
