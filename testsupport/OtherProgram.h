#pragma once
// A database held open by another program of the system, as a second
// Keelbook holds it: a child process keeps the lock beside the file.

#include <QString>
#include <sys/types.h>

namespace kbtest {

class OtherProgramHolds {
public:
    explicit OtherProgramHolds(const QString& databasePath);
    ~OtherProgramHolds();
    OtherProgramHolds(const OtherProgramHolds&) = delete;
    OtherProgramHolds& operator=(const OtherProgramHolds&) = delete;

private:
    pid_t child_ = -1;
    int release_ = -1; // closing it lets the child go
};

} // namespace kbtest
