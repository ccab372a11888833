/*
 * Checks the roster grid's commands that act on whole records: deleting one or all tagged members,
 * marking and renaming affiliates, tagging by affiliation and copying ranks. A test adds its
 * members, opens the form, queues the answers in a DialogScript and only then calls the command,
 * because the message box or picker comes up inside that call. The outcome is read from the
 * database through column and rowsOf, and from the form's cells and labels. Where a command is
 * cancelled or fails, the tests check that the data stayed as it was.
 */
#include "members/RosterGrid.h"
#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "members/AffilList.h"
#include "members/MemberFlags.h"
#include "members/tests/MembersFixture.h"
#include "core/MeritMarkGlobals.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using memberstest::MembersTest;

namespace {

// Adds the rows that hang on a member and a merit-mark officer, who is kept both in HomeSquad and
// in globals, so that a delete can be checked in both places.
class RosterCommandsTest : public MembersTest {
protected:
    void TearDown() override
    {
        // The shared reset does not cover these four, so without these lines an officer set by one
        // test would still be there in the next.
        gVeryOldDB = false;
        gMMOfficerID = 0;
        gMMOfficerCert.clear();
        gMMOrg.clear();
        MembersTest::TearDown();
    }
    // The rows of a table that belong to a member.
    long rowsOf(const QString& table, long memId)
    {
        // Walks the recordset to count, as a DAO RecordCount is exact only after the last record
        // has been visited.
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
        const jet::RecordsetPtr rs
            = db->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE Mem_ID = %2").arg(table).arg(memId));
        long count = 0;
        for (; !rs->EOF_(); rs->MoveNext())
            ++count;
        db->Close();
        return count;
    }
    // A merit-mark row, an office and the user-field row for each member.
    void addDependents(std::initializer_list<long> ids)
    {
        // The loop itself inserts only the MeritMarks and MemberCom rows.
        for (long id : ids) {
            exec(QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Squadron) VALUES (%1, 'Gullwing Sound')").arg(id));
            exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee) VALUES (%1, '101')").arg(id));
        }
    }
    // HomeSquad is emptied first, so it holds exactly one row. The certificate goes only into the
    // global, which lets a test choose how it is padded.
    void makeOfficer(long id, const QString& cert)
    {
        exec(QStringLiteral("DELETE FROM HomeSquad"));
        exec(QStringLiteral("INSERT INTO HomeSquad (Home_No, MM_Officer, MM_Org) VALUES (412, %1, 'Gullwing')")
                 .arg(id));
        gMMOfficerID = id;
        gMMOfficerCert = cert;
        gMMOrg = QStringLiteral("Gullwing");
    }
};

