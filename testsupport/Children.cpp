// Programs that tests start beside them: spawned with fork and exec, so that
// the child can be tied to the test program's life before it runs.
#include "testsupport/Children.h"

#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kbtest {

pid_t spawn(const QStringList& command, const QStringList& environment, const QString& log)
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
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int out = open(logFile.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
        close(out);
    }
    // A group of its own, so that ending the program ends its helpers too.
    setpgid(0, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

bool reap(pid_t pid, int ms)
{
    const QDeadlineTimer deadline(ms);
    do {
        if (waitpid(pid, nullptr, WNOHANG) != 0)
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
