// The worksheet's list commands: add, remove, tag, save and review.
#include "core/DBcommon.h"
#include "meritmarks/MMGrid.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/ui/MsgBox.h"
#include "platform/Clock.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace kb;
using mmtest::MMTest;
using mmtest::UnitKind;

// Runs the worksheet's list commands against a small unit database and checks which MeritMarks
// rows and member tags are left. Each test adds its members and rows first, opens the grid, then
// clicks a button or calls a menu handler. Where a command asks something, a DialogScript must
// already hold the expected boxes and their answers in the order in which they appear. Row counts
// come from the database and not from the grid, so the two can be checked against each other.
class MMGridListTest : public MMTest {
protected:
    // Counts stored rows, while the grid's Rows() also counts its two header rows: three listed
    // members give 5.
    int listed() { return scalar(QStringLiteral("SELECT Count(*) FROM MeritMarks")).toInt(); }
    bool tagged(long id) { return scalar(QStringLiteral("SELECT Tag FROM Members WHERE Mem_ID = %1").arg(id)).toBool(); }
};

// The student (ST10) and the commander are left out, so three of the five members are added, each
// starting at E.
TEST_F(MMGridListTest, AddAllAddsEveryEligibleMemberOnce)
{
    addCommander();
    const long home = addMember({{"Last", "Home"}});
    const long away = addMember({{"Last", "Away"}, {"Squadron", "418"}});
    const long lost = addMember({{"Last", "Lost"}, {"Squadron", "9999"}});
    addMember({{"Last", "Student"}, {"MemTypeStat", "ST10"}});
    openGrid();
    grid->cmdAddall->click();
    EXPECT_EQ(listed(), 3);
    EXPECT_EQ(mm(home, QStringLiteral("MM_Squadron")).toString(), QStringLiteral("Gullwing Sound"));
    // The row stores a squadron name, not a number: 418 gives Tern Harbor, while 9999 has no name
    // to give and becomes Unattached.
    EXPECT_EQ(mm(away, QStringLiteral("MM_Squadron")).toString(), QStringLiteral("Tern Harbor"));
    EXPECT_EQ(mm(lost, QStringLiteral("MM_Squadron")).toString(), QStringLiteral("Unattached"));
    EXPECT_EQ(mm(home, QStringLiteral("MM_Prec")).toString(), QStringLiteral("E"));
    EXPECT_EQ(grid->Grid->TextMatrix(rowOf(home), MMGrid::colStatus), QStringLiteral("No Data"));
    EXPECT_TRUE(gMMChanged);
    // The status is changed behind the grid's back, so a second click that added the row anew
    // would put it back to E.
    exec(QStringLiteral("UPDATE MeritMarks SET MM_Prec = 'S' WHERE Mem_ID = %1").arg(home));
    grid->cmdAddall->click();
    EXPECT_EQ(listed(), 3);
    EXPECT_EQ(mm(home, QStringLiteral("MM_Prec")).toString(), QStringLiteral("S"));
    EXPECT_EQ(grid->Grid->Rows(), 5);
}

// Of the four members just one is added: the first is listed already, the third has no tag and the
// fourth is a student. The listed row must keep its status and its memo.
TEST_F(MMGridListTest, AddTagAddsTaggedEligibleMembersAndKeepsExistingRows)
{
    addCommander();
    const long listedTagged = addMember({{"Last", "Listed"}, {"Tag", true}});
    addMM(listedTagged, {{"MM_Prec", "A"}, {"MM_Memo", "kept"}});
    const long newTagged = addMember({{"Last", "New"}, {"Tag", true}});
    addMember({{"Last", "Untagged"}});
    addMember({{"Last", "Ineligible"}, {"Tag", true}, {"MemTypeStat", "ST10"}});
    openGrid();
    grid->cmdAddTagged->click();
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(mm(newTagged, QStringLiteral("MM_Prec")).toString(), QStringLiteral("E"));
    EXPECT_EQ(mm(listedTagged, QStringLiteral("MM_Prec")).toString(), QStringLiteral("A"));
    EXPECT_EQ(mm(listedTagged, QStringLiteral("MM_Memo")).toString().trimmed(), QStringLiteral("kept"));
}

