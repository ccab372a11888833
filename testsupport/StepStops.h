#pragma once

// The program stopped at the steps of its work on files, as another program
// that starts at that moment would find it: just before SQLite opens a file
// ("open NAME") and just before a file takes a new name ("name NAME", the
// name it takes), the test's step runs. A test program that uses it has
// every rename pass through here.

#include <QString>
#include <functional>

struct sqlite3_vfs;

namespace kbtest {

class StepStops {
public:
    // While it lasts, `step` runs at each step; what the step itself does
    // stops nowhere.
    explicit StepStops(std::function<void(const QString&)> step);
    ~StepStops();
    StepStops(const StepStops&) = delete;
    StepStops& operator=(const StepStops&) = delete;

private:
    sqlite3_vfs* vfs_;
};

} // namespace kbtest
