#pragma once

// The program stopped at the steps of its work on files, as another program
// that starts at that moment would find it, or as a kill at that moment
// would leave the files. By default the test's step runs just before SQLite
// opens a file ("open NAME") and just before a file takes a new name ("name
// NAME", the name it takes). With every change, it runs just before each
// call that changes what a folder holds, named by the call and the file's
// full path: "make PATH" (a file created; a temporary file's name still
// holds its "XXXXXX"), "cut PATH" (a file emptied or shortened), "write
// PATH", "remove PATH", "name FROM -> TO" and "link FROM -> TO", and "sync
// PATH", which changes nothing a kill leaves but ends a run of writes. A
// test program that uses it has every such call of its own, of Qt and of
// SQLite pass through here.

#include <QString>
#include <functional>

struct sqlite3_vfs;

namespace kbtest {

class StepStops {
public:
    enum class Steps { OpensAndNames, EveryChange };

    // While it lasts, `step` runs at each step of the program's own thread;
    // what the step itself does stops nowhere.
    explicit StepStops(std::function<void(const QString&)> step, Steps which = Steps::OpensAndNames);
    ~StepStops();
    StepStops(const StepStops&) = delete;
    StepStops& operator=(const StepStops&) = delete;

private:
    sqlite3_vfs* vfs_;
};

// While it lasts, the test program's syncs (fsync, fdatasync) return at once
// without waiting for the disk. A kill leaves what was written in the
// system's cache to the program that comes next, so a test of kills need not
// wait for the disk at each of its hundreds of commits.
class SkippedSyncs {
public:
    SkippedSyncs();
    ~SkippedSyncs();
    SkippedSyncs(const SkippedSyncs&) = delete;
    SkippedSyncs& operator=(const SkippedSyncs&) = delete;
};

} // namespace kbtest
