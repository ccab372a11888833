/*
 * Finds files by name without regard to case on a file system that may mind it, by listing the
 * folder and comparing names. FileExistsNoCase builds on ResolveFileName, while FileInfoText takes
 * its path exactly as given.
 */
#include "platform/shell/FileLookup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace kb {

QStringList FindFiles(const QString& folder, const QString& pattern)
{
    QDir dir(folder);
    // Without QDir::CaseSensitive the name filter ignores case.
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setNameFilters({pattern});
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    // One defined order: by name ignoring case, then exact spelling.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // "db10" comes before "DB2", as '1' sorts before '2'; "A" and "a" tie here, so the exact
        // spelling decides.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString ResolveFileName(const QString& path)
{
    const QFileInfo info(path);
    // An exact match wins over a file that differs only in case.
    if (info.exists())
        return path;
    // Only the last part is matched loosely; the folders must be spelled as they are.
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return path;
}

bool FileExistsNoCase(const QString& path)
{
    // The resolved path may be a folder or not exist at all, hence isFile.
    return QFileInfo(ResolveFileName(path)).isFile();
}

QString FileInfoText(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QLocale locale;
    const auto when = [&](const QDateTime& moment) { return locale.toString(moment, QLocale::ShortFormat); };
    // Not every file system records a birth time; the time of the last metadata change stands in
    // for it.
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    return path + QStringLiteral("\r\nCreated: ") + when(created) + QStringLiteral("\r\nLast Accessed: ")
        + when(info.lastRead()) + QStringLiteral("\r\nLast Modified: ") + when(info.lastModified());
}

} // namespace kb
