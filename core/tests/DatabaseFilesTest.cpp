// Whole-file steps on database files: a copy over a file and its journal,
// and what the start settles of a run that was stopped part-way.
#include "core/DatabaseFiles.h"

#include "platform/jet/DaoRecovery.h"
#include "testsupport/KbTest.h"
#include "testsupport/OtherProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kb;

class DatabaseFilesTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QDir().mkpath(dataFolder());
    }

    QString file(const QString& name) const { return dataFolder() + name; }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // "device inode", as the note beside a journal names a file.
    static QByteArray identity(const QString& path)
    {
        struct stat info { };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino));
    }
    QStringList hidden() const
    {
        return QDir(dataFolder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }
    void settle() { SettleLeftovers(dataFolder(), file("DBGWS.mdb"), file("DBGWS.bak")); }
};

// The journal of the replaced file goes once the copy has its name; a copy
// that cannot take the name leaves the file with its journal, its way back
// from a commit that was cut off.
TEST_F(DatabaseFilesTest, ACopyOverAFileDropsItsJournalOnlyOnceInPlace)
{
    const QString source = file("source.mdb");
    const QString target = file("DBGWS.bak");
    write(source, "new");
    write(target, "old");
    write(jet::JournalPath(target), "journal");
    ASSERT_TRUE(ReplaceByCopy(source, target));
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(QFileInfo::exists(jet::JournalPath(target)));
    EXPECT_EQ(hidden(), QStringList());
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), (QStringList {"DBGWS.bak", "source.mdb"}));

    // A name the copy cannot take: a folder with files in it.
    const QString held = file("DBGWS.mdb");
    QDir().mkpath(held + QStringLiteral("/inside"));
    write(jet::JournalPath(held), "journal");
    EXPECT_FALSE(ReplaceByCopy(source, held));
    EXPECT_EQ(read(jet::JournalPath(held)), "journal");
    EXPECT_EQ(hidden(), QStringList());
}

