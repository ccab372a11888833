/*
 * Compacts, repairs and moves database files as wholes, together with their rollback journals.
 * Compacting writes a fresh file through VACUUM INTO and removes it again on failure. Repair holds
 * a lock, finishes an interrupted commit, examines a temporary copy and, only if that is unsound,
 * salvages its tables into a new file that then takes the original's place. The damaged original
 * is kept under another name beside it.
 */
#include "platform/jet/DaoCore.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/jet/JetSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdio>

namespace jet {

// The folder is tested first, so a wrong path gives 3044. Anything already at the destination,
// even a directory, gives 3204.
void detail::requireFreeDestination(const QString& destination)
{
    requireFolderOf(destination);
    if (QFileInfo::exists(destination))
        detail::raise(3204, QStringLiteral("Database already exists."));
}

namespace {

// Closes the handle on every way out, exceptions included. sqlite3_open_v2 can leave a handle even
// when it fails, and closing null does nothing.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

// Copies what can be read of one table; a damaged page ends that table.
// False when a record was lost: unreadable, or refused by the fresh table.
bool salvageTable(sqlite3* from, sqlite3* to, const QString& table)
{
    bool complete = true;
    try {
        detail::Stmt read(from, QStringLiteral("SELECT * FROM %1").arg(detail::quoteName(table)));
        const int columns = read.columnCount();
        QStringList marks;
        // One placeholder per column: a table of three gives "?, ?, ?".
        for (int c = 0; c < columns; ++c)
            marks << QStringLiteral("?");
        // OR IGNORE lets a row that breaks a unique, NOT NULL or check constraint be skipped
        // instead of ending the copy of the table.
        detail::Stmt write(to,
            QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (%2)")
                .arg(detail::quoteName(table), marks.join(QStringLiteral(", "))));
        while (read.step()) {
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            write.reset();
            for (int c = 0; c < columns; ++c)
                write.bind(c + 1, read.raw(c));
            write.step();
            // An ignored row leaves the change count at 0, which marks the table as incomplete
            // while the loop goes on.
            complete = complete && sqlite3_changes(to) == 1;
        }
    } catch (const kb::Error&) {
        // Rows copied before the error stay in the new table. A table that could not be created
        // ends here too, when its INSERT is prepared.
        complete = false; // the rest of the table is unreadable
    }
    return complete;
}

// Rebuilds the readable part of `from` into a new file; false when some
// record could not be carried over.
bool rebuild(sqlite3* from, const QString& target, const QString& like)
{
    // Made before SQLite opens it, so that it has the old file's permissions; SQLite takes an
    // empty file for a new database.
    detail::createLike(target, like);
    Connection fresh;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &fresh.db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        detail::raise(3043, QStringLiteral("Disk or network error."));
    // Registered before the schema is run, so that definitions and checks calling these functions
    // work in the new file.
    registerJetFunctions(fresh.db);
    // One transaction spans the whole rebuild, which spares a commit for every row.
    sqlite3_exec(fresh.db, "PRAGMA journal_mode = DELETE; BEGIN", nullptr, nullptr, nullptr);
    struct Object {
        QString type, name, sql;
    };
    std::vector<Object> objects;
    {
        // Automatic indexes have no SQL, and names starting with sqlite_ are reserved, so neither
        // can be created by a statement. The escape makes the underscore literal instead of a
        // wildcard.
        detail::Stmt schema(from,
            QStringLiteral(
                "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                "'sqlite!_%' ESCAPE '!' ORDER BY rowid"));
        while (schema.step())
            objects.push_back({schema.raw(0).toString(), schema.raw(1).toString(), schema.raw(2).toString()});
    }
    bool complete = true;
    // Tables are created and filled first. Triggers added later cannot fire on the salvaged rows,
    // and indexes are built over rows already present.
    for (const auto& object : objects)
        if (object.type == QLatin1String("table")) {
            sqlite3_exec(fresh.db, object.sql.toUtf8().constData(), nullptr, nullptr, nullptr);
            // The call stands left of the && so that tables after the first loss are still copied.
            complete = salvageTable(from, fresh.db, object.name) && complete;
        }
    for (const auto& object : objects)
        if (object.type != QLatin1String("table"))
            sqlite3_exec(fresh.db, object.sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (sqlite3_exec(fresh.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        detail::raise(3043, QStringLiteral("Disk or network error."));
    return complete;
}

// A copy of a damaged file whose header no longer claims a page count, so
// SQLite reads the pages that are there instead of refusing a short file.
QString readableCopy(const QString& path)
{
    const QString copy = path + QStringLiteral(".salvage");
    // A copy left by an earlier run would make the NewOnly open below fail.
    QFile::remove(copy);
    // A file that cannot be read is no full disk: which of the two failed
    // is told, with the system's reason.
    QFile original(path);
    const auto unreadable = [&] {
        detail::raise(3051,
            QStringLiteral("The database file '%1' cannot be read: %2.").arg(path, original.errorString()));
    };
    if (!original.open(QIODevice::ReadOnly))
        unreadable();
    {
        QFile target(copy);
        const auto unwritable = [&] {
            target.remove();
            detail::raise(3043,
                QStringLiteral("Disk or network error: the copy '%1' cannot be written: %2.")
                    .arg(copy, target.errorString()));
        };
        // Only the owner may read the copy, whatever the original's permissions, since it holds
        // the same records.
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            unwritable();
        while (!original.atEnd()) {
            const QByteArray piece = original.read(1 << 16);
            // An empty read alone does not tell an error from the end of the file, so the error
            // state is asked as well.
            if (piece.isEmpty() && original.error() != QFileDevice::NoError) {
                target.remove();
                unreadable();
            }
            if (target.write(piece) != piece.size())
                unwritable();
        }
        // Buffered bytes may fail only now, for instance on a full disk.
        if (!target.flush())
            unwritable();
    }
    QFile file(copy);
    if (file.open(QIODevice::ReadWrite) && file.size() >= 100) {
        // SQLite's header is 100 bytes long. The number at offset 92 must equal the change counter
        // at offset 24 for the stored page count to be believed; when they differ, SQLite works
        // out the count from the file's size.
        file.seek(92);
        file.write(QByteArray("\xff\xff\xff\xfe", 4));
    }
    return copy;
}

// Finds the first free name: for "a.db" it tries "a.db.damaged", then "a.db.damaged1",
// "a.db.damaged2" and so on.
QString besidePath(const QString& path)
{
    QString candidate = path + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".damaged%1").arg(n);
    return candidate;
}

} // namespace

// Takes over the read and write permissions of `like`, without execute bits, and adds read and
// write for the owner: 0444 becomes 0644. The path must be free, as NewOnly refuses an existing
// file.
void detail::createLike(const QString& path, const QString& like)
{
    const QFile::Permissions mode = QFileInfo(like).permissions()
        & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
            | QFile::WriteOther);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode | QFile::ReadOwner | QFile::WriteOwner))
        detail::raise(3043, QStringLiteral("Disk or network error."));
}

QString JournalPath(const QString& path)
{
    return path + QStringLiteral("-journal");
}

// Removes a journal that holds nothing to play back. One whose first byte is not zero stays, since
// it may be needed to undo an interrupted commit, and so does one that cannot be opened.
void DropColdJournal(const QString& path)
{
    const QString journal = JournalPath(path);
    QFile file(journal);
    if (!QFileInfo(journal).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    // The engine plays a journal back only when its first byte is not zero.
    char first = 0;
    const bool cold = file.read(&first, 1) < 1 || first == 0;
    file.close();
    if (cold)
        QFile::remove(journal);
}

// Moves the database first and its journal after it; if the first rename fails, nothing has
// changed.
bool MoveDatabaseFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // A journal already at the target belongs to another file and could be played onto this one.
    // It would also stop the rename below, as QFile::rename does not overwrite.
    QFile::remove(JournalPath(to));
    if (QFileInfo::exists(JournalPath(from)))
        QFile::rename(JournalPath(from), JournalPath(to));
    return true;
}

namespace {

void compact(const QString& source, const QString& destination, const QString& connect, bool claimed)
{
    detail::requireFreeDestination(destination);
    // Opened outside the try block, so a source that fails to open keeps its own error instead of
    // becoming 3112.
    const auto core = detail::openCore(source, true, true, connect, nullptr, claimed);
    const QString target = QFileInfo(destination).absoluteFilePath();
    try {
        // VACUUM INTO accepts an existing file if it is empty, so creating it first gives the
        // compacted file the source's permissions.
        detail::createLike(target, core->path);
        core->exec(QStringLiteral("VACUUM INTO ?"), {target});
    } catch (const kb::Error& e) {
        // Nothing half-written stays behind; records that cannot be read are
        // the engine's 3112, which callers tell apart from other failures.
        core->close();
        QFile::remove(target);
        if (e.Number() == 3049)
            detail::raise(
                3112, QStringLiteral("Records can't be read; no read permission on '%1'.").arg(source));
        throw;
    }
    core->close();
}

} // namespace

void CompactDatabase(const QString& source, const QString& destination, const QString& connect)
{
    compact(source, destination, connect, false);
}

void CompactDatabase(const FileClaim& claim, const QString& destination, const QString& connect)
{
    compact(claim.path(), destination, connect, claim.exclusive());
}

// Returns with rebuilt set only if a new file took the original's place; complete then tells
// whether every record came along, and original where the damaged file went.
RepairResult RepairDamagedDatabase(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists())
        detail::raise(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    const QString full = info.absoluteFilePath();
    detail::LockFile lock;
    lock.acquire(full, true);
    // Must come before the copy is made, because only the database file is copied, not its
    // journal.
    detail::recoverInterruptedCommit(full);
    // QFileInfo caches the size, which the recovery may have changed and which is compared below.
    info.refresh();
    RepairResult result;
    const QString fresh = full + QStringLiteral(".repairing");
    QFile::remove(fresh);
    const QString copy = readableCopy(full);
    // Declared outside the block that holds the connection, so the copy is deleted only after the
    // connection is closed.
    const auto dropCopy = qScopeGuard([&] { QFile::remove(copy); });
    {
        Connection damaged;
        if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &damaged.db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK)
            detail::raiseNotDatabase(full);
        registerJetFunctions(damaged.db);
        bool sound = false;
        try {
            detail::Stmt check(damaged.db, QStringLiteral("PRAGMA integrity_check"));
            sound = check.step() && check.raw(0).toString() == QLatin1String("ok");
            detail::Stmt count(damaged.db, QStringLiteral("PRAGMA page_count"));
            detail::Stmt size(damaged.db, QStringLiteral("PRAGMA page_size"));
            count.step();
            size.step();
            // The pages must account for the whole file: 25 pages of 4096 bytes make 102400, so a
            // file of 102500 bytes ends in a broken page and counts as damaged.
            sound = sound && count.raw(0).toLongLong() * size.raw(0).toLongLong() == info.size();
        } catch (const kb::Error&) {
            sound = false;
        }
        if (sound)
            return result;
        // A failed rebuild leaves the original under its own name and removes the partial new
        // file.
        try {
            result.complete = rebuild(damaged.db, fresh, full);
        } catch (const kb::Error&) {
            QFile::remove(fresh);
            detail::raiseNotDatabase(full);
        }
    }
    // The original goes aside with its journal, which must never be played
    // onto the rebuilt file.
    result.original = besidePath(full);
    // The new file takes the name only after the original has left it. Both lie in the same
    // folder, so this is a plain rename.
    if (!MoveDatabaseFile(full, result.original) || !QFile::rename(fresh, full))
        detail::raise(3043, QStringLiteral("Disk or network error."));
    result.rebuilt = true;
    return result;
}

// False means the file was found sound. Lost records are not told here; RepairDamagedDatabase
// reports them.
bool RepairDatabase(const QString& path)
{
    return RepairDamagedDatabase(path).rebuilt;
}

void SetPassword(const QString& path, const QString& connect, const QString& newPassword)
{
    auto db = OpenDatabase(path, true, false, connect);
    // The connect string serves twice, to open the file and to supply the old password.
    db->NewPassword(detail::connectPassword(connect), newPassword);
    db->Close();
}

} // namespace jet
