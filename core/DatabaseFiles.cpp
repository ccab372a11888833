// Whole-file steps on database files (see DatabaseFiles.h).
#include "core/DatabaseFiles.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/DaoRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kb {

QString WithExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString folder = path.left(path.size() - name.size());
    return folder + base + QLatin1Char('.') + extension;
}

bool RenameOver(const QString& from, const QString& to)
{
    return jet::MoveDatabaseFile(from, to);
}

bool ReplaceByCopy(const QString& source, const QString& target)
{
    return skipErrors([&] {
        WholeFile copy(target, OwnerOnly, QStringLiteral("ReplaceByCopy"));
        copy.create();
        copy.putContentOf(source);
        copy.finish();
        // A journal of the replaced file would be played back into the copy
        // at its next open: it goes before the copy takes the name.
        const QString journal = jet::JournalPath(target);
        if (QFile::exists(journal) && !QFile::remove(journal))
            throw Error(75, QStringLiteral("Path/File access error"), journal);
        copy.commit();
    });
}

void SettleLeftovers(const QString& dataFolder, const QString& database, const QString& backup)
{
    if (dataFolder.isEmpty() || database.isEmpty() || backup.isEmpty())
        return;
    // Copies and staged backups of an interrupted run: never the only copy of
    // anything, since the file they were to replace is still there.
    for (const QString& staged : {backup + QStringLiteral(".new"), backup + QStringLiteral(".copying"),
             database + QStringLiteral(".copying")}) {
        QFile::remove(jet::JournalPath(staged));
        QFile::remove(staged);
    }
    // Downloads of the roster import live only while its window is open.
    const QDir folder(dataFolder);
    const QStringList downloads = folder.entryList({QStringLiteral("NEW*.dat"), QStringLiteral("SQUAD*.cc"),
                                                       QStringLiteral("SQUAD*.crr"), QStringLiteral("SQUAD*.dat"),
                                                       QStringLiteral("Jobcd*.dat")},
        QDir::Files);
    for (const QString& name : downloads)
        QFile::remove(folder.filePath(name));
    // The squadron-name error lists stay for the help desk, the user's alone;
    // so do the databases, whatever an older run left.
    QStringList privateFiles;
    for (const QString& name : folder.entryList({QStringLiteral("SquadErr*.txt")}, QDir::Files))
        privateFiles << folder.filePath(name);
    privateFiles << database << backup;
    for (const QString& path : privateFiles) {
        const QFileDevice::Permissions mode = QFile::permissions(path);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (QFileInfo(path).isFile() && (mode & others))
            QFile::setPermissions(path, mode & ~others);
    }
}

} // namespace kb