TEST_F(MMGridListTest, AddOneMemberOrFindTheOneAlreadyListed)
{
    addCommander();
    const long amy = addMember({{"Last", "Amy"}});
    const long bo = addMember({{"Last", "Bo"}});
    addMM(bo, {{"MM_Prec", "N"}});
    openGrid();
    // The list shows last and first name. Ann is the first name the fixture gives when a test sets
    // none.
    grid->cmbName->setCurrentIndex(grid->cmbName->findText(QStringLiteral("Amy, Ann")));
    grid->cmdAdd->click();
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(grid->Grid->Row(), rowOf(amy));
    // Adding Amy raised the flag; it is lowered so that the check below speaks for the second
    // click alone.
    gMMChanged = false;
    grid->cmbName->setCurrentIndex(grid->cmbName->findText(QStringLiteral("Bo, Ann")));
    grid->cmdAdd->click();
    EXPECT_EQ(listed(), 2);
    EXPECT_FALSE(gMMChanged);
    // For a member already listed, the button moves the current row to that member and sets
    // gMemID, and adds nothing.
    EXPECT_EQ(grid->Grid->Row(), rowOf(bo));
    EXPECT_EQ(gMemID, bo);
}

TEST_F(MMGridListTest, RemoveOneRemoveAllAndRemoveByStatus)
{
    addCommander();
    const long a = addMember({{"Last", "A"}});
    const long b = addMember({{"Last", "B"}});
    const long c = addMember({{"Last", "C"}});
    addMM(a, {{"MM_Prec", "X"}});
    addMM(b, {{"MM_Prec", "X"}});
    addMM(c, {{"MM_Prec", "N"}});
    openGrid();
    kbtest::DialogScript script;
    // The answers are used in this order: No and Yes for the single record, Cancel and OK for the
    // rejected ones, Yes for the whole list. Of the two rejected rows, one is gone by the time the
    // bulk command runs, hence the 1 in its text.
    script.msgBox(QStringLiteral("Remove selected record?"), vbNo)
        .msgBox(QStringLiteral("Remove selected record?"), vbYes)
        .msgBox(QStringLiteral("You are about to remove 1 rejected records from the grid.\n"), vbCancel)
        .msgBox(QStringLiteral("You are about to remove 1 rejected records from the grid.\n"), vbOK)
        .msgBox(QStringLiteral("This will remove all records from the grid, proceed?"), vbYes);
    grid->Grid->setRow(rowOf(a));
    grid->cmdRemove->click();
    EXPECT_EQ(listed(), 3);
    // The refusal left the same row selected, so the second click asks about the same member.
    grid->cmdRemove->click();
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(rowOf(a), -1);
    grid->mnuStatusRemRej_Click();
    EXPECT_EQ(listed(), 2);
    grid->mnuStatusRemRej_Click();
    EXPECT_EQ(listed(), 1);
    // The title is compared exactly, with its trailing space.
    EXPECT_EQ(script.seen().at(2).title, QStringLiteral("Remove Records "));
    // No rejected row left: no question at all.
    grid->mnuStatusRemRej_Click();
    grid->cmdRemoveAll->click();
    EXPECT_EQ(listed(), 0);
    // The two header rows remain when the list is empty.
    EXPECT_EQ(grid->Grid->Rows(), 2);
    EXPECT_FALSE(grid->cmdRemoveAll->isEnabled());
    // Nothing pending means that each scripted box did appear.
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(MMGridListTest, RemoveAllInAMeritMarkOnlyDatabaseDropsTheCommittee)
{
    // Replaces the unit database made earlier, so it has to come before members are added.
    makeUnit(UnitKind::MMOnly);
    const long officer = addMember({{"Last", "Chair"}});
    gMMOfficerID = officer;
    gMMOrg = QStringLiteral("Rules Committee");
    gMMOrgNum = QStringLiteral("17003");
    addMM(addMember({{"Last", "Member"}}));
    openGrid();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("This will remove all records"), vbYes);
    grid->cmdRemoveAll_Click();
    // Emptying the list also resets the officer and the committee, both in the globals and in
    // HomeSquad; a reset of the globals alone would leave the old committee in the database.
    EXPECT_EQ(gMMOfficerID, 0);
    EXPECT_EQ(gMMOrg, QStringLiteral("No Committee Selected"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_Org FROM HomeSquad")).toString(), QStringLiteral("No Committee Selected"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_OrgNum FROM HomeSquad")).toString(), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_Officer FROM HomeSquad")).toInt(), 0);
    EXPECT_TRUE(grid->Label2->text().isEmpty());
}

