#include "platform/jet/DaoRecovery.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/tests/DaoFixture.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using daotest::errorOf;

class DaoDatabase : public daotest::DaoTest {
protected:
    // Opens the unit database in a child process and gives back the error
    // number it met (0 when the open worked).
    long openInChild(bool exclusive)
    {
        const pid_t child = fork();
        if (child == 0) {
            const long number = errorOf([&] { jet::OpenDatabase(dbPath(), exclusive, false)->Close(); });
            _exit(int(number % 256));
        }
        int status = 0;
        waitpid(child, &status, 0);
        const long low = WEXITSTATUS(status);
        return low == 0 ? 0 : (low == 3045 % 256 ? 3045 : (low == 3356 % 256 ? 3356 : low));
    }

    // The unit database with 400 more members, so that it spans many pages.
    void makeLargeDatabase()
    {
        auto db = makeDatabase();
        auto& workspace = jet::DBEngine::Workspaces(0);
        workspace.BeginTrans();
        for (int i = 0; i < 400; ++i)
            db->Execute(QStringLiteral("INSERT INTO Members (Cert, Last, Notes) VALUES ('X', 'Filler', '%1')")
                            .arg(QString(300, QLatin1Char('n'))));
        workspace.CommitTrans();
        db->Close();
    }
};

TEST_F(DaoDatabase, OpeningWhatIsNotThereCreatesNothing)
{
    EXPECT_EQ(errorOf([&] { jet::OpenDatabase(path("missing.mdb")); }), 3024);
    EXPECT_EQ(errorOf([&] { jet::OpenDatabase(path("nofolder/x.mdb")); }), 3044);
    EXPECT_FALSE(QFileInfo::exists(path("missing.mdb")));
    EXPECT_FALSE(QFileInfo::exists(path("missing.ldb")));
}

TEST_F(DaoDatabase, ForeignAndTruncatedFilesAreNotDatabases)
{
    makeDatabase()->Close();
    QFile whole(dbPath());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();

    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"random.mdb", QByteArray(4096, '\x5a')},
        {"empty.mdb", QByteArray()},
        {"truncated.mdb", bytes.left(bytes.size() / 2)},
        {"header.mdb", bytes.left(100)},
    };
    for (const auto& c : cases) {
        QFile file(path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        EXPECT_EQ(errorOf([&] { jet::OpenDatabase(file.fileName()); }), 3049) << c.name;
    }
}

// Another program's SQLite file, whatever its layout number, is refused as
// not a database, read-only or not, and left byte for byte as it was.
TEST_F(DaoDatabase, AnotherProgramsSqliteFileIsRefusedAndLeftUnchanged)
{
    for (const char* version : {"0", "2", "7"}) {
        const QString file = path(QStringLiteral("boats%1.mdb").arg(QLatin1String(version)));
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
        const QByteArray sql = QByteArray("CREATE TABLE Boats (Name TEXT, Berths INTEGER);"
                                          "INSERT INTO Boats VALUES ('Spindrift', 4);"
                                          "PRAGMA user_version = ")
            + version + ";";
        ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        EXPECT_EQ(errorOf([&] { jet::OpenDatabase(file); }), 3049) << version;
        EXPECT_EQ(errorOf([&] { jet::OpenDatabase(file, false, true); }), 3049) << version;
        EXPECT_EQ(errorOf([&] { jet::OpenDatabase(file, true, false, QStringLiteral(";PWD=x")); }), 3049);
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << version;
    }
    // A database made here and not yet given a table still opens.
    jet::CreateDatabase(dbPath())->Close();
    EXPECT_EQ(errorOf([&] { jet::OpenDatabase(dbPath())->Close(); }), 0);
    EXPECT_EQ(errorOf([&] { jet::OpenDatabase(dbPath(), false, true)->Close(); }), 0);
}

TEST_F(DaoDatabase, FileNamesMatchWhateverTheirCase)
{
    makeDatabase()->Close();
    auto db = jet::OpenDatabase(path("UNIT.MDB"));
    EXPECT_EQ(db->Name(), dbPath());
    EXPECT_EQ(errorOf([&] { jet::CreateDatabase(dbPath()); }), 3204);
}