// Avery and Baker name each other as spouse through SpoCert, and Baker is the officer, so deleting
// Baker touches every kind of link. Crane has no tie to either and serves for the second delete.
TEST_F(RosterCommandsTest, DeleteRemovesTheMemberWithItsRowsAndTheLinksToIt)
{
    const long ann = addMember({{"Last", "Avery"}, {"Cert", "A12"}, {"SpoCert", "A13"}, {"Partner", true}});
    const long bob = addMember({{"Last", "Baker"}, {"Cert", "A13"}, {"SpoCert", "A12"}});
    const long cal = addMember({{"Last", "Crane"}, {"Cert", "A14"}});
    addDependents({ann, bob, cal});
    // The officer's certificate as kept: shorter than the seven it is padded to.
    makeOfficer(bob, QStringLiteral("A13    "));
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    goTo(form->Grid, rowOf(form->Grid, bob), RosterGrid::colName);
    // The cancelled delete comes first and must leave both the record and the grid alone: four
    // rows are the header and three members.
    script.msgBox(QStringLiteral("Are you sure you wish to delete this member?"), vbCancel);
    form->cmdDelete_Click();
    EXPECT_FALSE(column(bob, "Cert").isNull());
    EXPECT_EQ(form->Grid->Rows(), 4);

    script.msgBox(QStringLiteral("Are you sure you wish to delete this member?"), vbOK);
    form->cmdDelete_Click();
    // A null Mem_ID means that the row itself is gone, not that a column is empty.
    EXPECT_TRUE(column(bob, "Mem_ID").isNull());
    for (const char* table : {"MeritMarks", "UserFields", "MemberCom"})
        EXPECT_EQ(rowsOf(QString::fromLatin1(table), bob), 0) << table;
    // Avery's merit mark is still there, so the dependent rows were removed by member and not
    // wholesale.
    EXPECT_EQ(rowsOf(QStringLiteral("MeritMarks"), ann), 1);
    // Avery's SpoCert was A13, Baker's certificate. With Baker gone the link is emptied and the
    // Partner flag falls with it.
    EXPECT_TRUE(column(ann, "SpoCert").isNull());
    EXPECT_FALSE(column(ann, "Partner").toBool());
    EXPECT_EQ(gMMOfficerID, 0);
    {
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
        const jet::RecordsetPtr home = db->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        // The officer is cleared to 0 and the organisation to a single space, not to an empty
        // string.
        EXPECT_EQ(home->Fields(QStringLiteral("MM_Officer")).Value().toLongLong(), 0);
        EXPECT_EQ(home->Fields(QStringLiteral("MM_Org")).Value().toString(), QStringLiteral(" "));
        db->Close();
    }
    // Three rows: the row goes in place, the spouse's certificate cell empties.
    EXPECT_EQ(form->Grid->Rows(), 3);
    EXPECT_EQ(rowOf(form->Grid, bob), -1);
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, ann), RosterGrid::colSpoCert), QString());
    // The current row is now Avery's, and gMemID has to follow it; otherwise it would still name
    // the deleted member.
    EXPECT_EQ(form->Grid->Row(), 1);
    EXPECT_EQ(gMemID, ann);
    // The label counts members without the header, so three grid rows read as 2 records.
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" 2 Records "));
    EXPECT_TRUE(gDBchanged);

    // With two rows the grid refills.
    goTo(form->Grid, rowOf(form->Grid, cal), RosterGrid::colName);
    script.msgBox(QStringLiteral("Are you sure"), vbOK);
    form->cmdDelete_Click();
    EXPECT_EQ(rowsOf(QStringLiteral("MemberCom"), cal), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("MeritMarks"), cal), 0);
    // Only the header and Avery are left.
    EXPECT_EQ(form->Grid->Rows(), 2);
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" 1 Records "));
    {
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
        const jet::RecordsetPtr home = db->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        // Crane was not the officer, so this delete leaves the cleared HomeSquad entry as the
        // first one left it.
        EXPECT_EQ(home->Fields(QStringLiteral("MM_Org")).Value().toString(), QStringLiteral(" "));
        db->Close();
    }
}

// Three records are tagged, but Dune is an affiliate and lies outside the selection, so only Avery
// and Crane may go. Baker is not tagged and stays, but loses the SpoCert A12 that pointed to
// Avery.
TEST_F(RosterCommandsTest, DeleteTaggedDeletesTheTaggedOfTheSelectionOnly)
{
    const long ann = addMember({{"Last", "Avery"}, {"Cert", "A12"}, {"Tag", true}});
    const long bob = addMember({{"Last", "Baker"}, {"Cert", "A13"}, {"SpoCert", "A12"}});
    const long cal = addMember({{"Last", "Crane"}, {"Cert", "A14"}, {"Tag", true}});
    const long aff = addMember({{"Last", "Dune"}, {"OtherMember", "Family"}, {"Tag", true}});
    addDependents({ann, bob, cal});
    makeOfficer(cal, QStringLiteral("A14"));
    // Set before the form opens, since the form is filled on its first activation.
    gOmitAffiliates = true;
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("You are about to delete all tagged records, please confirm."), vbOK);
    form->cmdDelTag_Click();
    EXPECT_TRUE(column(ann, "Mem_ID").isNull());
    EXPECT_TRUE(column(cal, "Mem_ID").isNull());
    EXPECT_EQ(column(aff, "Mem_ID").toLongLong(), aff) << "outside the selection";
    EXPECT_TRUE(column(bob, "SpoCert").isNull());
    EXPECT_EQ(rowsOf(QStringLiteral("MeritMarks"), bob), 1);
    // Crane, the officer, was among the deleted, so the bulk command must clear the officer just
    // as the single delete does.
    EXPECT_EQ(gMMOfficerID, 0);
    EXPECT_EQ(form->Grid->Rows(), 2);
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" 1 Records "));
}

