#pragma once

// A file nothing may rename over, not even root, for as long as this lives:
// the file system's immutable mark, so that a rename onto its name fails as
// one refused by the system does. An empty path marks nothing.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace addintest {

class Immutable {
public:
    explicit Immutable(QString path)
        : path_(std::move(path))
    {
        if (!path_.isEmpty()) {
            EXPECT_TRUE(mark(true)) << "cannot mark " << path_.toStdString() << " immutable";
        }
    }
    ~Immutable()
    {
        if (!path_.isEmpty())
            mark(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

private:
    bool mark(bool on) const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    QString path_;
};

} // namespace addintest
