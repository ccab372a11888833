// Clearing the current watch's assignments by level, with the warning and
// its backup, the queued officer changes, and the removal of grid rows.
#include "core/DBcommon.h"
#include "organization/JobGrid.h"
#include "organization/tests/OrgFixture.h"
#include "platform/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>
#include <memory>

namespace {

using namespace kb;

// Clears assignments through JobGrid and checks three things that must agree afterwards: the
// current watch's rows in MemberCom, the next watch's rows, and the officer changes queued in
// ODupload. The menu handlers first ask a question: Yes writes a backup and then clears, No clears
// without one, and Cancel stops. Which rows and queued changes go depends on the level, the kind
// of database and whether one squadron is shown, so those globals are set up first.
class JobClearTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        // 5 March 2009 appears in the backup names as 030509: month, day, two digits of the year.
        Clock::setFixed(QDateTime(QDate(2009, 3, 5), QTime(10, 0)));
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"));
        // Member 20 belongs to squadron 418, unlike the other two. This decides which rows go when
        // one squadron is shown.
        addMember(20, QStringLiteral("C100002"), QStringLiteral("Baker"), QStringLiteral("Bob"),
            {{QStringLiteral("Squadron"), QStringLiteral("418")}});
        addMember(30, QStringLiteral("C100003"), QStringLiteral("Carr"), QStringLiteral("Cid"));
        addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
        addJob(20, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), 418);
        // Squadron number 0 means that the row names no squadron itself, so the member's own
        // squadron has to decide.
        addJob(20, QStringLiteral("S"), QStringLiteral("202"), QStringLiteral("3"), 0);
        addJob(20, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("0"));
        addJob(30, QStringLiteral("N"), QStringLiteral("216"), QStringLiteral("3"));
        // The same office in the next watch. Clearing the current watch must not take it.
        addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, true);
        // One queued change for the current watch and, below, one for the next, told apart by
        // IsCurrent.
        exec(QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                            "VALUES ('10017', '2009', '00000000', 'C100001', '1', TRUE)"));
        exec(QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                            "VALUES ('10017', '2010', '00000000', 'C100001', '1', FALSE)"));
    }

    // Form_Activate is called by hand because the form is never shown. The fixture owns the grid,
    // so the returned reference stays valid until the next call of open or the end of the fixture.
    JobGrid& open()
    {
        form = std::make_unique<JobGrid>();
        form->Form_Activate();
        return *form;
    }

    int queued() { return rows(QStringLiteral("SELECT Cert FROM ODupload WHERE IsCurrent = TRUE")).size(); }
    QStringList nextWatch() { return rows(QStringLiteral("SELECT Mem_ID FROM MemberCom WHERE NewOD = TRUE")); }

    std::unique_ptr<JobGrid> form;
};