// All three members are tagged and one of them cannot be deleted. The command has to leave all of
// them, with their dependent rows and links, as they were.
TEST_F(RosterCommandsTest, AFailureInTheMiddleOfADeleteTaggedRollsAllBack)
{
    const long ann = addMember({{"Last", "Avery"}, {"Cert", "A12"}, {"Tag", true}});
    const long bob = addMember({{"Last", "Baker"}, {"Cert", "A13"}, {"SpoCert", "A12"}, {"Tag", true}});
    const long cal = addMember({{"Last", "Crane"}, {"Cert", "A14"}, {"Tag", true}});
    addDependents({ann, bob, cal});
    // Refuses only the delete of Crane's merit mark. The deletes for Avery and Baker meet no
    // obstacle, so what was already done for them has to be taken back.
    refuseWrites(QStringLiteral("DELETE ON MeritMarks WHEN OLD.Mem_ID = %1").arg(cal));
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("You are about to delete all tagged records"), vbOK);
    // The second box is the error report, so the answers are queued in the order confirmation,
    // then failure.
    script.msgBox(QStringLiteral("Roster grid, cmdDelTag"));
    form->cmdDelTag_Click();
    for (long id : {ann, bob, cal}) {
        EXPECT_EQ(column(id, "Mem_ID").toLongLong(), id);
        EXPECT_EQ(rowsOf(QStringLiteral("MeritMarks"), id), 1) << id;
        EXPECT_EQ(rowsOf(QStringLiteral("UserFields"), id), 1) << id;
    }
    // Baker's SpoCert points to Avery; a delete of Avery that was kept would have emptied it.
    EXPECT_EQ(column(bob, "SpoCert").toString(), QStringLiteral("A12"));
    EXPECT_EQ(form->Grid->Rows(), 4);
    // Nothing was kept, so the database must not count as changed.
    EXPECT_FALSE(gDBchanged);
    // The roster's rows are whole again: a later command finds them.
    script.msgBox(QStringLiteral("Are you sure"), vbOK);
    goTo(form->Grid, rowOf(form->Grid, ann), RosterGrid::colName);
    form->cmdDelete_Click();
    EXPECT_TRUE(column(ann, "Mem_ID").isNull());
}

TEST_F(RosterCommandsTest, MarkAsAffiliateTakesTwentyCharactersAtMost)
{
    const long ann = addMember({{"Last", "Avery"}});
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    // An empty answer stands for a cancelled input and must write nothing.
    script.input(QStringLiteral("Enter new affiliation"), QString());
    form->mnuMarkAffil_Click();
    EXPECT_TRUE(column(ann, "OtherMember").isNull());
    EXPECT_FALSE(gDBchanged);

    // 21 characters are one too many: the command reports it and asks again. The second answer,
    // "Harbour Friends 2026", has exactly 20 and is stored whole.
    script.input(QStringLiteral("Enter new affiliation"), QString(21, u'x'));
    script.msgBox(QStringLiteral("Name exceeds 20 characters"), vbOK);
    script.input(QStringLiteral("'Discard Current Changes' under 'File' menu."), QStringLiteral("Harbour Friends 2026"));
    form->mnuMarkAffil_Click();
    // Entry 0 is the first prompt of the test, the one that was cancelled; it already offered the
    // default.
    EXPECT_EQ(script.seen()[0].defaultText, QStringLiteral("Other"));
    EXPECT_EQ(column(ann, "OtherMember").toString(), QStringLiteral("Harbour Friends 2026"));
    EXPECT_TRUE(gDBchanged) << "Discard Current Changes must be offered";
}

// A record is renamed only when it is both tagged and an affiliate. At first Avery is an affiliate
// without a tag and Baker is tagged without an affiliation, so none qualifies.
TEST_F(RosterCommandsTest, RenameGivesEveryTaggedAffiliateTheNewName)
{
    const long ann = addMember({{"Last", "Avery"}, {"OtherMember", "Family"}});
    const long bob = addMember({{"Last", "Baker"}, {"Tag", true}});
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No tagged affiliated records found"));
    form->mnuOptionsRNA_Click();
    EXPECT_EQ(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(), gMemID) << "back on the member";

    exec(QStringLiteral("UPDATE Members SET Tag = True WHERE Mem_ID = %1").arg(ann));
    // Crane is added while the form is open, so the grid does not show her yet. The four rows
    // checked at the end, header and three members, prove that the command refilled it.
    const long cal = addMember({{"Last", "Crane"}, {"OtherMember", "Advertiser"}, {"Tag", true}});
    script.input(QStringLiteral("Enter new affiliation"), QStringLiteral("Sponsors"));
    form->mnuOptionsRNA_Click();
    // Avery and Crane make the 2 in the title; Baker's tag does not count.
    EXPECT_EQ(script.seen().back().title, QStringLiteral("Rename 2 Tagged Affiliates"));
    EXPECT_EQ(column(ann, "OtherMember").toString(), QStringLiteral("Sponsors"));
    EXPECT_EQ(column(cal, "OtherMember").toString(), QStringLiteral("Sponsors"));
    EXPECT_TRUE(column(bob, "OtherMember").isNull());
    EXPECT_EQ(form->Grid->Rows(), 4) << "refilled";
}

