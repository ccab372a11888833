// Stops at the steps of a program's work on files (see StepStops.h).
#include "testsupport/StepStops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace kbtest {

namespace {

// Empty before and after a StepStops lives and while the step itself runs; an empty one turns
// every stop off.
std::function<void(const QString&)> atStep;
StepStops::Steps which = StepStops::Steps::OpensAndNames;
pthread_t stopping;
bool syncsSkipped = false;
// One slot for the whole program, so two StepStops must not overlap: the second would store
// openAtStep here, which would then call itself.
int (*openWithoutStop)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*) = nullptr;

void reach(const QString& step)
{
    // What the step itself does stops nowhere, nor does another thread.
    if (!atStep || !pthread_equal(pthread_self(), stopping))
        return;
    // Taking the function out leaves atStep empty, so file calls made by the step return at the
    // check above instead of recursing. The step must not throw: several callers below are
    // noexcept, and an exception leaving them ends the program.
    const auto run = std::exchange(atStep, nullptr);
    run(step);
    atStep = run;
}

bool everyChange()
{
    return atStep && which == StepStops::Steps::EveryChange;
}

int openAtStep(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    // SQLite passes a null name for a temporary file, which leaves nothing to report.
    if (name && which == StepStops::Steps::OpensAndNames)
        reach(QStringLiteral("open ") + QFileInfo(QFile::decodeName(name)).fileName());
    return openWithoutStop(vfs, name, file, flags, outFlags);
}

// A path as the call names it, made absolute from the folder `dirfd` names.
QString fullPath(int dirfd, const char* path)
{
    const QString named = QFile::decodeName(path);
    if (QDir::isAbsolutePath(named))
        return QDir::cleanPath(named);
    // AT_FDCWD is a marker, not an open descriptor, so it has no link under /proc/self/fd.
    // cleanPath works on the text alone and the file need not exist: "a/../b" in /tmp/t becomes
    // "/tmp/t/b".
    if (dirfd == AT_FDCWD)
        return QDir::cleanPath(QDir::currentPath() + u'/' + named);
    return QDir::cleanPath(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(dirfd)) + u'/' + named);
}

// The kernel keeps this link up to date, so a file written after a rename is reported under its
// new name.
QString pathOf(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

void atOpen(int dirfd, const char* path, int flags)
{
    if (!everyChange() || (flags & O_ACCMODE) == O_RDONLY)
        return;
    const QString full = fullPath(dirfd, path);
    // This check must come before the real open, which would itself make the file exist. With
    // O_CREAT and O_TRUNC together, a missing file is a "make", one of 10 bytes a "cut", and an
    // empty one no stop.
    if ((flags & O_CREAT) && !QFileInfo::exists(full))
        reach(QStringLiteral("make ") + full);
    else if ((flags & O_TRUNC) && QFileInfo(full).size() > 0)
        reach(QStringLiteral("cut ") + full);
}

void atWrite(int fd)
{
    if (everyChange())
        reach(QStringLiteral("write ") + pathOf(fd));
}

void atCut(int fd)
{
    if (everyChange())
        reach(QStringLiteral("cut ") + pathOf(fd));
}

void atSync(int fd)
{
    if (everyChange())
        reach(QStringLiteral("sync ") + pathOf(fd));
}

void atRemove(int dirfd, const char* path)
{
    if (everyChange())
        reach(QStringLiteral("remove ") + fullPath(dirfd, path));
}

void atName(const char* kind, int fromfd, const char* from, int tofd, const char* to)
{
    if (everyChange())
        reach(QLatin1String(kind) + u' ' + fullPath(fromfd, from) + QStringLiteral(" -> ") + fullPath(tofd, to));
}

// A plain rename is a step of both kinds.
void atRename(const char* from, const char* to)
{
    // In this mode only rename() stops for a name; atName, which renameat2 and the links use, does
    // nothing unless every change is wanted.
    if (which == StepStops::Steps::OpensAndNames)
        reach(QStringLiteral("name ") + QFileInfo(QFile::decodeName(to)).fileName());
    else
        atName("name", AT_FDCWD, from, AT_FDCWD, to);
}

mode_t modeOf(int flags, va_list args)
{
    // Reading an argument that the caller did not pass is undefined, so the flags decide.
    // O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared; otherwise opening a
    // folder would seem to carry a mode.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

template<class F> F realCall(const char* name)
{
    // RTLD_NEXT searches past this program and so finds the C library's function; an ordinary
    // lookup could find the replacement below, which would call itself.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using OpenCall = int (*)(const char*, int, ...);

// An open of the file `path` (its mode, where it makes one, in `args`).
int openThrough(OpenCall real, const char* path, int flags, va_list args)
{
    const mode_t mode = modeOf(flags, args);
    atOpen(AT_FDCWD, path, flags);
    return real(path, flags, mode);
}

} // namespace

StepStops::StepStops(std::function<void(const QString&)> step, Steps steps)
    : vfs_(sqlite3_vfs_find(nullptr))
{
    openWithoutStop = vfs_->xOpen;
    vfs_->xOpen = openAtStep;
    which = steps;
    stopping = pthread_self();
    // Set last, because this turns the stops on, and reach() then relies on the thread and the
    // mode stored above.
    atStep = std::move(step);
}

StepStops::~StepStops()
{
    atStep = nullptr;
    which = Steps::OpensAndNames;
    vfs_->xOpen = openWithoutStop;
}

SkippedSyncs::SkippedSyncs()
{
    // A plain flag, not a count: when two overlap, the first to end turns the syncs on again.
    syncsSkipped = true;
}

SkippedSyncs::~SkippedSyncs()
{
    syncsSkipped = false;
}

} // namespace kbtest

// The calls through which the test program, Qt and SQLite change a folder
// pass here, so that StepStops can stop before each.

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Call = int (*)(const char*, const char*);
    static const auto real = kbtest::realCall<Call>("rename");
    kbtest::atRename(from, to);
    return real(from, to);
}

