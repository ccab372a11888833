// The merit-mark file and the submission file: record layout, rotation of
// the unit's file and its backup, and what a failure leaves behind.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MeritMarkFile.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace kb;
using mmtest::MMTest;

namespace {

QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The writer leaves the database closed: any use of it fails.
bool isClosed(const jet::DatabasePtr& db)
{
    try {
        db->OpenRecordset(QStringLiteral("MeritMarks"));
    } catch (const kb::Error&) {
        return true;
    }
    return false;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct GoldenRecord {
    const char* what;
    QVariantMap member;
    QVariantMap marks;
    QByteArray record;
};

} // namespace

class MeritMarkFileTest : public MMTest { };

TEST_F(MeritMarkFileTest, RecordsAreGoldenBytes)
{
    const QString memo500 = QString(500, u'm');
    const GoldenRecord cases[] = {
        {"lower-case status, one course, short memo",
            {{"Last", "Able"}, {"First", "Ann"}, {"Cert", "B123456"}},
            {{"MM_Prec", "s"}, {"MM_C1name", "PI"}, {"MM_C1taught", 7}, {"MM_Memo", "Taught piloting"}},
            "SNAble, Ann" + blanks(21) + "Gullwing Sound" + blanks(26) + "B123456" + "PI" + "7 " + blanks(2)
                + blanks(6) + "Taught piloting" + blanks(423)},
        {"counts 12 and 100, second course, blank status",
            {{"Last", "Baker"}, {"First", "Bo"}, {"Cert", "C7"}},
            {{"MM_Prec", QVariant()}, {"MM_C1name", "SE"}, {"MM_C1taught", 12}, {"MM_C1proct", 100},
                {"MM_C2name", "AP"}, {"MM_C2proct", 3}},
            " NBaker, Bo" + blanks(21) + "Gullwing Sound" + blanks(26) + "C7" + blanks(5) + "SE" + "12" + "10"
                + "AP" + blanks(2) + "3 " + blanks(438)},
        {"name of 39 characters cut to 30",
            {{"Last", "Cunningham-Wolfeschlegel"}, {"First", "Johnathan Bart"}, {"Cert", "D1"}},
            {{"MM_Prec", "A"}, {"MM_Squadron", "Tern Harbor"}},
            "ANCunningham-Wolfeschlegel, John" + QByteArray("Tern Harbor") + blanks(29) + "D1" + blanks(5)
                + blanks(12) + blanks(438)},
        {"memo of 500 cut to 438, letters outside the code page",
            {{"Last", QString::fromUtf8("D\u0142ugosz")}, {"First", QString::fromUtf8("Ren\u00E9e")},
                {"Cert", "E1"}},
            {{"MM_Prec", "N"}, {"MM_Memo", QString::fromUtf8("\u20AC5 \U0001F600 ") + memo500}},
            "NND?ugosz, Ren\xE9" "e" + blanks(16) + "Gullwing Sound" + blanks(26) + "E1" + blanks(5) + blanks(12)
                + "\x80" "5 ? " + QByteArray(433, 'm')},
        {"memo with a line break kept",
            {{"Last", "Evans"}, {"First", "Eve"}, {"Cert", "F2"}},
            {{"MM_Prec", "R"}, {"MM_Memo", "line one\r\nline two"}},
            "RNEvans, Eve" + blanks(20) + "Gullwing Sound" + blanks(26) + "F2" + blanks(5) + blanks(12)
                + "line one\r\nline two" + blanks(420)},
        {"a status whose capital is two letters keeps its one byte",
            {{"Last", "Fox"}, {"First", "Fay"}, {"Cert", "G3"}},
            {{"MM_Prec", QString(QChar(0xDF))}},
            "\xDF" "NFox, Fay" + blanks(22) + "Gullwing Sound" + blanks(26) + "G3" + blanks(5) + blanks(12)
                + blanks(438)},
    };
    QByteArray expected;
    for (const GoldenRecord& c : cases) {
        addMM(addMember(c.member), c.marks);
        ASSERT_EQ(c.record.size(), kMMRecordLength) << c.what;
        expected += c.record;
    }
    const QString path = dataFolder() + QStringLiteral("chosen.dat");
    EXPECT_EQ(MakeMMfile(true, path, false), MMFileOutcome::Written);
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), expected.size());
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(bytes.mid(i * kMMRecordLength, kMMRecordLength), cases[i].record) << cases[i].what;
    EXPECT_TRUE(isClosed(gDB));
}

