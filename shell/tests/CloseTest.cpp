#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "shell/Mainsub.h"
#include "testsupport/OtherProgram.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kb;
using namespace shelltest;

class CloseTest : public ShellTest {
protected:
    // A squadron database started as the primary one, with a change made
    // after start-up (one more member).
    void startChanged()
    {
        db_ = makeUnitDatabase(
            QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        startUnit();
        exec(db_,
            QStringLiteral("INSERT INTO Members (Mem_ID, Cert, [Last]) VALUES (99, 'C000099', 'Newcomer')"));
        gDBchanged = true;
        window().IsDBchanged();
    }
    int members(const QString& file)
    {
        return scalar(file, QStringLiteral("SELECT Count(*) FROM Members")).toInt();
    }
    QString backup() const { return dataFolder() + QStringLiteral("DBGWS.bak"); }

    QString db_;
};

TEST_F(CloseTest, NoChangesClosesWithoutAQuestion)
{
    db_ = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 1);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    window().mnuFileClose_Click();
    EXPECT_TRUE(window().Unloaded);
}

TEST_F(CloseTest, YesSavesNoDiscardsCancelStays)
{
    const struct {
        int answer;
        int current, saved;
        bool unloaded, changed;
    } cases[] = {
        {vbYes, 3, 3, true, false},
        {vbNo, 2, 2, true, false},
        {vbCancel, 3, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        main_.reset();
        gFirstActivation = true;
        gUnitKind = QStringLiteral("   ");
        CloseDBObjects();
        if (gRefDB)
            gRefDB->Close();
        QFile::remove(backup());
        startChanged();
        EXPECT_TRUE(window().mnuFileSaveCur->isEnabled());
        Boxes boxes;
        boxes.expect(QStringLiteral("Save changes to current database "), c.answer);
        window().mnuFileClose_Click();
        EXPECT_EQ(boxes.titles.first(), QStringLiteral("Change Database"));
        EXPECT_EQ(window().Unloaded, c.unloaded);
        EXPECT_EQ(gDBchanged, c.changed);
        EXPECT_EQ(members(db_), c.current);
        EXPECT_EQ(members(backup()), c.saved);
    }
}

TEST_F(CloseTest, SaveWithoutABackupMakesOne)
{
    startChanged();
    QFile::remove(backup());
    window().mnuFileSaveCur_Click();
    EXPECT_FALSE(gDBchanged);
    ASSERT_TRUE(QFile::exists(backup()));
    EXPECT_EQ(members(backup()), 3);
}

TEST_F(CloseTest, DiscardRestoresTheBackupAndDisablesTheItems)
{
    startChanged();
    window().mnuFileDiscardCur_Click();
    EXPECT_FALSE(gDBchanged);
    EXPECT_EQ(members(db_), 2);
    EXPECT_FALSE(window().mnuFileSaveCur->isEnabled());
    EXPECT_FALSE(window().mnuFileDiscardCur->isEnabled());
}

// The database is held, by a window of this Keelbook or by a second
// Keelbook (another process), or the backup is gone: the Discard says it
// could not discard and who holds which file, and the changes and their
// flag stay.
TEST_F(CloseTest, ADiscardThatCannotDiscardSaysSoAndKeepsTheChanges)
{
    startChanged();
    {
        const jet::DatabasePtr own = jet::OpenDatabase(db_, false, true, SystemConnect());
        Boxes boxes;
        boxes.expect(QStringLiteral("A window of this Keelbook still holds the database ") + db_);
        window().mnuFileDiscardCur_Click();
        EXPECT_TRUE(boxes.seen.first().contains(QStringLiteral("nothing was saved or discarded")))
            << boxes.seen.first().toStdString();
        own->Close();
    }
    {
        kbtest::OtherProgramHolds other(db_);
        Boxes boxes;
        boxes.expect(QStringLiteral("Another program of Keelbook holds the database ") + db_
            + QStringLiteral(" open"));
        window().mnuFileDiscardCur_Click();
    }
    EXPECT_TRUE(gDBchanged);
    EXPECT_EQ(members(db_), 3);

    QFile::remove(backup());
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("The changes were not discarded"));
        window().mnuFileDiscardCur_Click();
    }
    EXPECT_TRUE(gDBchanged);
    EXPECT_TRUE(window().mnuFileDiscardCur->isEnabled());
    EXPECT_EQ(members(db_), 3);
}

