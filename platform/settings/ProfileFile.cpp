/*
 * Looks up one value by scanning the file from the top on each call and stopping at the first
 * match, so nothing is cached between calls.
 */
#include "platform/settings/ProfileFile.h"

#include <QFile>

namespace kb {

namespace {

QString unquoted(const QString& value)
{
    // The size test keeps a lone quote from counting as its own pair.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString GetPrivateProfileString(
    const QString& section, const QString& key, const QString& defaultValue, const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return defaultValue;
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = QString::fromLatin1(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without "]" matches no section, so the lines under it are skipped.
            inSection = close > 0 && line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(u';'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // The first "=" splits the line, so "a=b=c" gives "b=c"; a line with no "=" or nothing
        // before it is passed over.
        if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return unquoted(line.mid(equals + 1).trimmed());
    }
    // Reached only after the whole file: a section that appears twice is searched in both places.
    return defaultValue;
}

} // namespace kb