TEST_F(DaoDatabase, ANewFileIsItsOwnersAloneWhateverTheUmask)
{
    const mode_t saved = ::umask(022);
    jet::CreateDatabase(dbPath())->Close();
    ::umask(saved);
    EXPECT_EQ(QFileInfo(dbPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(DaoDatabase, ProtectedFilesNeedTheirPassword)
{
    auto db = makeDatabase();
    db->NewPassword(QString(), QStringLiteral("Harbour-2024"));
    db->Close();

    EXPECT_EQ(errorOf([&] { jet::OpenDatabase(dbPath()); }), 3031);
    EXPECT_EQ(
        errorOf([&] { jet::OpenDatabase(dbPath(), false, false, QStringLiteral(";pwd=wrong")); }), 3031);
    auto opened = jet::OpenDatabase(dbPath(), false, false, QStringLiteral(";PWD=Harbour-2024"));
    EXPECT_EQ(opened->OpenRecordset(QStringLiteral("Members"))->RecordCount(), 4);
    EXPECT_EQ(errorOf([&] { opened->NewPassword(QStringLiteral("wrong"), QString()); }), 3031);
    opened->Close();

    jet::SetPassword(dbPath(), QStringLiteral(";pwd=Harbour-2024"), QString());
    jet::OpenDatabase(dbPath())->Close();
    jet::OpenDatabase(dbPath(), false, false, QStringLiteral(";pwd=anything"))->Close();
}

TEST_F(DaoDatabase, ClosingEndsEverythingOpenedThroughIt)
{
    auto db = makeDatabase();
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    auto query = db->CreateQueryDef(QString(), QStringLiteral("SELECT * FROM Members"));
    auto& workspace = jet::DBEngine::Workspaces(0);
    db->Close();
    db->Close();
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3420);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")).Value(); }), 3420);
    EXPECT_EQ(errorOf([&] { query->OpenRecordset(); }), 3420);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("DELETE FROM Members")); }), 3420);
    EXPECT_EQ(errorOf([&] { db->TableDefs(); }), 3420);
    rs->Close();
    EXPECT_EQ(errorOf([&] { workspace.CommitTrans(); }), 3034);
}

TEST_F(DaoDatabase, ExclusiveAndSharedOpensSeeEachOtherAcrossProcesses)
{
    makeDatabase()->Close();
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
    {
        auto shared = jet::OpenDatabase(dbPath(), false, false);
        EXPECT_TRUE(jet::DatabaseInUse(dbPath()));
        EXPECT_EQ(openInChild(false), 0);
        EXPECT_EQ(openInChild(true), 3045);
        EXPECT_EQ(errorOf([&] { jet::OpenDatabase(dbPath(), true, false); }), 3045);
        shared->Close();
    }
    {
        auto exclusive = jet::OpenDatabase(dbPath(), true, false);
        EXPECT_EQ(openInChild(false), 3356);
        EXPECT_EQ(openInChild(true), 3045);
        exclusive->Close();
    }
    EXPECT_EQ(openInChild(true), 0);
    EXPECT_FALSE(QFileInfo::exists(path("unit.ldb")));
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
}

// A claim holds the file as an open does, through the same lock file, which
// is the user's alone whatever the umask.
TEST_F(DaoDatabase, AClaimHoldsTheFileAsAnOpenDoesThroughAnOwnerOnlyLock)
{
    makeDatabase()->Close();
    const mode_t saved = ::umask(022);
    {
        const jet::FileClaim claim(dbPath(), false);
        EXPECT_TRUE(jet::DatabaseInUse(dbPath()));
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path("unit.ldb")).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(openInChild(false), 0);
        EXPECT_EQ(openInChild(true), 3045);
        EXPECT_EQ(errorOf([&] { const jet::FileClaim alone(dbPath(), true); }), 3045);
    }
    ::umask(saved);
    {
        const jet::FileClaim alone(dbPath(), true);
        EXPECT_EQ(openInChild(false), 3356);
    }
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
    EXPECT_FALSE(QFileInfo::exists(path("unit.ldb")));
}