TEST_F(MeritMarkFileTest, OnlyMembersWhoExistAndTaggedOnesWhenAsked)
{
    addMM(addMember({{"Last", "Cole"}, {"Tag", true}}), {{"MM_Prec", "S"}});
    addMM(addMember({{"Last", "Abel"}}), {{"MM_Prec", "N"}});
    addMM(addMember({{"Last", "Bond"}, {"Tag", true}}), {{"MM_Prec", "X"}});
    addMM(99999, {{"MM_Prec", "S"}});
    const QString all = dataFolder() + QStringLiteral("all.dat");
    const QString tagged = dataFolder() + QStringLiteral("tagged.dat");
    EXPECT_EQ(MakeMMfile(true, all, false), MMFileOutcome::Written);
    EXPECT_EQ(MakeMMfile(true, tagged, true), MMFileOutcome::Written);
    const QByteArray three = readAll(all);
    ASSERT_EQ(three.size(), 3 * kMMRecordLength);
    EXPECT_TRUE(three.mid(0, 6) == "NNAbel");
    EXPECT_TRUE(three.mid(kMMRecordLength, 6) == "XNBond");
    EXPECT_TRUE(three.mid(2 * kMMRecordLength, 6) == "SNCole");
    EXPECT_EQ(readAll(tagged), three.mid(kMMRecordLength));
}

TEST_F(MeritMarkFileTest, TheUnitsFileKeepsOneBackupGeneration)
{
    const long id = addMember({{"Last", "Able"}});
    addMM(id, {{"MM_Prec", "S"}});
    writeFile(gMMFilePath, "oldest");
    const mode_t umask = ::umask(022);
    ASSERT_EQ(MakeMMfile(false, {}, false), MMFileOutcome::Written);
    ::umask(umask);
    const QByteArray first = readAll(gMMFilePath);
    EXPECT_EQ(readAll(gMMBackupPath), "oldest");
    // Member data stays as private as the owner-only database it came from.
    for (const QString& file : {gMMFilePath, gMMBackupPath})
        EXPECT_FALSE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther))
            << file.toStdString();
    exec(QStringLiteral("UPDATE MeritMarks SET MM_Prec = 'A'"));
    ASSERT_EQ(MakeMMfile(false, {}, false), MMFileOutcome::Written);
    EXPECT_EQ(readAll(gMMBackupPath), first);
    EXPECT_EQ(readAll(gMMFilePath).left(1), "A");
    // Nothing to write: the old file still becomes the backup.
    ASSERT_EQ(MakeMMfile(false, {}, true), MMFileOutcome::NoRows);
    EXPECT_FALSE(QFile::exists(gMMFilePath));
    EXPECT_EQ(readAll(gMMBackupPath).left(1), "A");
    const QStringList left = QDir(dataFolder()).entryList({QStringLiteral("MM*")}, QDir::Files);
    EXPECT_EQ(left, QStringList {QStringLiteral("MMGWS.bak")});
}

TEST_F(MeritMarkFileTest, AFailedWriteLeavesFileAndBackupAsTheyWere)
{
    addMM(addMember({{"Last", "Able"}}), {{"MM_Prec", "S"}});
    // A backup that cannot be replaced undoes the rotation: the new file gives its place back.
    ASSERT_TRUE(QDir().mkpath(gMMBackupPath + QStringLiteral("/inside")));
    // An owner-only file becomes the backup by a second name, one open to others by a copy.
    for (const QFile::Permissions mode : {QFile::ReadOwner | QFile::WriteOwner,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther}) {
        writeFile(gMMFilePath, "current");
        ASSERT_TRUE(QFile::setPermissions(gMMFilePath, mode));
        {
            kbtest::DialogScript script;
            script.msgBox(QStringLiteral("Make MM file"));
            EXPECT_EQ(MakeMMfile(false, {}, false), MMFileOutcome::Failed);
            EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Keelbook General error"));
        }
        EXPECT_EQ(readAll(gMMFilePath), "current");
        EXPECT_TRUE(QFileInfo(gMMBackupPath).isDir());
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("MMGWS")),
            QStringList {QStringLiteral("MMGWS.dat")});
        EXPECT_TRUE(isClosed(gDB));
    }
}

