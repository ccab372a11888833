// The committee of a merit-mark-only database: the dialog's lists, the
// choice of officer, and what keeping or refusing the choice does.
#include "core/DBcommon.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMsubO.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using mmtest::MMTest;
using mmtest::UnitKind;

namespace {

// Positions in the reference database's lists.
constexpr int kEducational = 2; // department 12
constexpr int kStanding = 7; // department 17
constexpr int kBoatOperator = 1; // committee 12002, code "551"
constexpr int kPublications = 2; // committee 12003, code "550"

} // namespace

// Gives the tests two committees, "551" and "550", with a head (position "0") and one further
// member in each. The head of "550" starts as the submitting officer, so a switch to "551" shows
// up in officer, organization and number alike.
class CommitteeTest : public MMTest {
protected:
    void SetUp() override
    {
        MMTest::SetUp();
        // Must come before the members are added: makeUnit replaces the database file and resets
        // the globals, so rows and officer set earlier would be lost.
        makeUnit(UnitKind::MMOnly);
        chair = addMember({{"Last", "Chair"}, {"First", "Carl"}, {"Grade", "AP"}});
        boatMember = addMember({{"Last", "Boater"}});
        pubHead = addMember({{"Last", "Editor"}, {"First", "Eda"}});
        pubMember = addMember({{"Last", "Writer"}});
        // The test of the dialog's lists expects this member, whose certificate starts with "F",
        // to be left out of the officer combo.
        addMember({{"Last", "Foreign"}, {"Cert", "F123456"}});
        assign(chair, "551", "0");
        assign(boatMember, "551", "2");
        assign(pubHead, "550", "0");
        assign(pubMember, "550", "3");
        // The globals and the HomeSquad row are given the same officer, so that a test can check
        // memory and database separately for a change.
        gMMOfficerID = pubHead;
        gMMOfficerName = QStringLiteral("Eda Editor");
        gMMOrg = QStringLiteral("Educational Publications");
        gMMOrgNum = QStringLiteral("12003");
        gMMCommittee = QStringLiteral("550");
        exec(QStringLiteral("UPDATE HomeSquad SET MM_Officer = %1, MM_Org = 'Educational Publications', "
                            "MM_OrgNum = '12003'")
                 .arg(pubHead));
    }
    void assign(long id, const char* committee, const char* position)
    {
        exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee, Position, SDN) VALUES (%1, '%2', '%3', 'N')")
                 .arg(id)
                 .arg(QLatin1String(committee), QLatin1String(position)));
    }
    long chair = 0, boatMember = 0, pubHead = 0, pubMember = 0;
};

TEST_F(CommitteeTest, TheDialogListsTheDepartmentsCommitteesAndProposesTheHead)
{
    // The worksheet's connection may have been closed under it (a switch of
    // database, the main window's activation): the dialog reads on its own.
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    CloseDBObjects();
    MMsubO dialog;
    ASSERT_TRUE(dialog.Loaded);
    EXPECT_EQ(dialog.Combo2->currentIndex(), kEducational);
    // Entry 0 is the vice commander's category, so the committees start at 1, as kBoatOperator and
    // kPublications count them.
    ASSERT_EQ(dialog.Combo3->count(), 4);
    EXPECT_EQ(dialog.Combo3->itemText(0), QStringLiteral("Educational Department Vice Commander"));
    EXPECT_EQ(dialog.Combo3->currentIndex(), kPublications);
    EXPECT_EQ(dialog.Combo1->currentText(), QStringLiteral("Editor, Eda"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("1 Members found"));
    // The first name "Ann" is the default of addMember; findText gives -1 for a text that is not
    // in the list.
    EXPECT_EQ(dialog.Combo1->findText(QStringLiteral("Foreign, Ann")), -1);
    // At least 1, because index 0 is the entry that stands for no officer, as the check on the
    // standing committees below shows.
    EXPECT_GE(dialog.Combo1->findText(QStringLiteral("Chair, Carl AP")), 1);
    // Changing the committee acts at once: the head is proposed anew and gMMCommittee changes
    // before OK is clicked. That is why a refused choice has something to put back.
    dialog.Combo3->setCurrentIndex(kBoatOperator);
    EXPECT_EQ(dialog.Combo1->currentText(), QStringLiteral("Chair, Carl AP"));
    EXPECT_EQ(gMMCommittee, QStringLiteral("551"));
    dialog.show();
    // Pending events are handled first, so that the picture and the layout check see the window as
    // laid out.
    QApplication::processEvents();
    kbtest::grabShot(dialog, QStringLiteral("mmsubo"));
    EXPECT_THAT(kbtest::layoutFaults(dialog), IsEmpty());

    // A department of standing committees names none as head: OK refuses.
    dialog.Combo2->setCurrentIndex(kStanding);
    EXPECT_EQ(dialog.Combo1->currentIndex(), 0);
    kbtest::DialogScript script;
    // The answer has to be in the script before the click, since the message box opens inside
    // cmdOK's click.
    script.msgBox(QStringLiteral("No submitting officer selected."));
    dialog.cmdOK->click();
    EXPECT_FALSE(gMMOrgChosen);
}

TEST_F(CommitteeTest, AnotherCommitteeReplacesTheWorksheet)
{
    // One row belongs to a member of the old committee and one to the future officer. The
    // replacement is expected to remove both, which the count of one further down proves together
    // with the new row for boatMember.
    addMM(pubMember, {{"MM_Prec", "S"}});
    addMM(chair, {{"MM_Prec", "N"}});
    exec(QStringLiteral("UPDATE Members SET Tag = TRUE WHERE Mem_ID = %1").arg(pubMember));
    openGrid();
    kbtest::DialogScript script;
    script
        .modal(QStringLiteral("MMsubO"),
            [](QWidget* form) {
                // The cast relies on the name "MMsubO" given to this step of the script. The
                // function works the dialog while mnuOptions_Click is still waiting for it.
                auto* dialog = static_cast<MMsubO*>(form);
                dialog->Combo3->setCurrentIndex(kBoatOperator);
                dialog->cmdOK->click();
            })
        .msgBox(QStringLiteral("Boat Operator Certification Committee will replace Educational Publications\n"
                               "Click yes to proceed."),
            vbYes);
    // Returns only after the dialog and the question have been answered, so the checks below see
    // the finished switch.
    grid->mnuOptions_Click();
    EXPECT_EQ(gMMOfficerID, chair);
    EXPECT_EQ(gMMOrgNum, QStringLiteral("12002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_Officer FROM HomeSquad")).toInt(), chair);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_OrgNum FROM HomeSquad")).toString(), QStringLiteral("12002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM MeritMarks")).toInt(), 1);
    // The new committee's member gets a fresh row with "E", not a status taken over from the old
    // worksheet.
    EXPECT_EQ(mm(boatMember, QStringLiteral("MM_Prec")).toString(), QStringLiteral("E"));
    // Counts the tags only; it does not show which member carries the one that is left.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Members WHERE Tag = TRUE")).toInt(), 1);
    EXPECT_EQ(grid->Label2->text(), QStringLiteral("Boat Operator Certification Committee: Carl Chair"));
    EXPECT_EQ(grid->Grid->Rows(), 3);
}