// A program's claim shuts out the same program's claim, in another process
// or in this one, and nothing else: opens, exclusive ones too, file claims
// and other programs' claims go on beside it. Ended, it leaves no lock file.
TEST_F(DaoDatabase, AProgramClaimShutsOutOnlyTheSameProgramsClaim)
{
    makeDatabase()->Close();
    const QString keelbook = QStringLiteral("Keelbook");
    EXPECT_EQ(jet::ProgramClaimPath(dbPath(), keelbook), path("unit.Keelbook.ldb"));
    const auto claimInChild = [&] {
        const pid_t child = fork();
        if (child == 0)
            _exit(int(errorOf([&] { const jet::ProgramClaim again(dbPath(), keelbook); }) % 256));
        int status = 0;
        waitpid(child, &status, 0);
        return WEXITSTATUS(status) == 3045 % 256 ? 3045 : WEXITSTATUS(status);
    };
    {
        const jet::ProgramClaim claim(dbPath(), keelbook);
        EXPECT_EQ(claim.path(), dbPath());
        EXPECT_TRUE(jet::ProgramClaimed(dbPath(), keelbook));
        EXPECT_EQ(claimInChild(), 3045);
        EXPECT_EQ(errorOf([&] { const jet::ProgramClaim again(dbPath(), keelbook); }), 3045);
        EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
        EXPECT_EQ(openInChild(true), 0);
        EXPECT_EQ(openInChild(false), 0);
        EXPECT_EQ(errorOf([&] { const jet::FileClaim alone(dbPath(), true); }), 0);
        EXPECT_EQ(errorOf([&] { const jet::ProgramClaim other(dbPath(), QStringLiteral("Tabulo")); }), 0);
    }
    EXPECT_FALSE(jet::ProgramClaimed(dbPath(), keelbook));
    EXPECT_FALSE(QFileInfo::exists(path("unit.Keelbook.ldb")));
    EXPECT_EQ(claimInChild(), 0);
}

// A program that was killed holding its claim leaves none behind: the
// kernel drops the lock with the process, and the next claim is taken.
TEST_F(DaoDatabase, AKilledProgramLeavesNoClaimBehind)
{
    makeDatabase()->Close();
    const QString keelbook = QStringLiteral("Keelbook");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        ::close(ready[0]);
        const jet::ProgramClaim claim(dbPath(), keelbook);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_TRUE(jet::ProgramClaimed(dbPath(), keelbook));
    EXPECT_EQ(errorOf([&] { const jet::ProgramClaim again(dbPath(), keelbook); }), 3045);
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(jet::ProgramClaimed(dbPath(), keelbook));
    EXPECT_EQ(errorOf([&] { const jet::ProgramClaim again(dbPath(), keelbook); }), 0);
}

// A database and its backup share a base name, never a lock: an open of
// one does not make the other look held.
TEST_F(DaoDatabase, ADatabaseAndItsBackupHaveALockEach)
{
    makeDatabase()->Close();
    const QString backup = path("unit.bak");
    ASSERT_TRUE(QFile::copy(dbPath(), backup));
    EXPECT_EQ(jet::LockFilePath(dbPath()), path("unit.ldb"));
    EXPECT_EQ(jet::LockFilePath(backup), path("unit.bak.ldb"));
    {
        auto current = jet::OpenDatabase(dbPath(), false, false);
        EXPECT_TRUE(jet::DatabaseInUse(dbPath()));
        EXPECT_FALSE(jet::DatabaseInUse(backup));
        jet::OpenDatabase(backup, true, false)->Close();
        current->Close();
    }
    auto kept = jet::OpenDatabase(backup, false, true);
    EXPECT_TRUE(jet::DatabaseInUse(backup));
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
    EXPECT_EQ(openInChild(true), 0);
    kept->Close();
    EXPECT_FALSE(QFileInfo::exists(path("unit.bak.ldb")));
}

