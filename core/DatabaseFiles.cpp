// Whole-file steps on database files (see DatabaseFiles.h).
#include "core/DatabaseFiles.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/DaoRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <sys/stat.h>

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

namespace {

const QString kJournalNote = QStringLiteral(".owner");

// A file's identity on its disk: "device inode"; empty when it is not there.
QByteArray identityOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino));
}

// The note beside a journal that names the file it belongs to and the
// journal itself, so that the journal can be told from one of a file that
// has since been replaced.
QString journalNotePath(const QString& target)
{
    return jet::JournalPath(target) + kJournalNote;
}

// A journal left by a copy that replaced its file and was stopped before it
// dropped the journal: the file it belonged to is gone, and played back into
// the copy it would corrupt it. The journal of the file still there stays.
void settleJournalNote(const QString& note)
{
    const QString journal = note.chopped(kJournalNote.size());
    // JournalPath puts its ending after the file's name.
    const QString target = journal.chopped(jet::JournalPath(QString()).size());
    QFile file(note);
    const QList<QByteArray> noted
        = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    file.close();
    if (noted.size() >= 2 && identityOf(target) != noted.at(0) && identityOf(journal) == noted.at(1))
        QFile::remove(journal);
    QFile::remove(note);
}

// Takes the group's and others' rights off a file or folder.
void makeOwnerOnly(const QString& path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions mode = QFile::permissions(path);
    if (mode & others)
        QFile::setPermissions(path, mode & ~others);
}

const QString kPreviousLink = QStringLiteral(".link");

// Runs `settle` under an exclusive claim on `path`; while another program
// claims or holds the file, what lies beside it may be its work in
// progress, and nothing is done.
template<typename Settle> void unlessHeld(const QString& path, Settle settle)
{
    try {
        const jet::FileClaim claim(path, true);
        settle();
    } catch (const Error&) {
    }
}

// The hidden second name MakeMMfile gives the previous merit-mark file on
// its way to the backup's name: "." + "MM" + the unit code + ".bak.link".
bool isMeritMarkLink(const QString& name)
{
    static const QRegularExpression link(
        QStringLiteral("^\\.MM[^/.]{0,3}\\.bak\\.link$"), QRegularExpression::CaseInsensitiveOption);
    return link.match(name).hasMatch();
}

