#include "platform/jet/Dao.h"
#include "platform/jet/DaoCore.h"
#include "platform/jet/DaoRecovery.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace jet::detail {

namespace {

bool sameFile(int fd, const QByteArray& path)
{
    struct stat open { };
    struct stat named { };
    return fstat(fd, &open) == 0 && stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// A holder that closes takes the lock exclusively for a moment to see
// whether it was the last one, and so does `DatabaseInUse`: an open that
// meets such a moment waits it out for a while instead of failing.
bool lockWithGrace(int fd, int operation)
{
    constexpr int attempts = 100;
    for (int attempt = 1;; ++attempt) {
        if (flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK || attempt == attempts)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

// The lock file is removed by the last holder. A holder that finds, after
// locking, that its file was removed meanwhile starts again on the new one,
// so two opens never lock different files.
void LockFile::acquire(const QString& databasePath, bool exclusive)
{
    acquireAt(LockFilePath(databasePath), databasePath, exclusive);
}

void LockFile::acquireAt(const QString& lockPath, const QString& databasePath, bool exclusive)
{
    release();
    path_ = lockPath;
    const QByteArray native = QFile::encodeName(path_);
    for (;;) {
        // Empty, but its name tells who works on which file: the user's
        // alone, as every file of the data folder.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return; // a read-only folder: no lock file, as the engine allows
        if (!lockWithGrace(fd, exclusive ? LOCK_EX : LOCK_SH)) {
            ::close(fd);
            if (exclusive)
                raise(3045, QStringLiteral("Could not use '%1'; file already in use.").arg(databasePath));
            raise(3356,
                QStringLiteral(
                    "You attempted to open a database that is already opened exclusively by another "
                    "user. Try again when the database is available."));
        }
        if (sameFile(fd, native)) {
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
}

void LockFile::release()
{
    if (fd_ < 0)
        return;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0)
        ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

} // namespace jet::detail

namespace jet {

QString LockFilePath(const QString& databasePath)
{
    // Jet's own name for an ".mdb" file's lock; any other file keeps its
    // whole name, so that one of a database and its backup is never taken
    // as held while only the other is open.
    const QFileInfo info(databasePath);
    const QString name = info.fileName();
    const QString mdb = QStringLiteral(".mdb");
    const QString base = name.endsWith(mdb, Qt::CaseInsensitive) ? name.chopped(mdb.size()) : name;
    return info.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ldb");
}

FileClaim::FileClaim(const QString& path, bool exclusive)
    : path_(QFileInfo(path).absoluteFilePath())
    , exclusive_(exclusive)
    , lock_(std::make_unique<detail::LockFile>())
{
    lock_->acquire(path_, exclusive);
}

FileClaim::~FileClaim() = default;

namespace {

// Whether a holder locks the lock file: it cannot be locked alone.
bool lockHeld(const QString& lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held)
        flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

} // namespace

bool DatabaseInUse(const QString& path)
{
    return lockHeld(LockFilePath(path));
}

QString ProgramClaimPath(const QString& databasePath, const QString& program)
{
    const QString ldb = QStringLiteral(".ldb");
    return LockFilePath(databasePath).chopped(ldb.size()) + QLatin1Char('.') + program + ldb;
}

ProgramClaim::ProgramClaim(const QString& databasePath, const QString& program)
    : path_(QFileInfo(databasePath).absoluteFilePath())
    , lock_(std::make_unique<detail::LockFile>())
{
    lock_->acquireAt(ProgramClaimPath(path_, program), path_, true);
}

ProgramClaim::~ProgramClaim() = default;

bool ProgramClaimed(const QString& databasePath, const QString& program)
{
    return lockHeld(ProgramClaimPath(databasePath, program));
}

bool DeleteUnusedLockFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(LockFilePath(path));
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Unlinking under the exclusive lock: a holder that opens meanwhile
    // notices the file is gone and starts again on a new one.
    const bool deleted = flock(fd, LOCK_EX | LOCK_NB) == 0 && detail::sameFile(fd, native)
        && ::unlink(native.constData()) == 0;
    ::close(fd);
    return deleted;
}

namespace {

// The processes holding a lock on the file, from the kernel's list of
// locks; empty when the list names none (or cannot be read).
std::vector<pid_t> lockHolders(const QString& lockPath)
{
    struct stat info { };
    if (stat(QFile::encodeName(lockPath).constData(), &info) != 0)
        return {};
    const QByteArray file = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    std::vector<pid_t> holders;
    // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:123456 0 EOF"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        const qsizetype kind = words.indexOf("FLOCK");
        if (kind < 0 || kind + 4 >= words.size() || words[kind + 4] != file)
            continue;
        holders.push_back(pid_t(words[kind + 3].toLong()));
    }
    return holders;
}

} // namespace

bool DatabaseInUseElsewhere(const QString& path)
{
    if (!DatabaseInUse(path))
        return false;
    const std::vector<pid_t> holders = lockHolders(LockFilePath(path));
    return holders.empty()
        || std::any_of(holders.begin(), holders.end(), [](pid_t holder) { return holder != getpid(); });
}

} // namespace jet
