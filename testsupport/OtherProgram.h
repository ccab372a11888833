#pragma once
// A database held by another program of the system, as a second Keelbook
// holds it: a child process keeps a lock beside the file, that of the
// file's opens or that of a program's claim on it.

#include <QString>
#include <sys/types.h>

namespace kbtest {

// Another program holding the database open (shared).
class OtherProgramHolds {
public:
    explicit OtherProgramHolds(const QString& databasePath);
    ~OtherProgramHolds();
    OtherProgramHolds(const OtherProgramHolds&) = delete;
    OtherProgramHolds& operator=(const OtherProgramHolds&) = delete;

protected:
    OtherProgramHolds(const QString& lockPath, bool exclusive);

private:
    pid_t child_ = -1;
    int release_ = -1; // closing it lets the child go
};

// Another run of `program` that has the database as its own: the child
// holds the program's claim on it.
class OtherProgramClaims : public OtherProgramHolds {
public:
    OtherProgramClaims(const QString& databasePath, const QString& program);
};

} // namespace kbtest