TEST_F(JobClearTest, TheWarningNamesTheLevelTheFormPendingAndTheBackupByKindOfDatabase)
{
    // Level 0 stands for all levels, 1 for squadron, 2 for district and 3 for national. The field
    // says holds a piece of the expected text, line breaks included, so that the spacing between
    // the paragraphs is checked as well.
    struct Case {
        QString kind;
        long squadron;
        bool directory;
        int level;
        QString says;
        QString backup;
    };
    const QString d = QStringLiteral("District");
    const QString s = QStringLiteral("Gullwing Sound");
    // Pending uploads are named for the squadron level in a squadron's database, with K-622, and
    // for all levels or the district level in a district's, with K-621. A squadron filter or the
    // district directory takes that sentence away.
    const Case cases[] = {
        {s, 0, false, 0, QStringLiteral("at national, district and squadron levels.\n\nDo you"), QStringLiteral("_alljobs_")},
        {s, 0, false, 1, QStringLiteral("squadron level.\nAnd any current offices pending upload via the K-622 Form"),
            QStringLiteral("_squadjobs_")},
        {s, 0, false, 2, QStringLiteral("at district level.\nDo you"), QStringLiteral("_distjobs_")},
        {s, 0, false, 3, QStringLiteral("at national level.\nDo you"), QStringLiteral("_natjobs_")},
        {d, 0, false, 0, QStringLiteral("levels.\n\nAnd any current offices pending upload via the K-621 Form"),
            QStringLiteral("_alljobs_")},
        {d, 0, true, 0, QStringLiteral("squadron levels.\n\nDo you"), QStringLiteral("_alljobs_")},
        {d, 418, false, 0, QStringLiteral("The grid contains the records of a selected squadron."),
            QStringLiteral("_alljobs_")},
        {d, 0, false, 1, QStringLiteral("squadron level.\n\nDo you"), QStringLiteral("_squadjobs_")},
        {d, 0, false, 2, QStringLiteral("district level.\n\nAnd any current offices pending upload via the K-621"),
            QStringLiteral("_distjobs_")},
        {QStringLiteral("MM Only"), 0, false, 3, QStringLiteral("at \nnational level.\n\nDo you"),
            QStringLiteral("_natjobs_")},
    };
    // One grid serves all the cases, because ClearLevel looks at these globals when it is called
    // and not when the form is built.
    JobGrid& grid = open();
    const QStringList before = jobs();
    for (const Case& c : cases) {
        gUnitName = c.kind;
        gSquadFilterNo = c.squadron;
        gDistrictDirectory = c.directory;
        // A new script for each case, so that the first box it has seen is the one this case
        // raised.
        kbtest::DialogScript script;
        script.cancel(QStringLiteral("Clear office assignments"));
        grid.ClearLevel(c.level);
        const DialogRequest& box = script.seen().front();
        const QString where = c.kind + QStringLiteral(" level %1").arg(c.level);
        EXPECT_TRUE(box.text.contains(c.says)) << where.toStdString() << "\n" << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("Do you want to save the backup file \n") + dataFolder()
            + QStringLiteral("GWS") + c.backup + QStringLiteral("030509.bak")))
            << where.toStdString();
        EXPECT_EQ(box.flags, vbYesNoCancel | vbQuestion);
        // Works in both directions: a form number must appear when the case expects pending
        // uploads and must be absent when it does not.
        EXPECT_EQ(box.text.contains(QStringLiteral("K-621")) || box.text.contains(QStringLiteral("K-622")),
            c.says.contains(QStringLiteral("pending")))
            << where.toStdString();
    }
    EXPECT_EQ(jobs(), before) << "Cancel changes nothing";
    EXPECT_EQ(queued(), 1);
}

TEST_F(JobClearTest, ClearSquadronOfASquadronDatabaseWritesTheBackupAndDropsTheQueuedChanges)
{
    JobGrid& grid = open();
    const QString backup = dataFolder() + QStringLiteral("GWS_squadjobs_030509.bak");
    kbtest::DialogScript script;
    // Yes leads to a second box, which confirms the saved file, so both are scripted in that
    // order.
    script.msgBox(QStringLiteral("Clear office assignments"), vbYes);
    script.msgBox(QStringLiteral("File ") + backup + QStringLiteral(" saved"));
    grid.mnuClearSquad_Click();
    EXPECT_TRUE(QFile::exists(backup));
    // The three squadron-level rows of the current watch are gone; the district and national ones
    // are left.
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("20|D|404|0|0"), QStringLiteral("30|N|216|3|0")}));
    EXPECT_EQ(nextWatch(), QStringList {QStringLiteral("10")}) << "the next watch stays";
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Cert FROM ODupload")).size(), 1) << "next-watch changes stay queued";
    EXPECT_TRUE(gDBchanged);

    // The same grid goes on to clear the district level, this time with No, which still clears but
    // writes no file.
    script.msgBox(QStringLiteral("Clear office assignments"), vbNo);
    grid.mnuClearDist_Click();
    EXPECT_EQ(jobs(), QStringList {QStringLiteral("30|N|216|3|0")});
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("GWS_distjobs_030509.bak"))) << "No: no backup";
}

// The reverse of the squadron's database: here the queue goes with the district level, so clearing
// the squadron level leaves the queued change in place.
TEST_F(JobClearTest, InADistrictClearDistrictDropsTheQueueAndClearSquadronKeepsIt)
{
    useDistrict();
    JobGrid& grid = open();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Clear office assignments"), vbNo);
    grid.mnuClearSquad_Click();
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("20|D|404|0|0"), QStringLiteral("30|N|216|3|0")}));
    script.msgBox(QStringLiteral("Clear office assignments"), vbNo);
    grid.mnuClearDist_Click();
    EXPECT_EQ(queued(), 0);
}