TEST_F(RosterCommandsTest, TagByAffiliationAddsTheRowsOfThePickedOne)
{
    const long ann = addMember({{"Last", "Avery"}, {"OtherMember", "Family"}});
    addMember({{"Last", "Baker"}, {"OtherMember", "Advertiser"}});
    const long cal = addMember({{"Last", "Crane"}, {"OtherMember", "Family"}});
    const long dee = addMember({{"Last", "Dune"}, {"Tag", true}});
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    QStringList listed;
    // The handler runs inside cmdTBA_Click, while the picker is open. It captures listed by
    // reference, so the list must be declared before it and live through the call.
    script.modal(QStringLiteral("Affil_List"), [&](QWidget* w) {
        auto* picker = static_cast<AffilList*>(w);
        for (int i = 0; i < picker->List1->count(); ++i)
            listed << picker->List1->item(i)->text();
        kbtest::grabShot(*picker, QStringLiteral("affil-list"));
        // "Cancel" lies over the list's empty first row.
        EXPECT_THAT(kbtest::layoutFaults(*picker, {picker->Text1}), IsEmpty());
        // Row 0 is empty and row 1 is Advertiser, so 2 picks Family.
        picker->List1_Click(2);
    });
    form->cmdTBA_Click();
    // Family is listed once although two members carry it, and the names come in alphabetical
    // order.
    EXPECT_EQ(listed, (QStringList {QString(), QStringLiteral("Advertiser"), QStringLiteral("Family")}));
    // Dune has no affiliation and was tagged beforehand. That tag stays, because the command adds
    // to the tagged records; hence the count of 3.
    for (long id : {ann, cal, dee})
        EXPECT_TRUE(column(id, "Tag").toBool()) << id;
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, cal), RosterGrid::colTag), QStringLiteral("*"));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("3"));
    // The pick is emptied after use, so it cannot be taken for the answer of a later call.
    EXPECT_TRUE(form->PickedAffil.isEmpty());

    // "Cancel" tags nothing.
    exec(QStringLiteral("UPDATE Members SET Tag = False"));
    script.modal(QStringLiteral("Affil_List"), [](QWidget* w) { static_cast<AffilList*>(w)->Text1_Click(); });
    form->cmdTBA_Click();
    EXPECT_FALSE(column(ann, "Tag").toBool());
}

// Only a message box is queued and no handler for the picker, as there is nothing to pick from.
TEST_F(RosterCommandsTest, TheAffiliationPickerClosesAtOnceWithoutAffiliates)
{
    addMember({{"Last", "Avery"}});
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No affiliated records found"));
    form->cmdTBA_Click();
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("0"));
}

// Covers three cases: Avery's squadron rank is replaced by her headquarters rank, Baker has no
// headquarters rank and so loses his squadron rank, and Crane is not tagged and keeps Lt although
// her Rank is P/C.
TEST_F(RosterCommandsTest, SquadronRankCopiesTheHeadquartersRankOfTheTagged)
{
    const long ann = addMember({{"Last", "Avery"}, {"Rank", "Lt"}, {"SquadRank", "Cdr"}, {"Tag", true}});
    const long bob = addMember({{"Last", "Baker"}, {"SquadRank", "Lt/C"}, {"Tag", true}});
    const long cal = addMember({{"Last", "Crane"}, {"Rank", "P/C"}, {"SquadRank", "Lt"}});
    const auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    // Answering No must leave Avery's Cdr in place, so the change seen later comes from the Yes.
    script.msgBox(QStringLiteral("Confirm change tagged records SQ_Rank = HQ_Rank"), vbNo);
    form->mnuSQrank2HQrank_Click();
    EXPECT_EQ(column(ann, "SquadRank").toString().trimmed(), QStringLiteral("Cdr"));
    script.msgBox(QStringLiteral("Confirm change tagged records SQ_Rank = HQ_Rank"), vbYes);
    form->mnuSQrank2HQrank_Click();
    EXPECT_EQ(column(ann, "SquadRank").toString().trimmed(), QStringLiteral("Lt"));
    EXPECT_TRUE(column(bob, "SquadRank").isNull());
    EXPECT_EQ(column(cal, "SquadRank").toString().trimmed(), QStringLiteral("Lt"));
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, ann), RosterGrid::colSquadRank), QStringLiteral("Lt"));
    EXPECT_TRUE(gDBchanged);

    // Without tagged records the command shows this message in place of the confirmation.
    exec(QStringLiteral("UPDATE Members SET Tag = False"));
    script.msgBox(QStringLiteral("No tagged records found"));
    form->mnuSQrank2HQrank_Click();
}

} // namespace
