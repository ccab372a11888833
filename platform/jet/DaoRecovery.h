#pragma once

// The files beside a database and what a stopped program or a damaged disk
// left behind: the lock and the journal of a commit that was cut off,
// moving a file together with its journal, and a repair that tells what it
// could not read.

#include "platform/jet/Dao.h"

#include <QString>

#include <memory>

namespace jet {

namespace detail {
class LockFile;
}

// What RepairDamagedDatabase did: whether it rebuilt the file, whether the
// rebuilt file holds every record of the old one, and where the old one
// was kept.
struct RepairResult {
    bool rebuilt = false;
    bool complete = true;
    QString original;
};

// RepairDatabase with its account. A commit that was cut off is rolled back
// first, which is no damage. A rebuilt file gets the old file's mode; the
// old file and its journal are kept beside it as "<name>.damaged".
RepairResult RepairDamagedDatabase(const QString& path);

// The journal of a commit in progress, beside the database file. A journal
// left by a program that stopped half-way holds what puts the file back as
// it was before that commit; it belongs to that file alone.
QString JournalPath(const QString& path);

// Removes a journal beside a database that no open will ever play back: a
// program stopped at a commit's first writes leaves one whose header is
// still zeroed, which the engine neither plays back nor removes, so it would
// lie beside the file for good. A journal the engine would play back stays.
// Call it while holding the database open exclusively: the open has played
// back a journal that held a commit's way back, and no other program is
// starting a commit of its own.
void DropColdJournal(const QString& path);

// The lock file beside a database, which every open holds: "DBGWS.mdb" is
// locked through "DBGWS.ldb", a file of any other name through its whole
// name and ".ldb" ("DBGWS.bak.ldb"), so a database and its backup never
// share one.
QString LockFilePath(const QString& databasePath);

// A hold on a file through the lock beside it, as an open holds one, for
// work on the whole file (a copy being written in its place): while a
// claim lasts, DatabaseInUse says the file is in use, and an exclusive
// claim or open of another program is refused. A shared claim sits beside
// shared opens; an exclusive one takes the file alone. Raises "file already
// in use" (3045, or 3356 for a shared claim) when the file is held against
// it. A folder that takes no lock file gives no claim, as it gives no lock
// to an open.
class FileClaim {
public:
    FileClaim(const QString& path, bool exclusive);
    ~FileClaim();
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;

    // The claimed file, as an absolute path.
    const QString& path() const { return path_; }
    bool exclusive() const { return exclusive_; }

private:
    QString path_;
    bool exclusive_;
    std::unique_ptr<detail::LockFile> lock_;
};

// The lock file of a program's claim on a database (ProgramClaim): the
// lock file's name with the program's before ".ldb" ("DBGWS.Keelbook.ldb"
// for "DBGWS.mdb" claimed by Keelbook), never that of an open.
QString ProgramClaimPath(const QString& databasePath, const QString& program);

// A claim that one program holds on a database for as long as it works
// with it, apart from the lock of the file's opens: it shuts out only the
// same program's claim on the file ("file already in use", 3045), in
// another process or in this one, so every program of the system opens
// and claims the file beside it. The kernel drops it with the process: a
// program that was killed leaves no claim behind. A folder that takes no
// lock file gives no claim.
class ProgramClaim {
public:
    ProgramClaim(const QString& databasePath, const QString& program);
    ~ProgramClaim();
    ProgramClaim(const ProgramClaim&) = delete;
    ProgramClaim& operator=(const ProgramClaim&) = delete;

    // The claimed file, as an absolute path.
    const QString& path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<detail::LockFile> lock_;
};

// Whether a claim of `program` is held on the database, in any process,
// this one's own included.
bool ProgramClaimed(const QString& databasePath, const QString& program);

// CompactDatabase of the claimed file under the caller's claim: an
// exclusive claim stands in for the lock of the compaction's own open, so
// the caller holds the file alone from before the copy is begun until it
// has put the copy in the file's place, and no other program opens it or
// takes the copy for a leftover in between. Under a shared claim the
// compaction is refused as the file in use (3045), as an exclusive open is.
void CompactDatabase(const FileClaim& claim, const QString& destination, const QString& connect = {});

// OpenDatabase of the claimed file under the caller's claim, which stands in
// for the open's lock: exclusive under an exclusive claim, shared under a
// shared one. The file stays held by the claim after the database closes,
// so a caller checking a copy it has just written keeps it until the copy
// is in place.
DatabasePtr OpenDatabase(const FileClaim& claim, bool readOnly = false, const QString& connect = {});

// Renames a closed database file over `to`, taking its journal along (and
// dropping a journal of the file it replaces). False when the file could
// not be renamed; nothing is changed then.
bool MoveDatabaseFile(const QString& from, const QString& to);

} // namespace jet