TEST_F(JobClearTest, ClearSquadronWithOneSquadronShownRemovesOnlyThatSquadronsSquadronLevel)
{
    useDistrict(412, QStringLiteral("GWS"));
    // Member 30 belongs to squadron 412 and this row carries no number, so it has to go. Member
    // 20's row without a number has to stay, because that member belongs to 418.
    addJob(30, QStringLiteral("S"), QStringLiteral("202"), QStringLiteral("0"), 0);
    JobGrid& grid = open();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("squadron level of the squadron shown"), vbNo);
    grid.mnuClearSquad_Click();
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("20|D|404|0|0"), QStringLiteral("20|S|101|7|418"),
                          QStringLiteral("20|S|202|3|0"), QStringLiteral("30|N|216|3|0")}))
        << "squadron 412's rows and those of its members without a number go; squadron 418's stay, and "
           "so do the district and national levels";
    EXPECT_EQ(queued(), 1);
}

TEST_F(JobClearTest, ClearAllWithOneSquadronShownRemovesTheRowsShownOnly)
{
    useDistrict(412, QStringLiteral("GWS"));
    JobGrid& grid = open();
    grid.mnuLevelO_Click(3);
    // The first entry, 0, is the heading row. The test stops here if the grid shows anything else,
    // because the rows shown are what the clear is expected to remove.
    ASSERT_EQ(grid.RowMemID, (std::vector<long> {0, 30, 10})) << "the national row of member 30 and squadron 412";
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("The grid contains the records of a selected squadron."), vbNo);
    grid.mnuAssignClear_Click();
    // Both rows shown are gone, the national one included. Member 20's three rows were not in the
    // grid and stay, whatever their level.
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("20|D|404|0|0"), QStringLiteral("20|S|101|7|418"),
                          QStringLiteral("20|S|202|3|0")}));
    EXPECT_EQ(nextWatch(), QStringList {QStringLiteral("10")});
    EXPECT_EQ(queued(), 1);
}

TEST_F(JobClearTest, AClearThatFailsPartWayLeavesEveryAssignment)
{
    // Without this table the step that drops the queued changes fails, and the assignments have to
    // be put back.
    exec(QStringLiteral("DROP TABLE ODupload"));
    JobGrid& grid = open();
    const QStringList before = jobs();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Clear office assignments"), vbNo);
    script.msgBox(QStringLiteral("JobGrid, clear assignments"));
    grid.mnuAssignClear_Click();
    EXPECT_EQ(jobs(), before);
    // The flag must not report a change when the clear was undone.
    EXPECT_FALSE(gDBchanged);
}

TEST_F(JobClearTest, ABackupThatCannotBeWrittenClearsNothing)
{
    JobGrid& grid = open();
    // The prefix points into a folder that does not exist, so the backup cannot be created. The
    // backup comes before the clearing, which is why a failed one can stop it without loss.
    grid.JobFilePrefix = dataFolder() + QStringLiteral("gone/GWS");
    const QStringList before = jobs();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Clear office assignments"), vbYes);
    script.msgBox(QStringLiteral("JobGrid MakeExportFile"));
    grid.mnuClearNat_Click();
    EXPECT_EQ(jobs(), before);
}

TEST_F(JobClearTest, RemovingTaggedRowsDeletesTheirCurrentWatchAssignmentsOnly)
{
    // The title holds a doubled single quote, stored as one, and double quotes, so either kind
    // would break a search that put the title into SQL as it stands.
    exec(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title, Com_Mask, Level_S, Level_D, Level_N, Protected) "
                        "VALUES ('209', 'Captain''s \"Blue\" Committee', '100100000', TRUE, FALSE, FALSE, FALSE)"));
    addJob(30, QStringLiteral("S"), QStringLiteral("209"), QStringLiteral("0"));
    // Member 30 is tagged and has rows at two levels. The grid shows the squadron level, so the
    // national row must survive.
    exec(QStringLiteral("UPDATE Members SET Tag = TRUE WHERE Mem_ID IN (10, 30)"));
    JobGrid& grid = open();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Delete the assignments for all tagged records."), vbYes);
    grid.cmdRemove_Click();
    // Of the tagged members' current rows, 10 in office 101 and 30 in committee 209 are gone;
    // member 20 was not tagged.
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("20|D|404|0|0"), QStringLiteral("20|S|101|7|418"),
                          QStringLiteral("20|S|202|3|0"), QStringLiteral("30|N|216|3|0")}))
        << "the shown level's tagged rows, a title with quotes included";
    EXPECT_EQ(nextWatch(), QStringList {QStringLiteral("10")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = TRUE")).isEmpty())
        << "the tags are cleared afterwards";

    // The question comes even though no tags are left, and No leaves the four remaining rows
    // alone.
    script.msgBox(QStringLiteral("Delete the assignments"), vbNo);
    grid.cmdRemove_Click();
    EXPECT_EQ(jobs().size(), 4);
}

} // namespace