// The last bytes of each file fail to reach the disk: the failure is told
// and the unit's file, its backup and the submission file stay as they were.
TEST_F(MeritMarkFileTest, AFullDiskIsToldAndLeavesEveryFileAsItWas)
{
    for (int i = 0; i < 3; ++i)
        addMM(addMember({{"Last", QStringLiteral("M%1").arg(i)}}), {{"MM_Prec", "S"}});
    const QString chosen = dataFolder() + QStringLiteral("chosen.dat");
    for (const QString& file : {gMMFilePath, gMMBackupPath, gMMSubmitPath, chosen})
        writeFile(file, "as it was");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Make MM file"));
        script.msgBox(QStringLiteral("Make MM file"));
        kbtest::FullDisk full(2 * kMMRecordLength);
        EXPECT_EQ(MakeMMfile(false, {}, false), MMFileOutcome::Failed);
        EXPECT_EQ(MakeMMfile(true, chosen, false), MMFileOutcome::Failed);
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gMMRS = gDB->OpenRecordset(MMFileSql({}));
        EXPECT_FALSE(MakeMMSubmitFile());
    }
    for (const QString& file : {gMMFilePath, gMMBackupPath, chosen})
        EXPECT_EQ(readAll(file), "as it was") << file.toStdString();
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".dat.")), QStringList());
}

TEST_F(MeritMarkFileTest, ALockedDatabaseIsToldAndWritesNothing)
{
    addMM(addMember({{"Last", "Able"}}), {{"MM_Prec", "S"}});
    writeFile(gMMFilePath, "current");
    writeFile(gMMBackupPath, "backup");
    const jet::DatabasePtr holder = jet::OpenDatabase(dbPath, true, false, SystemConnect());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Make MM file"));
        EXPECT_EQ(MakeMMfile(false, {}, false), MMFileOutcome::Failed);
    }
    holder->Close();
    EXPECT_EQ(readAll(gMMFilePath), "current");
    EXPECT_EQ(readAll(gMMBackupPath), "backup");
}

TEST_F(MeritMarkFileTest, SubmissionFileHoldsTheSubmittedStatusesWholeOrNotAtAll)
{
    for (const char* status : {"S", "A", "X", "s", "R", "V", "P", "N"})
        addMM(addMember({{"Last", QStringLiteral("M%1").arg(QLatin1String(status))}}), {{"MM_Prec", status}});
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gMMRS = gDB->OpenRecordset(QStringLiteral("SELECT Members.Last, Members.First, Members.Cert, MeritMarks.* "
                                              "FROM Members, MeritMarks WHERE Members.Mem_ID = MeritMarks.Mem_ID "
                                              "ORDER BY Last, First"));
    EXPECT_TRUE(MakeMMSubmitFile());
    const QByteArray bytes = readAll(gMMSubmitPath);
    ASSERT_EQ(bytes.size(), 4 * kMMRecordLength);
    QByteArray statuses;
    for (int i = 0; i < 4; ++i)
        statuses += bytes.at(i * kMMRecordLength);
    EXPECT_EQ(statuses, "PRSV");

    gMMRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MeritMarks WHERE Mem_ID = 0"));
    EXPECT_TRUE(MakeMMSubmitFile());
    EXPECT_EQ(readAll(gMMSubmitPath), QByteArray());

    gMMRS->Close();
    EXPECT_FALSE(MakeMMSubmitFile());
    EXPECT_FALSE(QFile::exists(gMMSubmitPath));
}
