#pragma once

// Another program holding a database open, as a running Keelbook does while
// Tabulo or a second Keelbook starts: a forked process that opens the file
// shared and keeps it open until the holder is destroyed.

#include "platform/jet/Dao.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kbtest {

class DatabaseHolder {
public:
    DatabaseHolder(const QString& path, const QString& connect)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            ADD_FAILURE() << "no pipe for the holder";
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            char opened = 0;
            try {
                const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, connect);
                opened = 1;
                (void)!::write(ready[1], &opened, 1);
                char end;
                (void)!::read(release[0], &end, 1);
                db->Close();
            } catch (...) {
                (void)!::write(ready[1], &opened, 1);
            }
            ::_exit(opened ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char opened = 0;
        if (::read(ready[0], &opened, 1) != 1 || !opened)
            ADD_FAILURE() << "the holder could not open " << path.toStdString();
        ::close(ready[0]);
    }
    // Lets the holder close the database and end, and waits for it.
    ~DatabaseHolder()
    {
        if (child_ <= 0)
            return;
        ::close(release_);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    DatabaseHolder(const DatabaseHolder&) = delete;
    DatabaseHolder& operator=(const DatabaseHolder&) = delete;

private:
    pid_t child_ = -1;
    int release_ = -1;
};

} // namespace kbtest