TEST_F(CommitteeTest, RefusingTheReplacementKeepsEverything)
{
    addMM(pubMember, {{"MM_Prec", "S"}});
    addMM(chair, {{"MM_Prec", "N"}});
    openGrid();
    kbtest::DialogScript script;
    script
        .modal(QStringLiteral("MMsubO"),
            [](QWidget* form) {
                auto* dialog = static_cast<MMsubO*>(form);
                dialog->Combo3->setCurrentIndex(kBoatOperator);
                dialog->cmdOK->click();
            })
        .msgBox(QStringLiteral("will replace"), vbNo);
    grid->mnuOptions_Click();
    EXPECT_EQ(gMMOfficerID, pubHead);
    EXPECT_EQ(gMMOrg, QStringLiteral("Educational Publications"));
    // The dialog had already set "551" when the committee changed, so this proves that the old
    // value was put back, not merely left alone.
    EXPECT_EQ(gMMCommittee, QStringLiteral("550"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_Officer FROM HomeSquad")).toInt(), pubHead);
    // The officer chosen in the dialog keeps his row: the choice was not kept.
    EXPECT_EQ(mm(chair, QStringLiteral("MM_Prec")).toString(), QStringLiteral("N"));
    EXPECT_EQ(mm(pubMember, QStringLiteral("MM_Prec")).toString(), QStringLiteral("S"));
}

TEST_F(CommitteeTest, AViceCommandersCategoryIsConfirmedFirst)
{
    openGrid();
    kbtest::DialogScript script;
    script
        .modal(QStringLiteral("MMsubO"),
            [](QWidget* form) {
                auto* dialog = static_cast<MMsubO*>(form);
                dialog->Combo3->setCurrentIndex(0);
                // Chosen by name, because this test does not rely on the category proposing an
                // officer of its own.
                dialog->Combo1->setCurrentIndex(dialog->Combo1->findText(QStringLiteral("Chair, Carl AP")));
                dialog->cmdOK->click();
                // Checked while the dialog is still open: the "No" leaves the organization empty
                // and nothing chosen. The old organization is back only after Cancel, as the
                // checks after the menu call show.
                EXPECT_TRUE(gMMOrg.isEmpty());
                EXPECT_FALSE(gMMOrgChosen);
                dialog->cmdCancel->click();
                EXPECT_EQ(gFormResult, QStringLiteral("Cancel"));
            })
        .msgBox(QStringLiteral("This committee category is reserved for Vice Commanders"), vbNo);
    grid->mnuOptions_Click();
    // Index 1 is the message box; the dialog that raised it comes first in the list.
    EXPECT_EQ(script.seen().at(1).title, QStringLiteral("Submitting Committee"));
    EXPECT_EQ(gMMOrg, QStringLiteral("Educational Publications"));
    EXPECT_EQ(gMMOfficerID, pubHead);
}