// A previous file on its way to its backup's name: while it has a second
// name it is still the current file, and the link goes; as the only name
// left it is the previous generation, and takes the backup's name.
void settlePreviousLink(const QDir& folder, const QString& name)
{
    const QString link = folder.filePath(name);
    struct stat info { };
    if (::lstat(QFile::encodeName(link).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const QString backup = folder.filePath(name.mid(1).chopped(kPreviousLink.size()));
    if (info.st_nlink > 1
        || std::rename(QFile::encodeName(link).constData(), QFile::encodeName(backup).constData()) != 0)
        QFile::remove(link);
}

// What a stopped copy over the database or its backup left: the staged
// names of older runs, a journal of the replaced file (see the note), the
// half-written copy and the half-written note.
void settleDatabaseFile(const QDir& folder, const QString& path, const QStringList& stagedEndings)
{
    for (const QString& ending : stagedEndings) {
        QFile::remove(jet::JournalPath(path + ending));
        QFile::remove(path + ending);
    }
    const QString note = journalNotePath(path);
    if (QFileInfo::exists(note))
        settleJournalNote(note);
    const QString name = QFileInfo(path).fileName();
    const QString noteName = QFileInfo(note).fileName();
    for (const QString& hidden : folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        const QString target = WholeFileTarget(hidden);
        if (target == name || target == noteName)
            QFile::remove(folder.filePath(hidden));
    }
}

// The program's own files, other than the database and its backup, that
// are written whole in the data folder and held by no claim: the
// merit-mark file, its backup and its submission, the upload and job
// files, the roster import's downloads and the log's readable copy. Only a temporary
// carrying the program's mark is matched against them, never a user's file;
// the add-ins' and the designer's files are theirs to settle.
const QStringList& ownFiles()
{
    static const QStringList patterns {QStringLiteral("MM*.dat"), QStringLiteral("MM*.bak"),
        QStringLiteral("*_MMsubmit.dat"), QStringLiteral("SQUAY*.bdu"), QStringLiteral("k6212_*.dat"),
        QStringLiteral("K604*.dat"), QStringLiteral("*jobs_*.org"), QStringLiteral("*jobs_*.bak"),
        QStringLiteral("NEW*.dat"), QStringLiteral("SQUAD*.cc"),
        QStringLiteral("SQUAD*.crr"), QStringLiteral("SQUAD*.dat"), QStringLiteral("Jobcd*.dat"),
        QStringLiteral("MQlog.txt")};
    return patterns;
}

// Copies of databases the program writes under a claim on their target
// (dated backups, Save As, other units' databases and backups, the
// district directory). The add-ins' report files and their compaction's
// "~~Temp.mdb" are the add-ins' to settle, as they may be writing them now.
bool isDatabaseCopy(const QString& target)
{
    static const QStringList patterns {
        QStringLiteral("*.mdb"), QStringLiteral("*.bak"), QStringLiteral("*.dbe")};
    return QDir::match(patterns, target) && !target.startsWith(QStringLiteral("k5"), Qt::CaseInsensitive)
        && !target.startsWith(QStringLiteral("~~"));
}

} // namespace

QString PreviousLinkPath(const QString& backup)
{
    const QFileInfo info(backup);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + kPreviousLink;
}

bool ReplaceByCopy(const QString& source, const QString& target)
{
    return skipErrors([&] {
        // Held until the copy has the name: a start of another program
        // leaves the half-written copy alone while the claim lasts.
        const jet::FileClaim claim(target, false);
        WholeFile copy(target, OwnerOnly, QStringLiteral("ReplaceByCopy"));
        copy.create();
        copy.putContentOf(source);
        copy.finish();
        // A journal of the replaced file would be played back into the copy
        // at its next open, so it goes once the copy has the name; until
        // then it is the replaced file's way back from a commit that was cut
        // off. The note says whose it is, for a start after a stop between
        // the two steps.
        const QString journal = jet::JournalPath(target);
        const QString note = journalNotePath(target);
        const bool journalled = QFileInfo::exists(journal);
        if (journalled)
            WriteWholeFile(note, identityOf(target) + '\n' + identityOf(journal) + '\n', OwnerOnly,
                QStringLiteral("ReplaceByCopy"));
        try {
            copy.commit();
        } catch (const Error&) {
            if (journalled)
                QFile::remove(note);
            throw;
        }
        if (journalled) {
            if (QFileInfo::exists(journal) && !QFile::remove(journal))
                throw Error(75, QStringLiteral("Path/File access error"), journal);
            QFile::remove(note);
        }
    });
}

void SettleLeftovers(const QString& dataFolder, const QString& database, const QString& backup)
{
    if (dataFolder.isEmpty() || database.isEmpty() || backup.isEmpty())
        return;
    const QDir folder(dataFolder);
    // The folder holds member data in every file: the user's alone, as the
    // files are, whatever an older run or another program made it.
    makeOwnerOnly(dataFolder);
    // Copies of an interrupted run over the database or its backup: never
    // the only copy of anything, since the file they were to replace is
    // still there; a copy in progress in another program is its claim's.
    unlessHeld(database, [&] { settleDatabaseFile(folder, database, {QStringLiteral(".copying")}); });
    unlessHeld(backup,
        [&] { settleDatabaseFile(folder, backup, {QStringLiteral(".new"), QStringLiteral(".copying")}); });
    // A copy over another file of the folder stopped between taking the
    // name and dropping the replaced file's journal.
    for (const QString& name : folder.entryList(
             {QStringLiteral("*") + jet::JournalPath(QString()) + kJournalNote}, QDir::Files | QDir::Hidden)) {
        const QString note = folder.filePath(name);
        const QString journal = note.chopped(kJournalNote.size());
        unlessHeld(journal.chopped(jet::JournalPath(QString()).size()), [&] {
            if (QFileInfo::exists(note))
                settleJournalNote(note);
        });
    }
    // The program's other files written whole, which a stop cut short: their
    // targets are as they were, and the half-written files are nobody's. A
    // hidden file of any other name is the user's or another program's.
    for (const QString& name : folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        const QString target = WholeFileTarget(name);
        if (target.isEmpty()) {
            if (isMeritMarkLink(name))
                settlePreviousLink(folder, name);
        } else if (QDir::match(ownFiles(), target)) {
            QFile::remove(folder.filePath(name));
        } else if (isDatabaseCopy(target)) {
            unlessHeld(folder.filePath(target), [&] { QFile::remove(folder.filePath(name)); });
        }
    }
    // The squadron-name error lists stay for the help desk, the user's alone;
    // so do the databases and the diagnostic log, whatever an older run left.
    QStringList privateFiles;
    for (const QString& name : folder.entryList({QStringLiteral("SquadErr*.txt")}, QDir::Files))
        privateFiles << folder.filePath(name);
    privateFiles << database << backup << folder.filePath(QStringLiteral("Diagnostic.log"));
    for (const QString& path : privateFiles) {
        if (QFileInfo(path).isFile())
            makeOwnerOnly(path);
    }
}

} // namespace kb