TEST_F(MMGridListTest, TagCommandsWorkThroughTheList)
{
    addCommander();
    const long orig = addMember({{"Last", "Orig"}});
    const long acc = addMember({{"Last", "Acc"}, {"Tag", true}});
    const long off = addMember({{"Last", "Off"}, {"Tag", true}});
    addMM(orig, {{"MM_Prec", "S"}});
    addMM(acc, {{"MM_Prec", "A"}});
    openGrid();
    // Entry 3 limits the commands to rows with status S, so the tag goes to one of the two listed
    // members.
    grid->cmbCount->setCurrentIndex(3); // Original
    EXPECT_EQ(grid->lblCount->text(), QStringLiteral("1"));
    grid->cmdTagStatus->click();
    EXPECT_TRUE(tagged(orig));
    grid->cmdClearMM->click();
    EXPECT_FALSE(tagged(orig));
    EXPECT_FALSE(tagged(acc));
    // This member is tagged but not listed. Clearing the list's tags passes it by; the command
    // that clears all tags, further down, reaches it.
    EXPECT_TRUE(tagged(off));
    // Entry 0 covers every status, so both listed members are tagged now.
    grid->cmbCount->setCurrentIndex(0);
    grid->cmdTagStatus->click();
    EXPECT_TRUE(tagged(orig) && tagged(acc));
    grid->cmdClearAll->click();
    EXPECT_FALSE(tagged(orig) || tagged(acc) || tagged(off));
    EXPECT_EQ(grid->Grid->TextMatrix(rowOf(orig), MMGrid::colTag), QString());
}

TEST_F(MMGridListTest, SavingTheListWritesAWholeFileOrTellsWhyNot)
{
    // The default file names carry the date as month, day and year, so 15 March 2025 gives 031525.
    Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
    addCommander();
    const long a = addMember({{"Last", "Able"}});
    addMM(a, {{"MM_Prec", "S"}});
    openGrid();
    const QString chosen = dataFolder() + QStringLiteral("MMGWS_T_031525.dat");
    {
        // An older file stands under the chosen name, to show that a save with nothing to write
        // does not empty it.
        QFile old(chosen);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier file");
    }
    kbtest::DialogScript script;
    // Three saves are scripted: one of tagged members that finds none, one that succeeds and one
    // cancelled at the file dialog. In the second, the three degree signs given as the extension
    // come out as dat.
    script.file(QStringLiteral("Name must begin 'MMxxx_'"), {chosen})
        .msgBox(QStringLiteral("No tagged member is on the merit mark list.\nNo file was saved."))
        .file(QStringLiteral("Name must begin"), {dataFolder() + QStringLiteral("MMGWS_031525.\u00B0\u00B0\u00B0")})
        .msgBox(QStringLiteral("File saved as ") + dataFolder() + QStringLiteral("MMGWS_031525.dat"))
        .cancel(QStringLiteral("Name must begin"));
    grid->mnuSaveTag_Click();
    EXPECT_EQ(script.seen().at(0).defaultText, QStringLiteral("MMGWS_T_031525.dat"));
    EXPECT_EQ(script.seen().at(0).initDir, gDataFolder);
    QFile old(chosen);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an earlier file"));
    grid->mnuSave_Click();
    // One listed member makes a file of exactly 529 bytes, so a change in the file's layout shows
    // up here.
    EXPECT_EQ(QFileInfo(dataFolder() + QStringLiteral("MMGWS_031525.dat")).size(), 529);
    EXPECT_GE(rowOf(a), 0);
    grid->mnuSave_Click();
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(MMGridListTest, ReviewAndSubmitNeedsQualifyingRowsAndMayBackUpFirst)
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
    addCommander();
    const long a = addMember({{"Last", "Able"}});
    addMM(a, {{"MM_Prec", "N"}});
    openGrid();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No qualifying records"));
    grid->cmdPrint->click();
    // N does not qualify for submission and S does. The change is made in the database directly,
    // so the grid has to be refilled to see it.
    exec(QStringLiteral("UPDATE MeritMarks SET MM_Prec = 'S'"));
    grid->FillGrid();
    grid->ChkBackup->setChecked(true);
    // With the backup box ticked the save dialog comes first. Cancelling it skips the backup but
    // not the review, which still opens.
    script.cancel(QStringLiteral("Name must begin")).modal(QStringLiteral("MMSubmit"), [](QWidget*) {});
    grid->cmdPrint->click();
    EXPECT_EQ(script.seen().at(1).defaultText, QStringLiteral("MMGWS_031525.dat"));
    EXPECT_EQ(grid->Grid->Rows(), 3);
    gDistrictDirectory = true;
    // The row still qualifies, so it is the directory flag alone that stops the command now.
    script.msgBox(QStringLiteral("You cannot submit recommendations to the Area Monitor from a directory database."));
    grid->cmdPrint->click();
    EXPECT_EQ(script.pending(), 0u);
}
