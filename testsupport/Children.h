#pragma once

// Programs that tests start beside them (a broker, a print scheduler): each
// with its output in a log, in a process group of its own, and ended with
// the test program if that dies first.

#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace kbtest {

// Starts `command` (its first item a full path) with exactly `environment`
// ("NAME=value" items); its pid, or 0. A `detached` program outlives the
// test program that started it, in a session of its own.
pid_t spawn(const QStringList& command, const QStringList& environment, const QString& log, bool detached = false);
// Whether a process runs (a zombie does not).
bool alive(pid_t pid);
// Waits up to `ms` for a process to end, a child of this one or not;
// whether it has.
bool reap(pid_t pid, int ms);
// Ends a child (SIGTERM, then SIGKILL after 10 s) and sets `pid` to 0.
void end(pid_t& pid);

} // namespace kbtest
