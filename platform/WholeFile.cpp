// Files written whole or not at all, on POSIX calls rather than QSaveFile:
// its commit can miss a failed write of the last buffered bytes, and it
// creates a new file readable by all before it can narrow the mode.
#include "platform/WholeFile.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kb {

namespace {

constexpr long kDiskFull = 61;
constexpr long kFileAccess = 75;
constexpr long kFileNotFound = 53;
constexpr qsizetype kBufferSize = 64 * 1024;

// The execute flags have no entry and are dropped. Reading and writing by the owner are added
// whatever was asked: ReadOwner with ReadGroup gives 0640, not 0440.
mode_t posixMode(QFileDevice::Permissions mode)
{
    mode_t bits = 0;
    const std::pair<QFileDevice::Permission, mode_t> map[] = {{QFileDevice::ReadOwner, S_IRUSR},
        {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}};
    for (const auto& [permission, bit] : map) {
        if (mode.testFlag(permission))
            bits |= bit;
    }
    return bits | S_IRUSR | S_IWUSR;
}

QString nativeError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Between the target's name and the six random letters or digits of a
// temporary, so that it is told from a hidden file of the user's or of
// another program (".DBGWS.mdb.backup", another tool's ".DBGWS.mdb.Ab3xYz").
const QString kTemporaryMark = QStringLiteral(".keelbook-");

} // namespace

QString WholeFileTarget(const QString& name)
{
    // The mark is escaped so that its dot matches only a dot. ".a.txt.keelbook-Ab3xYz" gives
    // "a.txt"; a tail of five or seven characters gives an empty text.
    static const QRegularExpression temporary(
        QStringLiteral("^\\.([^/]+)") + QRegularExpression::escape(kTemporaryMark) + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temporary.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool MakeOwnerOnlyFolder(const QString& folder)
{
    // An absolute, cleaned path lets the walk upwards end at the root, which is its own parent.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !MakeOwnerOnlyFolder(parent))
        return false;
    // mkdir also fails when another process has made the folder since the check above, so a folder
    // that is there now counts as success.
    return ::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0 || QFileInfo(path).isDir();
}

// Failure is not reported: by the time commit() calls this, the rename is already done.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

WholeFile::WholeFile(QString path, QFileDevice::Permissions mode, QString source)
    : path_(std::move(path))
    , mode_(mode)
    , source_(std::move(source))
{
}

WholeFile::~WholeFile()
{
    discard();
}

// Callers pass the errno text as an argument, so it is made before discard() closes and unlinks,
// which could change errno.
void WholeFile::fail(long number, const QString& what)
{
    discard();
    // Both texts go into one arg call, so a "%2" within the path is not taken for a place marker.
    throw Error(number, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path_), what), source_);
}

// May be called again on the same object: an unfinished earlier temporary is removed first. The
// new one lies in the target's folder, because rename cannot cross file systems.
void WholeFile::create()
{
    discard();
    const QFileInfo target(path_);
    QByteArray pattern = QFile::encodeName(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + kTemporaryMark + QStringLiteral("XXXXXX"));
    // mkostemp creates the file for its owner alone; the mode asked for is
    // set before a byte is written.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        fail(kFileAccess, nativeError(errno));
    // mkostemp has replaced the X's in pattern with the real name. It is stored before the next
    // step can fail, so that fail() can remove the file.
    temporary_ = QFile::decodeName(pattern);
    if (::fchmod(fd_, posixMode(mode_)) != 0)
        fail(kFileAccess, nativeError(errno));
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    written_ = 0;
    failure_ = 0;
    finished_ = false;
    QIODevice::open(QIODevice::WriteOnly);
}

// Takes all of the bytes or reports -1. written_ counts what was accepted, buffered or not, and
// finish() compares it with the size on disk.
qint64 WholeFile::writeData(const char* data, qint64 length)
{
    if (fd_ < 0 || failure_ != 0 || finished_)
        return -1;
    buffer_.append(data, length);
    written_ += length;
    if (buffer_.size() >= kBufferSize && !drain())
        return -1;
    return length;
}