// Two Keelbooks on one data folder: the second one's Save is refused while
// the first holds the database, and the refusal names the database, never
// its backup, which nobody holds.
TEST_F(CloseTest, ASaveRefusedForASecondKeelbookNamesTheDatabaseItHolds)
{
    startChanged();
    {
        kbtest::OtherProgramHolds other(db_);
        Boxes boxes;
        boxes.expect(QStringLiteral("Another program of Keelbook holds the database ") + db_
            + QStringLiteral(" open"));
        window().mnuFileSaveCur_Click();
        EXPECT_FALSE(boxes.seen.first().contains(backup())) << boxes.seen.first().toStdString();
    }
    EXPECT_TRUE(gDBchanged);
    EXPECT_EQ(members(backup()), 2);
    window().mnuFileSaveCur_Click();
    EXPECT_FALSE(gDBchanged);
    EXPECT_EQ(members(backup()), 3);
}

// A second Keelbook starting on the data folder while the first is writing
// the copy of a discard at Exit: the start's settling of leftovers leaves
// the half-written copy alone, and the discard ends as asked. The copy is
// paused by reading the backup through a pipe that the "second start" feeds
// only once it has settled the folder.
TEST_F(CloseTest, ADiscardBeingWrittenSurvivesASecondKeelbooksStart)
{
    startChanged();
    QFile saved(backup());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    ASSERT_TRUE(QFile::remove(backup()));
    const QByteArray pipe = QFile::encodeName(backup());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);

    bool fed = false;
    QStringList hiddenWhileWriting;
    std::thread second([&] {
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
            fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd < 0)
            return;
        // The copy is under way: the start settles the folder, even past its
        // own check of whether the database is in use.
        SettleLeftovers(dataFolder(), db_, backup());
        hiddenWhileWriting = QDir(dataFolder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        ::fcntl(fd, F_SETFL, 0);
        fed = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
    });
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("Save changes to current database "), vbNo);
        window().mnuFileClose_Click();
    }
    second.join();
    ASSERT_TRUE(fed);
    EXPECT_EQ(hiddenWhileWriting.size(), 1) << hiddenWhileWriting.join(u' ').toStdString();
    EXPECT_TRUE(window().Unloaded);
    EXPECT_FALSE(gDBchanged);
    EXPECT_EQ(members(db_), 2);
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
}

// Exit with a discard refused because a second Keelbook holds the database:
// the refusal says to try again, and the user may stay to do so (Yes) or
// end with the changes in the file (No).
TEST_F(CloseTest, ExitAfterARefusedDiscardOffersToStay)
{
    startChanged();
    const kbtest::OtherProgramHolds other(db_);
    for (const int answer : {vbYes, vbNo}) {
        SCOPED_TRACE(answer);
        Boxes boxes;
        boxes.expect(QStringLiteral("Save changes to current database "), vbNo)
            .expect(QStringLiteral("Another program of Keelbook holds the database ") + db_)
            .expect(QStringLiteral("Keelbook could not save or discard the changes."), answer);
        window().mnuFileClose_Click();
        EXPECT_EQ(window().Unloaded, answer == vbNo);
        EXPECT_TRUE(gDBchanged);
        EXPECT_EQ(members(db_), 3);
    }
}

TEST_F(CloseTest, FailedSaveIsToldAndKeepsTheChangedFlag)
{
    startChanged();
    const jet::DatabasePtr other = jet::OpenDatabase(backup(), false, true, SystemConnect());
    Boxes boxes;
    boxes.expect(QStringLiteral("File save "));
    window().mnuFileSaveCur_Click();
    other->Close();
    EXPECT_TRUE(gDBchanged);
    EXPECT_EQ(members(backup()), 2);
}
