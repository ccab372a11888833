/*
 * Answers where the program runs from and which version it is, from a settable folder and
 * build-time version numbers.
 */
#include "core/ProgramPaths.h"

#include <QCoreApplication>

namespace kb {

namespace {
QString programFolderOverride;
}

QString ProgramFolder()
{
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride;
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride = folder;
}

int VersionMajor()
{
    return KB_VERSION_MAJOR;
}

int VersionMinor()
{
    return KB_VERSION_MINOR;
}

int VersionRevision()
{
    return KB_VERSION_REVISION;
}

int BuildNumber()
{
    // Version 3.1.4 gives 314; a part above 9 carries over, so 3.0.10 gives 310 just as 3.1.0
    // does.
    return static_cast<short>(VersionMajor() * 100 + VersionMinor() * 10 + VersionRevision());
}

} // namespace kb