TEST_F(DaoDatabase, OnlyAnUnheldLockFileIsDeleted)
{
    makeDatabase()->Close();
    EXPECT_FALSE(jet::DeleteUnusedLockFile(dbPath())) << "no lock file";
    const auto touch = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(touch(path("unit.ldb")));
    ASSERT_TRUE(touch(path("UNIT.LDB")));
    EXPECT_TRUE(jet::DeleteUnusedLockFile(dbPath()));
    EXPECT_FALSE(QFileInfo::exists(path("unit.ldb")));
    EXPECT_TRUE(QFileInfo::exists(path("UNIT.LDB"))) << "only the layer's own name is deleted";

    auto shared = jet::OpenDatabase(dbPath(), false, false);
    EXPECT_FALSE(jet::DeleteUnusedLockFile(dbPath()));
    EXPECT_TRUE(QFileInfo::exists(path("unit.ldb")));
    EXPECT_TRUE(jet::DatabaseInUse(dbPath()));
    EXPECT_EQ(openInChild(true), 3045) << "the holder keeps its lock";
    shared->Close();
}

// Every closing holder takes the lock file exclusively for a moment to see
// whether it was the last; opens that meet that moment must not fail.
TEST_F(DaoDatabase, OpensWaitOutAMomentaryExclusiveLock)
{
    makeDatabase()->Close();
    for (const bool exclusive : {false, true}) {
        const QByteArray lockFile = QFile::encodeName(path("unit.ldb"));
        const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        std::thread closer([fd, lockFile] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ::unlink(lockFile.constData());
            ::close(fd);
        });
        EXPECT_EQ(errorOf([&] { jet::OpenDatabase(dbPath(), exclusive, false)->Close(); }), 0) << exclusive;
        closer.join();
    }
}

TEST_F(DaoDatabase, CompactingKeepsDataAndPasswordMark)
{
    auto db = makeDatabase();
    db->Execute(QStringLiteral("DELETE FROM UserFields"));
    db->NewPassword(QString(), QStringLiteral("Harbour-2024"));
    db->Close();

    const QString copy = path("compact.mdb");
    EXPECT_EQ(errorOf([&] { jet::CompactDatabase(dbPath(), copy); }), 3031);
    EXPECT_FALSE(QFileInfo::exists(copy));
    jet::CompactDatabase(dbPath(), copy, QStringLiteral(";pwd=Harbour-2024"));
    EXPECT_EQ(
        errorOf([&] { jet::CompactDatabase(dbPath(), copy, QStringLiteral(";pwd=Harbour-2024")); }), 3204);
    EXPECT_EQ(errorOf([&] { jet::OpenDatabase(copy); }), 3031);
    auto compacted = jet::OpenDatabase(copy, false, false, QStringLiteral(";pwd=Harbour-2024"));
    EXPECT_EQ(compacted->OpenRecordset(QStringLiteral("Members"))->RecordCount(), 4);

    auto open = jet::OpenDatabase(dbPath(), false, false, QStringLiteral(";pwd=Harbour-2024"));
    EXPECT_EQ(errorOf([&] {
        jet::CompactDatabase(dbPath(), path("other.mdb"), QStringLiteral(";pwd=Harbour-2024"));
    }),
        3045);
}

// Under an exclusive claim the compaction opens the file through the
// claim, so the file stays held alone after the copy until the claim ends,
// whether its holder goes on or leaves on an error. A shared claim does not
// hold the file alone: the compaction is refused and leaves no copy.
TEST_F(DaoDatabase, ACompactionUnderAClaimLeavesTheFileHeldUntilTheClaimEnds)
{
    makeLargeDatabase();
    const QString copy = path("compact.mdb");
    {
        const jet::FileClaim claim(dbPath(), true);
        jet::CompactDatabase(claim, copy);
        EXPECT_TRUE(jet::DatabaseInUse(dbPath()));
        EXPECT_EQ(openInChild(false), 3356);
        EXPECT_EQ(
            jet::OpenDatabase(copy, false, true)->OpenRecordset(QStringLiteral("Members"))->RecordCount(),
            404);
        EXPECT_EQ(errorOf([&] { jet::CompactDatabase(claim, copy); }), 3204);
        EXPECT_EQ(openInChild(false), 3356);
    }
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
    EXPECT_EQ(errorOf([&] {
        const jet::FileClaim claim(dbPath(), true);
        jet::CompactDatabase(claim, copy);
    }),
        3204);
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));

    ASSERT_TRUE(QFile::remove(copy));
    {
        const jet::FileClaim shared(dbPath(), false);
        EXPECT_EQ(errorOf([&] { jet::CompactDatabase(shared, copy); }), 3045);
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
}

