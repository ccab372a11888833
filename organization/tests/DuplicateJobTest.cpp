// The duplicate office dialog of the roster import: the chosen holder goes
// into the office's row, and for the updater the choice is queued for
// headquarters by the kind of database and level of the office.
#include "core/DBcommon.h"
#include "organization/DuplicateJob.h"
#include "organization/tests/OrgFixture.h"
#include "platform/Clock.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OfficerUpload.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <sqlite3.h>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// Plays the roster import's part for the DuplicateJob dialog, which gets its input from globals:
// gRS2 standing on the disputed row, and the gDup values describing both holders. cmdH1_Click
// keeps the previous holder and cmdH2_Click takes the one from headquarters. Either choice updates
// MemberCom and, for the updater, may add a row to ODupload. The tests close the database objects
// through queue before they read the tables, so each new dialog needs a new handOver.
class DuplicateJobTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        // The queued row carries the year 2025, so the date has to be fixed for the expected text
        // to hold.
        Clock::setFixed(QDateTime(QDate(2025, 2, 1), QTime(10, 0)));
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"));
        addMember(20, QStringLiteral("C100002"), QStringLiteral("Baker"), QStringLiteral("Bob"));
        // Member 20 already holds another office. The tests filter on committee 101 so that this
        // row does not appear in their results.
        addJob(20, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("3"));
        addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
        // A global that outlives a test, so it is reset before each one.
        gODChanged = false;
    }

    // The import's hand-over: gRS2 on the database holder's row.
    void handOver(const QString& office)
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS2 = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = FALSE ORDER BY Mem_ID"));
        // The dialog changes the row the recordset stands on. If it stood on member 20's row, the
        // wrong office would be rewritten.
        gRS2->FindFirst(QStringLiteral("Mem_ID = 10"));
        gDupOffice = office;
        gDupOldName = QStringLiteral("Ann Able");
        gDupOldID = 10;
        gDupOldCert = QStringLiteral("C100001");
        gDupNewName = QStringLiteral("Bob Baker");
        gDupNewID = 20;
        gDupNewCert = QStringLiteral("C100002");
        gDupNatCode = QStringLiteral("10017");
    }

    // Closes the shared database and recordset first, so that what is read is what reached the
    // file. Year and Date are in brackets because they are also function names in Jet SQL.
    QStringList queue()
    {
        CloseDBObjects();
        return rows(QStringLiteral("SELECT NatCode, [Year], [Date], Cert, Action, IsCurrent FROM ODupload"));
    }
};

TEST_F(DuplicateJobTest, TakingHeadquartersHolderMovesTheOfficeAndQueuesTheChange)
{
    gUpdater = true;
    handOver(QStringLiteral("Gullwing Sound: 1 Commander\n"));
    DuplicateJob dialog;
    EXPECT_EQ(dialog.Label1->text(),
        QStringLiteral("Bob Baker\nis also on file at HQ for the office\nGullwing Sound: 1 Commander\n\n"
                       "The previous office holder is\nAnn Able\n\nClick office holder to retain"));
    EXPECT_EQ(dialog.cmdH1->text(), QStringLiteral("Ann Able"));
    EXPECT_EQ(dialog.cmdH2->text(), QStringLiteral("Bob Baker"));
    dialog.show();
    QApplication::processEvents();
    kbtest::grabShot(dialog, QStringLiteral("DuplicateJob"));
    EXPECT_THAT(kbtest::layoutFaults(dialog), IsEmpty());
    dialog.cmdH2_Click();
    EXPECT_FALSE(dialog.isVisible());
    // The row holds the unit's code, the year, a date of zeros, the certificate of the chosen
    // holder, action 1 and the mark for the current watch.
    EXPECT_EQ(queue(), QStringList {QStringLiteral("10017|2025|00000000|C100002|1|1")});
    // The office keeps its row; the member in it changes from 10 to 20 and HQ_OD is set.
    EXPECT_EQ(rows(QStringLiteral("SELECT Mem_ID, HQ_OD FROM MemberCom WHERE Committee = '101'")),
        QStringList {QStringLiteral("20|1")});
    EXPECT_TRUE(gODChanged);
    EXPECT_TRUE(gDBchanged);
}

TEST_F(DuplicateJobTest, KeepingThePreviousHolderMarksTheOfficeOnFile)
{
    handOver(QStringLiteral("Gullwing Sound: 1 Commander\n"));
    DuplicateJob dialog;
    dialog.cmdH1_Click();
    EXPECT_TRUE(queue().isEmpty()) << "not the updater: nothing queued";
    // The same member stays in the office, yet HQ_OD is set here too, because the choice settles
    // what headquarters has on file.
    EXPECT_EQ(rows(QStringLiteral("SELECT Mem_ID, HQ_OD FROM MemberCom WHERE Committee = '101'")),
        QStringList {QStringLiteral("10|1")});
    EXPECT_FALSE(gODChanged);
}

TEST_F(DuplicateJobTest, TheChangeIsQueuedByKindOfDatabaseAndLevel)
{
    struct Case {
        QString kind;
        QString office;
        bool queued;
    };
    // In a squadron's database both offices are queued. A district's database queues the district
    // office but not the national one, and the "MM Only" kind does not queue the national office.
    const Case cases[] = {
        {QStringLiteral("Gullwing Sound"), QStringLiteral("National: 1 Commander\n"), true},
        {QStringLiteral("Gullwing Sound"), QStringLiteral("District: 1 Commander\n"), true},
        {QStringLiteral("District"), QStringLiteral("District: 1 Commander\n"), true},
        {QStringLiteral("District"), QStringLiteral("National: 1 Commander\n"), false},
        {QStringLiteral("MM Only"), QStringLiteral("National: 1 Commander\n"), false},
    };
    gUpdater = true;
    for (const Case& c : cases) {
        // Emptied for each case, so the count that follows is that case's own row or none.
        exec(QStringLiteral("DELETE * FROM ODupload"));
        gUnitName = c.kind;
        handOver(c.office);
        DuplicateJob dialog;
        // Keeping the previous holder is queued as well when the user is the updater, so the table
        // can be tested with this button alone.
        dialog.cmdH1_Click();
        EXPECT_EQ(queue().size(), c.queued ? 1 : 0) << c.kind.toStdString() << " " << c.office.toStdString();
    }
}

TEST_F(DuplicateJobTest, AFailureWritesNeitherTheOfficeNorTheQueueAndIsShown)
{
    gUpdater = true;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
    // The trigger refuses the queue row. ABORT undoes just that statement, so the change to the
    // office is taken back only when both writes share a transaction that is rolled back.
    ASSERT_EQ(sqlite3_exec(raw,
                  "CREATE TRIGGER refuse BEFORE INSERT ON ODupload BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    handOver(QStringLiteral("Gullwing Sound: 1 Commander\n"));
    DuplicateJob dialog;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Duplicate job, UpdateMembercom"));
    dialog.cmdH2_Click();
    EXPECT_TRUE(queue().isEmpty());
    // Member 10 still holds the office and HQ_OD is still 0, so no half of the change remains.
    EXPECT_EQ(rows(QStringLiteral("SELECT Mem_ID, HQ_OD FROM MemberCom WHERE Committee = '101'")),
        QStringList {QStringLiteral("10|0")});
    EXPECT_FALSE(gODChanged);
}

} // namespace
