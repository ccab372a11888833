// The start on a database that a stopped program, a full disk or a stray
// file left behind: what comes back, what is set aside, and what the user
// is told.
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/MainServices.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "shell/Mainsub.h"
#include "shell/tests/FolderEvents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <functional>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kb;
using namespace shelltest;

namespace {

// In the child of killedMidCommit: the first write to the database file at
// or past `cutAt` kills the process before it reaches the disk, as a kill in
// the middle of a commit that grows the file does.
sqlite3_int64 cutAt = -1;
sqlite3_io_methods cutMethods;
int (*realWrite)(sqlite3_file*, const void*, int, sqlite3_int64) = nullptr;
int (*realOpen)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*) = nullptr;

int cutWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (cutAt >= 0 && offset >= cutAt)
        ::kill(::getpid(), SIGKILL);
    return realWrite(file, data, amount, offset);
}

int cutOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = realOpen(vfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) && file->pMethods) {
        cutMethods = *file->pMethods;
        realWrite = cutMethods.xWrite;
        cutMethods.xWrite = cutWrite;
        file->pMethods = &cutMethods;
    }
    return rc;
}

// Commits `committed` members one by one in a child process, then starts a
// commit of many more that grows the file and kills the child half-way
// through writing it. Returns whether the child died that way.
bool killedMidCommit(const QString& file, int committed)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        realOpen = vfs->xOpen;
        vfs->xOpen = cutOpen;
        const jet::DatabasePtr db = jet::OpenDatabase(file, false, false, SystemConnect());
        for (int i = 0; i < committed; ++i)
            db->Execute(QStringLiteral("INSERT INTO Members (Cert, [Last]) VALUES ('K%1', 'Kept')").arg(i));
        cutAt = QFileInfo(file).size();
        jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
        workspace.BeginTrans();
        for (int i = 0; i < 300; ++i)
            db->Execute(
                QStringLiteral("INSERT INTO Members (Cert, [Last], Address) VALUES ('L%1', 'Lost', '%2')")
                    .arg(i)
                    .arg(QString(30, u'x')));
        workspace.CommitTrans();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Doubles the members of a database `times` times, so that it spans many
// pages.
void grow(const std::function<void(const QString&)>& exec, int times)
{
    for (int i = 0; i < times; ++i)
        exec(
            QStringLiteral("INSERT INTO Members (Cert, [First], [Last], Address, City) SELECT Cert, [First], "
                           "[Last], 'Harbour Road 12, Upper Deck', 'Gullwing Sound' FROM Members"));
}

// Cuts a file at a page boundary, as a copy or a disk that stopped
// half-way leaves it.
void cutShort(const QString& file, qint64 size)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size / 4096 * 4096));
}

// The size the file's header claims: page size times page count.
qint64 claimedSize(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = f.read(32);
    const auto byte = [&](int i) { return qint64(static_cast<unsigned char>(header[i])); };
    const qint64 pageSize = byte(16) << 8 | byte(17);
    return pageSize * (byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31));
}

