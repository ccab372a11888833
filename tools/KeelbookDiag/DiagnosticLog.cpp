/*
 * Builds a plain text report on an installation and saves it as Diagnostic.log in the data folder.
 * WriteDiagnosticLog makes the folder, has DiagnosticText put the text together and writes it;
 * DiagnosticText heads it with versions and system, then lets three helpers add the program
 * folder, the data folder and the settings to one stream. Missing folders and files are told in
 * the text and do not stop it. DataFolder works out the data folder from the settings.
 */
#include "tools/KeelbookDiag/DiagnosticLog.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/settings/Settings.h"
#include "platform/shell/FileLookup.h"
#include "platform/shell/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTextStream>

namespace kbdiag {

namespace {

// The files an installation of the system is made of; the help desk asks
// first which of them are missing.
const char* const systemFiles[] = {"Keelbook", "KeelbookMT.mdb", "keelbook.conf", "libpostline.so", "Tabulo",
    "K518form", "K539form", "email", "Sealbox3", "KeelbookDiag", "Keelbook.help"};

QString stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The three texts go into a single arg() call, which fills all places at once, so a file name
// containing %2 is printed as it is. A line reads like "  Keelbook.help  2048 bytes  2001-01-01
// 00:00:00".
QString entryLine(const QFileInfo& info)
{
    const QString size = info.isDir() ? QStringLiteral("folder") : QString::number(info.size()) + " bytes";
    return QStringLiteral("  %1  %2  %3\n").arg(info.fileName(), size, stamp(info.lastModified()));
}

// Lists the folder's direct entries, then the system files not among them. A folder that does not
// exist has no entries, so all the system files are told as missing.
void programFolderPart(QTextStream& out, const QString& folder)
{
    out << "Program folder: " << folder << '\n';
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo& info : entries) {
        out << entryLine(info);
        names << info.fileName();
    }
    QStringList missing;
    for (const char* file : systemFiles) {
        // Case is ignored, so KEELBOOK.CONF counts as keelbook.conf being there.
        if (!names.contains(QString::fromLatin1(file), Qt::CaseInsensitive))
            missing << QString::fromLatin1(file);
    }
    out << "  Missing: " << (missing.isEmpty() ? QStringLiteral("none") : missing.join(QStringLiteral(", ")))
        << '\n';
}

void dataFolderPart(QTextStream& out, const QString& folder)
{
    out << "Data folder: " << folder << '\n';
    if (!QFileInfo(folder).isDir()) {
        out << "  The folder does not exist.\n";
        return;
    }
    const QStorageInfo storage(folder);
    // Whole megabytes, rounded down: 5,000,000 bytes are told as 4 MB.
    out << "  Free space: " << storage.bytesAvailable() / (1024 * 1024) << " MB\n";
    QStringList databases
        = kb::FindFiles(folder, QStringLiteral("*.mdb")) + kb::FindFiles(folder, QStringLiteral("*.bak"));
    // Sorted as one list, so that Members.bak stands next to Members.mdb.
    databases.sort(Qt::CaseInsensitive);
    if (databases.isEmpty())
        out << "  No databases.\n";
    for (const QString& name : databases)
        out << entryLine(QFileInfo(QDir(folder).filePath(name)));
}

// Writes the names of the sections but none of the values in them.
void settingsPart(QTextStream& out)
{
    const QString path = kb::settingsFilePath(QStringLiteral("Keelbookv3"));
    out << "Settings file: " << path << '\n';
    // Checked first, because QSettings opens a path without a file as empty settings, which would
    // read as "none" below.
    if (!QFileInfo(path).isFile()) {
        out << "  The file does not exist.\n";
        return;
    }
    const QSettings settings(path, QSettings::IniFormat);
    const QStringList sections = settings.childGroups();
    out << "  Sections: "
        << (sections.isEmpty() ? QStringLiteral("none") : sections.join(QStringLiteral(", "))) << '\n';
}

} // namespace

// The folder set under Startup/DataPath wins; without one a special folder of the system is used.
QString DataFolder()
{
    QString path
        = kb::GetSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"));
    if (path.isEmpty())
        path = kb::SpecialFolder(5);
    // Adds the slash only where it lacks: /data and /data/ both give /data/Keelbookv3/.
    return path.endsWith(u'/') ? path + QStringLiteral("Keelbookv3/") : path + QStringLiteral("/Keelbookv3/");
}

QString DiagnosticText(const QString& programFolder, const QString& dataFolder)
{
    QString text;
    QTextStream out(&text);
    // qVersion() is the Qt library loaded at run time and QT_VERSION_STR the one compiled against,
    // so the two can differ on a user's machine.
    out << "Keelbook diagnostic log\n"
        << "Written: " << stamp(QDateTime::currentDateTime()) << '\n'
        << "Keelbook version: " << KB_VERSION_TEXT << '\n'
        << "Qt version: " << qVersion() << " (built with " << QT_VERSION_STR << ")\n"
        << "Operating system: " << QSysInfo::prettyProductName() << ", kernel " << QSysInfo::kernelType()
        << ' ' << QSysInfo::kernelVersion() << ", " << QSysInfo::currentCpuArchitecture() << "\n\n";
    programFolderPart(out, programFolder);
    out << '\n';
    dataFolderPart(out, dataFolder);
    out << '\n';
    settingsPart(out);
    out.flush();
    return text;
}

// Returns an empty text on success, else the message to show. The folder is made before the text
// is built, so the log does not tell it as missing on a first run.
QString WriteDiagnosticLog(const QString& programFolder, const QString& dataFolder)
{
    // Made as Keelbook makes it: the user's alone.
    if (!kb::MakeOwnerOnlyFolder(dataFolder))
        return QStringLiteral("Cannot make the data folder ") + dataFolder;
    const QString path = QDir(dataFolder).filePath(QStringLiteral("Diagnostic.log"));
    // It names the user's files and settings: the user's alone.
    try {
        kb::WriteWholeFile(path, DiagnosticText(programFolder, dataFolder).toUtf8(), kb::OwnerOnly,
            QStringLiteral("KeelbookDiag"));
    } catch (const kb::Error& e) {
        // Only kb::Error becomes a message; other exceptions go on to the caller.
        return e.Description();
    }
    return {};
}

} // namespace kbdiag