// An open under a claim takes the claim's hold for its lock: under an
// exclusive one it writes, and no other program opens the file while it is
// open nor after it has closed, until the claim ends; under a shared one
// others open the file shared beside it.
TEST_F(DaoDatabase, AnOpenUnderAClaimHoldsTheFileAsTheClaimDoes)
{
    makeDatabase()->Close();
    const QString smiths = QStringLiteral("SELECT Count(*) FROM Members WHERE Last = 'Smith'");
    {
        const jet::FileClaim claim(dbPath(), true);
        const jet::DatabasePtr db = jet::OpenDatabase(claim);
        db->Execute(QStringLiteral("DELETE FROM Members WHERE Last = 'Smith'"), jet::dbFailOnError);
        EXPECT_EQ(openInChild(false), 3356);
        db->Close();
        EXPECT_EQ(openInChild(false), 3356);
        EXPECT_EQ(errorOf([&] { jet::OpenDatabase(dbPath(), false, true)->Close(); }), 3356);
    }
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
    {
        const jet::FileClaim shared(dbPath(), false);
        const jet::DatabasePtr db = jet::OpenDatabase(shared, true);
        EXPECT_EQ(openInChild(false), 0);
        EXPECT_EQ(openInChild(true), 3045);
        EXPECT_EQ(db->OpenRecordset(smiths)->Fields(0).Value().toInt(), 0);
        db->Close();
    }
    EXPECT_FALSE(jet::DatabaseInUse(dbPath()));
}

TEST_F(DaoDatabase, RepairRebuildsADamagedFileAndKeepsTheOriginalWithItsJournal)
{
    makeLargeDatabase();
    EXPECT_FALSE(jet::RepairDatabase(dbPath()));
    ASSERT_TRUE(QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner));

    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    file.resize(size / 2 - (size / 2) % 4096);
    file.close();
    EXPECT_EQ(errorOf([&] { jet::OpenDatabase(dbPath()); }), 3049);
    // A journal that no longer fits the file (its header is not that of a
    // live journal): it must not be played onto the rebuilt file.
    QFile journal(jet::JournalPath(dbPath()));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, '\0'));
    journal.close();

    const jet::RepairResult result = jet::RepairDamagedDatabase(dbPath());
    EXPECT_TRUE(result.rebuilt);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.original, dbPath() + QStringLiteral(".damaged"));
    EXPECT_TRUE(QFileInfo::exists(jet::JournalPath(result.original)));
    EXPECT_FALSE(QFileInfo::exists(jet::JournalPath(dbPath())));
    // The rebuilt file is as private as the original.
    EXPECT_EQ(
        QFileInfo(dbPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    auto repaired = jet::OpenDatabase(dbPath());
    const long count = repaired->OpenRecordset(QStringLiteral("Members"))->RecordCount();
    EXPECT_GT(count, 4);
    EXPECT_LT(count, 404);
}

// A journal whose header a stopped program left zeroed is neither played
// back nor removed by the engine: it goes once the file is held. One with a
// header, which an open would play back, stays.
TEST_F(DaoDatabase, AJournalLeftAtItsFirstWritesGoesOnceTheFileIsHeld)
{
    makeDatabase()->Close();
    const QString journal = jet::JournalPath(dbPath());
    const struct {
        const char* what;
        QByteArray bytes;
        bool stays;
    } cases[] = {{"a zeroed header and a page", QByteArray(512, '\0') + QByteArray(4104, 'x'), false},
        {"an empty journal", QByteArray(), false},
        {"a header", QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\0'), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        if (c.stays) {
            jet::DropColdJournal(dbPath());
        } else {
            const jet::DatabasePtr db = jet::OpenDatabase(dbPath(), true, false);
            EXPECT_TRUE(QFileInfo::exists(journal));
            jet::DropColdJournal(dbPath());
            EXPECT_EQ(db->OpenRecordset(QStringLiteral("Members"))->RecordCount(), 4);
            db->Close();
        }
        EXPECT_EQ(QFileInfo::exists(journal), c.stays);
        QFile::remove(journal);
    }
}

TEST_F(DaoDatabase, CompactingUnreadableRecordsIs3112AndLeavesNoCopy)
{
    makeLargeDatabase();

    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 middle = (file.size() / 2 / 4096) * 4096;
    file.seek(middle);
    file.write(QByteArray(4096, '\xA5'));
    file.close();

    const QString copy = path("compact.mdb");
    EXPECT_EQ(errorOf([&] { jet::CompactDatabase(dbPath(), copy); }), 3112);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(DaoDatabase, ReadOnlyOpensRefuseWrites)
{
    makeDatabase()->Close();
    auto db = jet::OpenDatabase(dbPath(), false, true);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("DELETE FROM Members")); }), 3027);
    auto rs = db->OpenRecordset(QStringLiteral("Members"));
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3027);
}

