// Whole-file steps on database files (see DatabaseFiles.h).
#include "core/DatabaseFiles.h"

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
    const QString temporary = target + QStringLiteral(".copying");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    if (RenameOver(temporary, target))
        return true;
    QFile::remove(temporary);
    return false;
}

} // namespace kb
