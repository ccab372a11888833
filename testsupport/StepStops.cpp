// Stops at the steps of a program's work on files (see StepStops.h).
#include "testsupport/StepStops.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <sqlite3.h>
#include <utility>

namespace kbtest {

namespace {

std::function<void(const QString&)> atStep;
int (*openWithoutStop)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*) = nullptr;

void reach(const QString& step)
{
    if (!atStep)
        return;
    // What the step itself does stops nowhere.
    const auto run = std::exchange(atStep, nullptr);
    run(step);
    atStep = run;
}

int openAtStep(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if (name)
        reach(QStringLiteral("open ") + QFileInfo(QFile::decodeName(name)).fileName());
    return openWithoutStop(vfs, name, file, flags, outFlags);
}

} // namespace

StepStops::StepStops(std::function<void(const QString&)> step)
    : vfs_(sqlite3_vfs_find(nullptr))
{
    openWithoutStop = vfs_->xOpen;
    vfs_->xOpen = openAtStep;
    atStep = std::move(step);
}

StepStops::~StepStops()
{
    atStep = nullptr;
    vfs_->xOpen = openWithoutStop;
}

} // namespace kbtest

// Every rename of the test program passes here, so that StepStops can stop
// before one.
extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    kbtest::reach(QStringLiteral("name ") + QFileInfo(QFile::decodeName(to)).fileName());
    return real(from, to);
}