// Names sort as Jet sorts them, in an index and without one; a file whose
// index was made by the older code-point order is re-indexed on opening.
TEST_F(DaoDatabase, NamesSortInJetsOrderAlsoInIndexesOfOlderFiles)
{
    {
        sqlite3* old = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &old), SQLITE_OK);
        // The earlier collation: case and trailing blanks ignored, else code points.
        sqlite3_create_collation(
            old, "JETTEXT", SQLITE_UTF8, nullptr, [](void*, int la, const void* a, int lb, const void* b) {
                return QString::fromUtf8(static_cast<const char*>(a), la)
                    .trimmed()
                    .compare(
                        QString::fromUtf8(static_cast<const char*>(b), lb).trimmed(), Qt::CaseInsensitive);
            });
        ASSERT_EQ(sqlite3_exec(old,
                      "CREATE TABLE MSysKbObjects (Name TEXT NOT NULL COLLATE NOCASE, Kind TEXT NOT NULL, "
                      "Seq INTEGER, DateCreated TEXT, LastUpdated TEXT, SQL TEXT, PRIMARY KEY (Name, Kind));"
                      "CREATE TABLE P (ID INTEGER PRIMARY KEY, Name TEXT(12) COLLATE JETTEXT);"
                      "CREATE INDEX PName ON P (Name);"
                      "INSERT INTO P (Name) VALUES ('Zed'), ('Émile'), ('O''Brien'), ('Oakley'), "
                      "('Smith-Jones'), ('Smithers'), ('emile'), ('Adams');"
                      "PRAGMA user_version = 1;",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(old);
    }
    auto db = jet::OpenDatabase(dbPath());
    const QStringList order {
        "Adams", "emile", "Émile", "Oakley", "O'Brien", "Smithers", "Smith-Jones", "Zed"};
    EXPECT_EQ(
        column(db->OpenRecordset(QStringLiteral("SELECT Name FROM P ORDER BY Name")), QStringLiteral("Name")),
        order);
    EXPECT_EQ(column(db->OpenRecordset(QStringLiteral("SELECT Name & '' AS N FROM P ORDER BY Name & ''")),
                  QStringLiteral("N")),
        order);
    // Equality is as it was: case and trailing blanks only.
    const auto count = [&](const char* criterion) {
        return db->OpenRecordset(QStringLiteral("SELECT ID FROM P WHERE ") + QLatin1String(criterion))
            ->RecordCount();
    };
    EXPECT_EQ(count("Name = 'SMITH-JONES  '"), 1);
    EXPECT_EQ(count("Name = 'SmithJones'"), 0);
    EXPECT_EQ(count("Name = 'EMILE'"), 1);
    EXPECT_EQ(count("Name > 'Oakley' AND Name < 'Smithers'"), 1);
    db->Close();

    EXPECT_EQ(outsideText("PRAGMA integrity_check"), QStringLiteral("ok"));
}

} // namespace