// Empties the buffer into the file. One write may take only a part: of 65536 bytes with 40000
// taken, the next round offers the other 25536. An interrupted write is repeated.
bool WholeFile::drain()
{
    const char* data = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0 && failure_ == 0) {
        const ssize_t done = ::write(fd_, data, static_cast<size_t>(left));
        if (done < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so it is recorded as a full disk; otherwise
        // the loop would not end.
        if (done <= 0)
            failure_ = done < 0 ? errno : ENOSPC;
        else {
            data += done;
            left -= done;
        }
    }
    // The buffer is dropped after a failure too; failure_ keeps the outcome and makes writeData
    // refuse more.
    buffer_.clear();
    return failure_ == 0;
}

void WholeFile::put(const QByteArray& bytes)
{
    // Without a recorded write error the device was not open for writing, which EBADF puts into
    // words.
    if (write(bytes) != bytes.size())
        fail(kDiskFull, nativeError(failure_ != 0 ? failure_ : EBADF));
}

// An unreadable source throws without fail(), so the temporary stays until discard() or the
// destructor removes it.
void WholeFile::putContentOf(const QString& from)
{
    QFile original(from);
    const auto unreadable = [&] {
        return Error(kFileNotFound,
            QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(from), original.errorString()), source_);
    };
    if (!original.open(QIODevice::ReadOnly))
        throw unreadable();
    // Read to the end the read reports, not to the end the size gives: a
    // source that is still being written (a pipe) is read whole too.
    for (;;) {
        const QByteArray piece = original.read(kBufferSize);
        // An empty piece means either the end or a read error; only the file's error state tells
        // them apart.
        if (piece.isEmpty()) {
            if (original.error() != QFileDevice::NoError)
                throw unreadable();
            break;
        }
        put(piece);
    }
}

void WholeFile::finish()
{
    if (finished_)
        return;
    if (fd_ < 0)
        fail(kFileAccess, nativeError(EBADF));
    // The result needs no check here, since a failed write stays in failure_ and skips the sync
    // and the size check.
    drain();
    struct stat status {};
    if (failure_ == 0 && ::fsync(fd_) != 0)
        failure_ = errno;
    if (failure_ == 0 && (::fstat(fd_, &status) != 0 || status.st_size != written_))
        failure_ = ENOSPC;
    // Closed on success and failure alike, and fd_ is reset before fail() runs, so that discard()
    // does not close the same number twice.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (failure_ == 0 && closed != 0)
        failure_ = errno;
    if (failure_ != 0)
        fail(kDiskFull, nativeError(failure_));
    finished_ = true;
    QIODevice::close();
}

// The order matters: the content is synced before the rename makes it visible under the target's
// name, and the folder is synced after it.
void WholeFile::commit()
{
    finish();
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0)
        fail(kFileAccess, nativeError(errno));
    // The temporary's name no longer exists; clearing it keeps the destructor from unlinking
    // anything.
    temporary_.clear();
    SyncFolder(QFileInfo(path_).absolutePath());
}

// Works in every state, as each step checks whether there is something to undo. path_ and mode_
// stay, so create() can start afresh.
void WholeFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
    buffer_.clear();
    finished_ = false;
    if (isOpen())
        QIODevice::close();
}

// When a step throws, the destructor of the local object removes the temporary.
void WriteWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions mode, const QString& source)
{
    WholeFile file(path, mode, source);
    file.create();
    file.put(bytes);
    file.commit();
}

// `from` is read to its end before the rename, so it may even be the same file as `to`.
void CopyWholeFile(const QString& from, const QString& to, QFileDevice::Permissions mode, const QString& source)
{
    WholeFile copy(to, mode, source);
    copy.create();
    copy.putContentOf(from);
    copy.commit();
}

} // namespace kb
