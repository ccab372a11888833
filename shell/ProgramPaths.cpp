/*
 * Answers where the program's folder is, with an override that an empty string switches off, and
 * which version this is.
 */
#include "shell/ProgramPaths.h"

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
    return 3;
}

int VersionMinor()
{
    return 0;
}

int VersionRevision()
{
    return 0;
}

int BuildNumber()
{
    // One decimal place per part: 3.0.0 gives 300.
    return static_cast<short>(VersionMajor() * 100 + VersionMinor() * 10 + VersionRevision());
}

} // namespace kb