// A stop between the copy taking the name and the journal's drop leaves the
// replaced file's journal beside the copy, with the note naming whose it
// is: the start drops it. A journal whose file is still the one noted, or
// that is no longer the one noted, stays.
TEST_F(DatabaseFilesTest, TheStartDropsOnlyAJournalWhoseFileWasReplaced)
{
    const QString target = file("DBGWS.bak");
    const QString journal = jet::JournalPath(target);
    const QString note = journal + QStringLiteral(".owner");
    const QString older = file("older.mdb");
    const struct {
        const char* what;
        bool replaced, sameJournal, dropped;
    } cases[] = {
        {"copy in place", true, true, true},
        {"copy not in place", false, true, false},
        {"journal written since", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(target, "old");
        write(journal, "journal");
        write(note, identity(target) + '\n' + identity(journal) + '\n');
        if (c.replaced) {
            write(older, "copy");
            ASSERT_EQ(
                ::rename(QFile::encodeName(older).constData(), QFile::encodeName(target).constData()), 0);
        }
        if (!c.sameJournal) {
            // Written beside and renamed, so that it is a file of its own.
            write(older, "new journal");
            ASSERT_EQ(
                ::rename(QFile::encodeName(older).constData(), QFile::encodeName(journal).constData()), 0);
        }
        settle();
        EXPECT_EQ(QFileInfo::exists(journal), !c.dropped);
        EXPECT_FALSE(QFileInfo::exists(note));
        QFile::remove(journal);
    }
}

// Half-written files of the program's own files are removed; a previous
// merit-mark file on its way to its backup's name gets there when it is the
// only name left, and is dropped as a second name of the current file; the
// folder becomes the user's. Hidden files of the user or of other programs
// stay, whatever they are named like.
TEST_F(DatabaseFilesTest, TheStartRemovesOnlyItsOwnHalfWrittenFilesAndFinishesABackupOnItsWay)
{
    const QStringList temporaries {".DBGWS.bak.keelbook-Ab3xYz", ".DBGWS.mdb.keelbook-Q9w8E7",
        ".NEWGWS.dat.keelbook-q1W2e3", ".MMGWS.dat.keelbook-ZZZZZZ", ".mmgws.bak.keelbook-000000",
        ".DBGWS.bak-journal.owner.keelbook-a1b2c3", ".GWS_MMsubmit.dat.keelbook-b2c3d4",
        ".SQUAYGWS.bdu.keelbook-c3d4e5", ".k6212_GWS.dat.keelbook-d4e5f6", ".K604GWS.dat.keelbook-e5f6g7",
        ".GWS_squadjobs_121526.org.keelbook-f6g7h8", ".MQlog.txt.keelbook-g7h8i9",
        ".A121526GWS.mdb.keelbook-h8i9j0", ".DBTHB.bak.keelbook-i9j0k1"};
    for (const QString& name : temporaries)
        write(file(name), "part");
    // The user's copies, another tool's temporaries, temporaries of files
    // that are not the program's own (a report of the designer's, an
    // add-in's report backup), and names that only look like the program's:
    // visible files named like every download, upload and merit-mark file.
    const QStringList kept {".hidden.backup", ".profile", "notes.txt", ".DBGWS.mdb.backup",
        ".DBGWS.mdb.Ab3xYz", ".DBGWS.bak.q1W2e3", ".roster.tbr.keelbook-Ab3xYz", ".DBGWS.mdb.keelbook-short",
        ".k518_GWS.bak.keelbook-Ab3xYz", ".DBOLD.mdb.link", "newsletter.dat", "NewMembers2016.dat",
        "NEWGWS.dat.txt", "Squadron-history.dat", "squad_notes.cc", "Squadrons.crr", "Jobcd_old.dat",
        "mmlist.dat", "MM_old.bak", "old_MMsubmit.dat", "squaynotes.bdu", "k6212_draft.dat",
        "K604 letters.dat", "MQlog.txt"};
    for (const QString& name : kept)
        write(file(name), "mine");
    // A stray link name beside the database is no backup on its way.
    write(file("DBGWS.mdb"), "database");
    write(file(".DBGWS.mdb.link"), "stray");
    write(file("DBOLD.mdb"), "other database");

    // The previous file alone under the link: the new file took its place.
    write(file("MMGWS.bak"), "generation before");
    write(file(".MMGWS.bak.link"), "previous");
    // The link as a second name of the current file: nothing was replaced.
    write(file("MMTHB.dat"), "current");
    write(file("MMTHB.bak"), "previous");
    ASSERT_EQ(::link(QFile::encodeName(file("MMTHB.dat")).constData(),
                  QFile::encodeName(file(".MMTHB.bak.link")).constData()),
        0);
    ASSERT_TRUE(QFile::setPermissions(dataFolder(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    write(file("Diagnostic.log"), "log");
    ASSERT_TRUE(QFile::setPermissions(
        file("Diagnostic.log"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    settle();
    for (const QString& name : temporaries)
        EXPECT_FALSE(QFileInfo::exists(file(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_EQ(read(file(name)), "mine") << name.toStdString();
    EXPECT_EQ(read(file("DBGWS.mdb")), "database");
    EXPECT_EQ(read(file(".DBGWS.mdb.link")), "stray");
    EXPECT_EQ(read(file("DBOLD.mdb")), "other database");
    EXPECT_FALSE(QFileInfo::exists(file(".MMGWS.bak.link")));
    EXPECT_EQ(read(file("MMGWS.bak")), "previous");
    EXPECT_FALSE(QFileInfo::exists(file(".MMTHB.bak.link")));
    EXPECT_EQ(read(file("MMTHB.dat")), "current");
    EXPECT_EQ(read(file("MMTHB.bak")), "previous");
    struct stat folder { };
    ASSERT_EQ(::stat(QFile::encodeName(dataFolder()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat log { };
    ASSERT_EQ(::stat(QFile::encodeName(file("Diagnostic.log")).constData(), &log), 0);
    EXPECT_EQ(log.st_mode & 0777, 0600u);
}

// A copy that another program is writing over the database or its backup
// is that program's while it holds its claim on the file: the start leaves
// the half-written copy, the journal and its note alone, and settles only
// what belongs to the file nobody holds.
TEST_F(DatabaseFilesTest, TheStartLeavesAloneACopyAnotherProgramIsWriting)
{
    const struct {
        const char* held;
        const char* free;
    } cases[] = {{"DBGWS.bak", "DBGWS.mdb"}, {"DBGWS.mdb", "DBGWS.bak"}, {"A121526GWS.mdb", "DBGWS.mdb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const QString held = file(QString::fromLatin1(c.held));
        const QString free = file(QString::fromLatin1(c.free));
        const QStringList inProgress {QStringLiteral(".%1.keelbook-Ab3xYz").arg(QLatin1String(c.held)),
            QStringLiteral(".%1-journal.owner.keelbook-a1b2c3").arg(QLatin1String(c.held)),
            QString::fromLatin1(c.held) + QStringLiteral("-journal"),
            QString::fromLatin1(c.held) + QStringLiteral("-journal.owner")};
        for (const QString& name : inProgress)
            write(file(name), "in progress");
        write(held, "old");
        const QString leftover = QStringLiteral(".%1.keelbook-Q9w8E7").arg(QLatin1String(c.free));
        write(file(leftover), "part");
        {
            const kbtest::OtherProgramHolds other(held);
            settle();
        }
        for (const QString& name : inProgress)
            EXPECT_EQ(read(file(name)), "in progress") << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file(leftover)));
        for (const QString& name : inProgress)
            QFile::remove(file(name));
    }
}

} // namespace