extern "C" int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) noexcept
{
    using Call = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = kbtest::realCall<Call>("renameat2");
    kbtest::atName("name", fromfd, from, tofd, to);
    return real(fromfd, from, tofd, to, flags);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    using Call = int (*)(const char*, const char*);
    static const auto real = kbtest::realCall<Call>("link");
    kbtest::atName("link", AT_FDCWD, from, AT_FDCWD, to);
    return real(from, to);
}

extern "C" int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) noexcept
{
    using Call = int (*)(int, const char*, int, const char*, int);
    static const auto real = kbtest::realCall<Call>("linkat");
    kbtest::atName("link", fromfd, from, tofd, to);
    return real(fromfd, from, tofd, to, flags);
}

extern "C" int unlink(const char* path) noexcept
{
    using Call = int (*)(const char*);
    static const auto real = kbtest::realCall<Call>("unlink");
    kbtest::atRemove(AT_FDCWD, path);
    return real(path);
}

extern "C" int open(const char* path, int flags, ...)
{
    static const auto real = kbtest::realCall<kbtest::OpenCall>("open");
    va_list args;
    va_start(args, flags);
    const int fd = kbtest::openThrough(real, path, flags, args);
    va_end(args);
    return fd;
}

// The C library exports open and open64 as separate names, and code built for large files calls
// the second, so each needs its own replacement.
extern "C" int open64(const char* path, int flags, ...)
{
    static const auto real = kbtest::realCall<kbtest::OpenCall>("open64");
    va_list args;
    va_start(args, flags);
    const int fd = kbtest::openThrough(real, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int mkostemp(char* pattern, int flags)
{
    using Call = int (*)(char*, int);
    static const auto real = kbtest::realCall<Call>("mkostemp");
    // The C library opens the file within itself, past the open() above, so the making is reported
    // here. It must precede the real call, which writes the final name over the "XXXXXX" in
    // `pattern`.
    kbtest::atOpen(AT_FDCWD, pattern, O_CREAT | O_RDWR);
    return real(pattern, flags);
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    using Call = ssize_t (*)(int, const void*, size_t);
    static const auto real = kbtest::realCall<Call>("write");
    kbtest::atWrite(fd);
    return real(fd, data, size);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    using Call = ssize_t (*)(int, const void*, size_t, off64_t);
    static const auto real = kbtest::realCall<Call>("pwrite64");
    kbtest::atWrite(fd);
    return real(fd, data, size, offset);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    using Call = int (*)(int, off_t);
    static const auto real = kbtest::realCall<Call>("ftruncate");
    kbtest::atCut(fd);
    return real(fd, length);
}

extern "C" int ftruncate64(int fd, off64_t length) noexcept
{
    using Call = int (*)(int, off64_t);
    static const auto real = kbtest::realCall<Call>("ftruncate64");
    kbtest::atCut(fd);
    return real(fd, length);
}

extern "C" int fsync(int fd)
{
    using Call = int (*)(int);
    static const auto real = kbtest::realCall<Call>("fsync");
    kbtest::atSync(fd);
    // The step has already run, so a skipped sync is still reported; 0 tells the caller that it
    // succeeded.
    return kbtest::syncsSkipped ? 0 : real(fd);
}

extern "C" int fdatasync(int fd)
{
    using Call = int (*)(int);
    static const auto real = kbtest::realCall<Call>("fdatasync");
    kbtest::atSync(fd);
    return kbtest::syncsSkipped ? 0 : real(fd);
}
