#include "platform/help/HtmlHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <QUrl>

namespace kb {

namespace {

// Lookups that failed in this run: "folder" for a help file without a map,
// "folder#context" for a missing topic.
QSet<QString>& failures()
{
    static QSet<QString> f;
    return f;
}

// The help folder of a help file: "Keelbook.chm" -> "Keelbook.help", beside
// the file, else in the program's folder.
QString helpFolder(const QString& helpFile)
{
    const QFileInfo info(helpFile);
    const QString name = info.completeBaseName() + QStringLiteral(".help");
    const QString beside = info.dir().filePath(name);
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(program).isDir())
        return QDir::cleanPath(program);
    return QDir::cleanPath(beside);
}

// A page inside the folder; "" for a name that would leave it.
QString pageInside(const QString& folder, const QString& page)
{
    if (page.isEmpty() || QDir::isAbsolutePath(page))
        return {};
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + page);
    if (!path.startsWith(folder + QLatin1Char('/')) || !QFileInfo(path).isFile())
        return {};
    return path;
}

// The map of a folder, read once per lookup; empty when missing.
QHash<long, QString> readMap(const QString& folder)
{
    QHash<long, QString> map;
    QFile file(QDir(folder).filePath(QStringLiteral("map.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return map;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        bool ok = false;
        const long context = line.left(eq).trimmed().toLong(&ok);
        if (eq > 0 && ok)
            map.insert(context, line.mid(eq + 1).trimmed());
    }
    return map;
}

// The page of a command in a help folder; "" when there is none.
QString pageOf(const QString& folder, long command, long context)
{
    if (command != HH_HELP_CONTEXT)
        return pageInside(folder, QStringLiteral("index.html"));
    return pageInside(folder, readMap(folder).value(context));
}

} // namespace

QString HelpPage(const QString& helpFile, long command, long context)
{
    return pageOf(helpFolder(helpFile), command, context);
}

long HtmlHelp(QWidget*, const QString& location, long command, long context)
{
    const QString file = location.section(QLatin1Char('>'), 0, 0);
    const QString folder = helpFolder(file);
    const QString topic
        = folder + QLatin1Char('#') + QString::number(command == HH_HELP_CONTEXT ? context : -1);
    if (failures().contains(folder) || failures().contains(topic))
        return 0;
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("map.txt"))).isFile()) {
        failures().insert(folder);
        return 0;
    }
    const QString page = pageOf(folder, command, context);
    if (page.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        failures().insert(topic);
        return 0;
    }
    return 1;
}

} // namespace kb