int modeOf(const QString& file)
{
    struct stat info { };
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

class RecoveryTest : public ShellTest {
protected:
    QString db() const { return dataFolder() + QStringLiteral("DB1234.mdb"); }
    QString backup() const { return dataFolder() + QStringLiteral("DB1234.bak"); }

    QString makeDatabase(int members)
    {
        const QString file = makeUnitDatabase(QStringLiteral("DB1234.mdb"), QStringLiteral("Gullwing Sound"),
            QStringLiteral("GWS"), 412, 4, members);
        rememberPrimary(QStringLiteral("DB1234.mdb"));
        return file;
    }

    int members(const QString& file)
    {
        return scalar(file, QStringLiteral("SELECT Count(*) FROM Members")).toInt();
    }
};

TEST_F(RecoveryTest, CommitCutOffByAKillIsRolledBackWithoutRepairOrBackup)
{
    makeDatabase(3);
    ASSERT_TRUE(QFile::copy(db(), backup()));
    ASSERT_TRUE(killedMidCommit(db(), 10));
    // What the kill left: a journal, and a file shorter than its header says.
    ASSERT_TRUE(QFileInfo::exists(jet::JournalPath(db())));
    ASSERT_GT(claimedSize(db()), QFileInfo(db()).size());

    startUnit();
    EXPECT_EQ(gCurDBPath, db());
    EXPECT_EQ(members(db()), 13);
    EXPECT_FALSE(QFileInfo::exists(jet::JournalPath(db())));
    EXPECT_EQ(
        QDir(dataFolder()).entryList({QStringLiteral("*.bad"), QStringLiteral("*.damaged*")}), QStringList());
    // The compaction made the backup from the recovered file.
    EXPECT_EQ(members(backup()), 13);
}

TEST_F(RecoveryTest, PartlyReadableFileGivesWayToItsBackupWhichTheStartKeeps)
{
    makeDatabase(3);
    const qint64 small = QFileInfo(db()).size();
    grow([&](const QString& sql) { exec(db(), sql); }, 7);
    const int whole = members(db());
    ASSERT_EQ(whole, 384);
    ASSERT_TRUE(QFile::copy(db(), backup()));
    // Cut in the middle of the pages the new members fill.
    cutShort(db(), (small + QFileInfo(db()).size()) / 2);

    Boxes boxes;
    boxes.expect(QStringLiteral("was damaged")).expect(QStringLiteral("postline.dll file not found"));
    start();
    const QString told = boxes.seen.first();
    const QString salvage = dataFolder() + QStringLiteral("DB1234.bad");
    const QString original = db() + QStringLiteral(".damaged");
    // The original and what could be read of it are kept aside; the backup
    // is in use, and the user learns which file is which and what each holds.
    EXPECT_TRUE(QFileInfo::exists(original));
    const int readable = members(salvage);
    EXPECT_LT(readable, whole);
    EXPECT_EQ(members(db()), whole);
    for (const QString& piece : {original, salvage, backup(), db(),
             QStringLiteral("Only %1 members").arg(readable), QStringLiteral("with %1 members").arg(whole)})
        EXPECT_TRUE(told.contains(piece)) << piece.toStdString() << "\n" << told.toStdString();
    // The first activation leaves no copy of the damaged data as the backup.
    EXPECT_EQ(members(backup()), whole);
}

TEST_F(RecoveryTest, EverySwitchToTheBackupNamesBothFiles)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
        const char* why;
        bool setAside;
    };
    const auto write = [](const QByteArray& bytes) {
        return [bytes](const QString& file) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
    };
    const Case cases[] = {
        {"random bytes", write(QByteArray(8192, '\x5A')), " is damaged and could not be repaired.", true},
        {"empty file", write({}), " is damaged and could not be repaired.", true},
        {"folder",
            [](const QString& file) {
                QFile::remove(file);
                QDir().mkpath(file);
            },
            " is a folder, not a database file.", true},
        {"missing", [](const QString& file) { QFile::remove(file); }, " could not be found.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main_.reset();
        QDir(dataFolder() + QStringLiteral("DB1234.bad")).removeRecursively();
        QFile::remove(dataFolder() + QStringLiteral("DB1234.bad"));
        QDir(db()).removeRecursively();
        makeDatabase(2);
        ASSERT_TRUE(QFile::rename(db(), backup()));
        c.damage(db());

        Boxes boxes;
        boxes.expect(QString::fromLatin1(c.why));
        ASSERT_TRUE(window().Form_Load());
        ASSERT_EQ(boxes.seen.size(), 1);
        const QString told = boxes.seen.first();
        EXPECT_TRUE(told.startsWith(db() + QString::fromLatin1(c.why))) << told.toStdString();
        EXPECT_TRUE(
            told.contains(QStringLiteral("Its backup ") + backup() + QStringLiteral(" took its place.")));
        EXPECT_TRUE(told.contains(QStringLiteral("now uses ") + db() + QStringLiteral(", with 2 members.")));
        EXPECT_EQ(
            told.contains(QStringLiteral("It was kept as ") + dataFolder() + QStringLiteral("DB1234.bad")),
            c.setAside);
        EXPECT_EQ(QFileInfo::exists(dataFolder() + QStringLiteral("DB1234.bad")), c.setAside);
        EXPECT_TRUE(window().KeepBackup);
        EXPECT_EQ(members(db()), 2);
        gRefDB->Close();
    }
}

TEST_F(RecoveryTest, ScratchFieldLeftByAStoppedSaveIsRemovedAtStartAndSavesWork)
{
    makeDatabase(2);
    exec(db(), QStringLiteral("ALTER TABLE Members ADD COLUMN Temp LONG"));
    const auto hasScratchField = [&] {
        const jet::DatabasePtr file = jet::OpenDatabase(db(), false, true, SystemConnect());
        bool found = false;
        for (const jet::FieldPtr& field : file->TableDefs(QStringLiteral("Members"))->Fields())
            found = found || field->Name().compare(QStringLiteral("Temp"), Qt::CaseInsensitive) == 0;
        file->Close();
        return found;
    };
    ASSERT_TRUE(hasScratchField());
    startUnit();
    EXPECT_FALSE(hasScratchField());

    // Saving touches the table in one piece and leaves no scratch field.
    gDBchanged = true;
    bool cancel = false;
    SaveCurrentChanges(cancel, true);
    EXPECT_FALSE(gDBchanged);
    EXPECT_FALSE(hasScratchField());
}

