#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "testsupport/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The group's and others' permission bits of a file.
int othersMay(const QString& path)
{
    return int(QFileInfo(path).permissions()) & 0x0077;
}

void makeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class WholeFileTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir_.filePath(name); }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
};

TEST_F(WholeFileTest, ReplacesTheTargetWithAnOwnerOnlyFileOnlyAtCommit)
{
    makeFile(at("out.csv"), "old");
    QFile::setPermissions(at("out.csv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    kb::WholeFile file(at("out.csv"));
    file.create();
    file.put(QByteArray(200000, 'x'));
    file.finish();
    EXPECT_EQ(readAll(at("out.csv")), QByteArray("old"));
    const QStringList during = files();
    ASSERT_EQ(during.size(), 2);
    for (const QString& name : during)
        EXPECT_EQ(othersMay(at(name)), name == "out.csv" ? 0x0004 : 0) << qPrintable(name);
    file.commit();
    EXPECT_EQ(readAll(at("out.csv")), QByteArray(200000, 'x'));
    EXPECT_EQ(othersMay(at("out.csv")), 0);
    EXPECT_EQ(files(), QStringList {"out.csv"});
}

// Whichever buffer the full disk hits, the first, a middle one or the last
// one that only the final flush writes, the old file stays and no part of
// the new one is left.
TEST_F(WholeFileTest, AFullDiskAtAnyBufferLeavesTheOldFileAndNoPart)
{
    for (const qsizetype size : {qsizetype(150), qsizetype(64 * 1024 + 10), qsizetype(300000)}) {
        makeFile(at("out.dat"), "old");
        bool failed = false;
        try {
            kbtest::FullDisk full(size - 20);
            kb::WriteWholeFile(at("out.dat"), QByteArray(size, 'y'));
        } catch (const kb::Error& error) {
            failed = true;
            EXPECT_EQ(error.Number(), 61);
            EXPECT_TRUE(error.Description().contains(QDir::toNativeSeparators(at("out.dat")))) << qPrintable(error.Description());
        }
        EXPECT_TRUE(failed) << size;
        EXPECT_EQ(readAll(at("out.dat")), QByteArray("old")) << size;
        EXPECT_EQ(files(), QStringList {"out.dat"}) << size;
    }
}

TEST_F(WholeFileTest, ADiscardedOrAbandonedFileLeavesTheTarget)
{
    makeFile(at("job.org"), "old");
    {
        kb::WholeFile file(at("job.org"));
        file.create();
        file.put("new");
    }
    kb::WholeFile finished(at("job.org"));
    finished.create();
    finished.put("new");
    finished.finish();
    finished.discard();
    EXPECT_EQ(readAll(at("job.org")), QByteArray("old"));
    EXPECT_EQ(files(), QStringList {"job.org"});
}

TEST_F(WholeFileTest, ACopyReplacesTheTargetOnlyWhenComplete)
{
    makeFile(at("MMGWS.dat"), QByteArray(5000, 'n'));
    makeFile(at("MMGWS.bak"), "older");
    {
        kbtest::FullDisk full(1000);
        EXPECT_THROW(kb::CopyWholeFile(at("MMGWS.dat"), at("MMGWS.bak")), kb::Error);
    }
    EXPECT_EQ(readAll(at("MMGWS.bak")), QByteArray("older"));
    kb::CopyWholeFile(at("MMGWS.dat"), at("MMGWS.bak"));
    EXPECT_EQ(readAll(at("MMGWS.bak")), QByteArray(5000, 'n'));
    try {
        kb::CopyWholeFile(at("none.dat"), at("MMGWS.bak"));
        ADD_FAILURE() << "a missing source was copied";
    } catch (const kb::Error& error) {
        EXPECT_EQ(error.Number(), 53);
    }
    EXPECT_EQ(readAll(at("MMGWS.bak")), QByteArray(5000, 'n'));
}

TEST_F(WholeFileTest, AFolderThatCannotTakeTheFileIsError75)
{
    try {
        kb::WriteWholeFile(at("no/such/folder/out.csv"), "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const kb::Error& error) {
        EXPECT_EQ(error.Number(), 75);
    }
}

} // namespace
