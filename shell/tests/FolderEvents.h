#pragma once

// What happens to the names in a folder, in order, as the system reports
// it: a test sees whether a file was ever gone before its replacement came.

#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/inotify.h>
#include <unistd.h>

namespace shelltest {

class FolderEvents {
public:
    explicit FolderEvents(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(
            fd_, QFile::encodeName(folder).constData(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FolderEvents() { ::close(fd_); }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // The events so far: "delete NAME", "from NAME" or "to NAME".
    QStringList read()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            if (length <= 0)
                return seen_;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->mask & IN_DELETE)
                    seen_ << QStringLiteral("delete ") + name;
                if (event->mask & IN_MOVED_FROM)
                    seen_ << QStringLiteral("from ") + name;
                if (event->mask & IN_MOVED_TO)
                    seen_ << QStringLiteral("to ") + name;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

private:
    int fd_;
    QStringList seen_;
};

} // namespace shelltest