TEST_F(RecoveryTest, RotatedAndCompactedFilesStayOwnerOnly)
{
    const mode_t saved = ::umask(022);
    makeDatabase(3);
    ASSERT_EQ(modeOf(db()), 0600);
    for (int run = 0; run < 2; ++run) {
        main_.reset();
        gFirstActivation = true;
        gUnitKind = QStringLiteral("   ");
        startUnit();
        gRefDB->Close();
        EXPECT_EQ(modeOf(db()), 0600) << run;
        EXPECT_EQ(modeOf(backup()), 0600) << run;
    }
    // A save's copy keeps the mode too.
    gDBchanged = true;
    bool cancel = false;
    SaveCurrentChanges(cancel, true);
    EXPECT_EQ(modeOf(backup()), 0600);
    ::umask(saved);
}

// A killed run's leftovers: a staged backup, a half copy, the roster
// import's downloads and an error list, with a database left readable by
// others. The start settles each, and its rotation leaves the backup a copy
// of its own, never a second name of the database.
TEST_F(RecoveryTest, WhatAKilledRunLeftIsSettledAtStartAndTheBackupIsACopy)
{
    makeDatabase(3);
    ASSERT_TRUE(QFile::setPermissions(db(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(::link(QFile::encodeName(db()).constData(), QFile::encodeName(backup() + ".new").constData()), 0);
    const QStringList removed = {backup() + ".copying", dataFolder() + "NEWGWS.dat", dataFolder() + "SQUADGWS.cc",
        dataFolder() + "JobcdGWS.dat"};
    const QString errors = dataFolder() + "SquadErrGWS.txt";
    // The user's own files that only look like downloads, and another
    // unit's download, which may be that unit's import at work.
    QStringList userFiles;
    for (const char* name : {"newsletter.dat", "NewMembers2016.dat", "Squadron-history.dat", "squad_notes.cc",
             "Jobcd_old.dat", "Squadrons.crr", "NEWTHB.dat"})
        userFiles << dataFolder() + name;
    for (const QString& file : removed + userFiles + QStringList {errors}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("member data");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }
    startUnit();
    gRefDB->Close();
    for (const QString& file : removed + QStringList {backup() + ".new"})
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString& file : userFiles)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(modeOf(errors), 0600);
    EXPECT_EQ(modeOf(db()), 0600);
    EXPECT_EQ(modeOf(backup()), 0600);
    struct stat current { }, kept { };
    ASSERT_EQ(::stat(QFile::encodeName(db()).constData(), &current), 0);
    ASSERT_EQ(::stat(QFile::encodeName(backup()).constData(), &kept), 0);
    EXPECT_NE(current.st_ino, kept.st_ino);
    EXPECT_EQ(kept.st_nlink, 1u);
    EXPECT_EQ(members(backup()), 3);
}

// Damage inside the member rows, with no backup: the file opens, so only a
// check of the whole file finds it. One message names the file and the
// damage, the repair runs before anything reads or writes the records, and
// the program goes on with a file that passes the check.
TEST_F(RecoveryTest, DamageInsideTheRowsIsRepairedBeforeTheStartUsesTheFile)
{
    makeDatabase(3);
    grow([&](const QString& sql) { exec(db(), sql); }, 7);
    QFile::remove(backup());
    {
        // The damage lands on a page of member rows: the first one that
        // holds an address the growth wrote, which the later rows filled.
        QFile file(db());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 row = file.readAll().indexOf("Harbour Road 12");
        ASSERT_GT(row, 0);
        ASSERT_TRUE(file.seek(row / 4096 * 4096 + 100));
        file.write(QByteArray(3000, '\xab'));
    }

    Boxes boxes;
    boxes.expect(QStringLiteral("was damaged")).expect(QStringLiteral("postline.dll file not found"));
    start();
    const QString told = boxes.seen.first();
    EXPECT_TRUE(told.contains(db())) << told.toStdString();
    EXPECT_TRUE(told.contains(db() + QStringLiteral(".damaged"))) << told.toStdString();
    EXPECT_TRUE(QFileInfo::exists(db() + QStringLiteral(".damaged")));
    CloseDBObjects();
    gRefDB->Close();
    EXPECT_FALSE(jet::RepairDamagedDatabase(db()).rebuilt) << "the file in use passes the check";
    EXPECT_GT(members(db()), 0);
}

// The switch to the backup keeps an older set-aside file until the rename
// of the damaged one replaces it: at no moment is neither there.
TEST_F(RecoveryTest, AnOlderSetAsideFileStaysUntilTheNewOneReplacesIt)
{
    makeDatabase(2);
    ASSERT_TRUE(QFile::rename(db(), backup()));
    const QString setAside = dataFolder() + QStringLiteral("DB1234.bad");
    for (const auto& [file, bytes] :
        {std::pair {db(), QByteArray(8192, '\x5A')}, std::pair {setAside, QByteArray("older")}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    FolderEvents events(dataFolder());
    Boxes boxes;
    boxes.expect(QStringLiteral(" is damaged and could not be repaired."));
    ASSERT_TRUE(window().Form_Load());
    gRefDB->Close();
    const QStringList seen = events.read();
    EXPECT_TRUE(seen.contains(QStringLiteral("to DB1234.bad"))) << seen.join(u',').toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("delete DB1234.bad"))) << seen.join(u',').toStdString();
    EXPECT_EQ(QFileInfo(setAside).size(), 8192);
    EXPECT_EQ(members(db()), 2);
}

// Without room for the copy the damage check reads, the start cannot tell
// a sound file from a damaged one: it says so and ends, the file as it was.
TEST_F(RecoveryTest, WithoutRoomForTheChecksCopyTheStartSaysSoAndEnds)
{
    makeDatabase(2);
    QDir().mkpath(db() + QStringLiteral(".salvage/inside"));
    const QDateTime written = QFileInfo(db()).lastModified();
    Boxes boxes;
    boxes.expect(QStringLiteral(" could not be checked for damage"));
    EXPECT_FALSE(window().Form_Load());
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_TRUE(boxes.seen.first().startsWith(QStringLiteral("The database ") + db()))
        << boxes.seen.first().toStdString();
    EXPECT_TRUE(boxes.seen.first().endsWith(QStringLiteral("Program ends.")))
        << boxes.seen.first().toStdString();
    EXPECT_EQ(QFileInfo(db()).lastModified(), written);
    EXPECT_EQ(members(db()), 2);
}

// Reads as a user without the right to read every file: the override of
// file modes that root has is dropped for this thread while it lives.
class WithoutReadOverride {
public:
    WithoutReadOverride()
    {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct fewer[2] = {saved_[0], saved_[1]};
        fewer[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, fewer);
    }
    ~WithoutReadOverride() { syscall(SYS_capset, &header_, saved_); }
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
    __user_cap_header_struct header_ {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] {};
};

// A database the user may not read is told as one that cannot be read,
// with the system's reason, never as a full disk; the start ends, the file
// as it was.
TEST_F(RecoveryTest, AnUnreadableDatabaseIsToldAsSuchNeverAsAFullDisk)
{
    makeDatabase(2);
    ASSERT_EQ(::chmod(QFile::encodeName(db()).constData(), 0), 0);
    {
        const WithoutReadOverride user;
        Boxes boxes;
        boxes.expect(QStringLiteral("The database file '") + db() + QStringLiteral("' cannot be read: "));
        EXPECT_FALSE(window().Form_Load());
        ASSERT_EQ(boxes.seen.size(), 1);
        EXPECT_TRUE(boxes.seen.first().contains(QStringLiteral("Permission denied"))) << boxes.seen.first().toStdString();
        EXPECT_FALSE(boxes.seen.first().contains(QStringLiteral("full"))) << boxes.seen.first().toStdString();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(db()).constData(), 0600), 0);
    EXPECT_EQ(members(db()), 2);
    EXPECT_FALSE(QFileInfo::exists(db() + QStringLiteral(".salvage")));
}

// Beyond the database's own copies a stopped run leaves half-written files
// beside their targets, a page that handed a password to the browser, and
// maybe a data folder that others may read: the start settles each.
TEST_F(RecoveryTest, HalfWrittenFilesAndOldPagesGoAtStartAndTheFolderBecomesTheUsers)
{
    makeDatabase(2);
    const QStringList halves {dataFolder() + ".DB1234.bak.keelbook-Ab3xYz",
        dataFolder() + ".NEWGWS.dat.keelbook-q1W2e3", dataFolder() + ".MMGWS.dat.keelbook-ZZZZZZ"};
    const QString page
        = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/keelbook-open-AbC123.html";
    for (const QString& file : halves + QStringList {page}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pwd=secret");
        f.flush();
        f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dataFolder()).constData(), 0755), 0);
    startUnit();
    gRefDB->Close();
    for (const QString& file : halves + QStringList {page})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(modeOf(dataFolder()), 0700);
}
