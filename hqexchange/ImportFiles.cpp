// ImportRoster's download files: the three replies saved byte for byte in
// the data folder for the import's readers, and their removal. They live
// only while the window is open.
#include "hqexchange/ImportRoster.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "hqexchange/ExchangeState.h"
#include "platform/WholeFile.h"

#include <QFile>

namespace kb {

namespace {

// Writes the bytes whole or leaves no file, readable by the user alone (the
// downloads hold the unit's members).
void writeDownload(const QString& path, const QByteArray& bytes)
{
    WriteWholeFile(path, bytes, OwnerOnly, QStringLiteral("ImportRoster"));
}

} // namespace

void ImportRoster::CleanFolder()
{
    for (const QString& name : {gRosterFileName + QStringLiteral(".dat"),
             gCourseFileName + QStringLiteral(".crr"), gCourseFileName + QStringLiteral(".dat"),
             gCourseFileName + QStringLiteral(".cc"), gJobCodeFileName + QStringLiteral(".dat")}) {
        const QString path = gDataFolder + name;
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

void ImportRoster::MakeRosterFile()
{
    RosterDownloadFile = gDataFolder + gRosterFileName + QStringLiteral(".dat");
    writeDownload(RosterDownloadFile, gRosterBytes);
}

void ImportRoster::MakeCourseFile()
{
    CourseModuleFile = gDataFolder + gCourseFileName + QStringLiteral(".cc");
    writeDownload(CourseModuleFile, gModuleBytes);
}

void ImportRoster::MakeJobFile()
{
    JobCodeFile = gDataFolder + gJobCodeFileName + QStringLiteral(".dat");
    writeDownload(JobCodeFile, gJobCodeBytes);
}

} // namespace kb
