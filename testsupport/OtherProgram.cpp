// The child process that holds a database's lock, or a program's claim on
// it, for a test.
#include "testsupport/OtherProgram.h"

#include "platform/jet/DaoRecovery.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kbtest {

OtherProgramHolds::OtherProgramHolds(const QString& databasePath)
    : OtherProgramHolds(jet::LockFilePath(databasePath), false)
{
}

OtherProgramClaims::OtherProgramClaims(const QString& databasePath, const QString& program)
    : OtherProgramHolds(jet::ProgramClaimPath(databasePath, program), true)
{
}

OtherProgramHolds::OtherProgramHolds(const QString& lockPath, bool exclusive)
{
    // Encoded before the fork, as the child should not allocate memory or call into Qt.
    const QByteArray lock = QFile::encodeName(lockPath);
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    child_ = fork();
    if (child_ == 0) {
        // Only system calls here: the child of a Qt program.
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0666);
        const char held = fd >= 0 && flock(fd, exclusive ? LOCK_EX | LOCK_NB : LOCK_SH) == 0 ? 1 : 0;
        (void)!::write(ready[1], &held, 1);
        char done;
        (void)!::read(release[0], &done, 1);
        // The file goes only if no one else holds a lock on it; with another holder the
        // non-blocking call fails and the file stays.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(lock.constData());
        // Skips the exit handlers and static destructors that the child inherited from the test
        // program.
        _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 0;
    // Blocks until the child has tried its lock, so a test goes on only after the outcome is
    // known.
    if (::read(ready[0], &held, 1) != 1 || !held)
        ADD_FAILURE() << "the other program could not take the lock";
    ::close(ready[0]);
}

OtherProgramHolds::~OtherProgramHolds()
{
    // Closing comes first: the child waits for this end of file, and waitpid before it would hang.
    // After the wait the child has ended and its lock is gone.
    if (release_ >= 0)
        ::close(release_);
    if (child_ > 0)
        waitpid(child_, nullptr, 0);
}

} // namespace kbtest
