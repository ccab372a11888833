// Whole-file steps on database files: a copy over a file and its journal,
// and what the start settles of a run that was stopped part-way.
#include "core/DatabaseFiles.h"

#include "platform/jet/DaoRecovery.h"
#include "testsupport/KbTest.h"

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

// Half-written files are removed; a previous file on its way to its
// backup's name gets there when it is the only name left, and is dropped
// as a second name of the current file; the folder becomes the user's.
TEST_F(DatabaseFilesTest, TheStartRemovesHalfWrittenFilesAndFinishesABackupOnItsWay)
{
    const QStringList temporaries {
        ".DBGWS.bak.Ab3xYz", ".NEWGWS.dat.q1W2e3", ".MMGWS.dat.ZZZZZZ", ".DBGWS.bak-journal.owner.a1b2c3"};
    for (const QString& name : temporaries)
        write(file(name), "part");
    const QStringList kept {".hidden.backup", ".profile", "notes.txt"};
    for (const QString& name : kept)
        write(file(name), "mine");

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
        EXPECT_TRUE(QFileInfo::exists(file(name))) << name.toStdString();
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

} // namespace
