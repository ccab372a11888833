/*
 * Tests the editor for a couple's records, opened on the member in gMemID with a roster behind it.
 * The form holds the member in MemRec and the spouse in SpoRec, shows what is wrong in lblWhat,
 * and keeps Pending set while there are changes to confirm. The database is written on
 * cmdOK_Click, so tests compare the columns before and after it. The handlers are called directly
 * instead of through clicks, except where the roster's own menu item opens the form.
 */
#include "members/Spouse.h"
#include "core/DBcommon.h"
#include "members/RosterGrid.h"
#include "members/tests/MembersFixture.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gmock/gmock.h>
#include <set>

using namespace kb;
using memberstest::MembersTest;
using ::testing::IsEmpty;

namespace {

class SpouseTest : public MembersTest {
protected:
    // The editor as the roster's Tools item opens it, on one member.
    std::unique_ptr<Spouse> openOn(long memId)
    {
        // The member is chosen before the roster opens, and gFormResult is emptied last, so that a
        // value found there later comes from the editor.
        gMemID = memId;
        roster = open<RosterGrid>();
        gFormResult.clear();
        auto form = std::make_unique<Spouse>();
        form->show();
        return form;
    }
    QString text(long id, const char* name) { return column(id, QString::fromLatin1(name)).toString().trimmed(); }
    // Kept in the fixture so that the roster is still open after openOn returns; a local one would
    // be gone before the editor is used.
    std::unique_ptr<RosterGrid> roster;
};

TEST_F(SpouseTest, VerdictsOfTheSpouseRules)
{
    const long ann = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "A000001"}, {"Memsex", "F"},
        {"SpoCert", "A000002"}, {"Sposex", "M"}, {"Spouse", "Bob"}, {"Wedding", "19900512"}});
    // Ann and Bob agree in everything but the wedding date, 19900512 against 19900601, so the date
    // is the sole cause of their verdict.
    const long bob = addMember({{"Last", "Avery"}, {"First", "Bob"}, {"Cert", "A000002"}, {"Memsex", "M"},
        {"SpoCert", "A000001"}, {"Sposex", "F"}, {"Spouse", "Ann"}, {"Wedding", "19900601"}});
    const long cal = addMember({{"Last", "Crane"}, {"Cert", "A000003"}, {"Memsex", "M"}, {"SpoCert", "A999999"}});
    // Neither Dune has a Memsex, so the spouse is found but the gender cannot be filled in.
    const long dee = addMember({{"Last", "Dune"}, {"Cert", "A000004"}, {"SpoCert", "A000005"}});
    addMember({{"Last", "Dune"}, {"First", "Ed"}, {"Cert", "A000005"}});
    const long fay = addMember({{"Last", "Fay"}, {"Cert", "A000006"}, {"Memsex", "F"}, {"PCert", "A000006"}});
    // Gus's own row agrees with his spouse's Memsex of M. The mismatch is in the other row, whose
    // Sposex says F while Gus is M, hence the verdict about the spouse record.
    const long gus = addMember({{"Last", "Gale"}, {"Cert", "A000007"}, {"Memsex", "M"}, {"SpoCert", "A000008"},
        {"Sposex", "M"}});
    addMember({{"Last", "Gale"}, {"Cert", "A000008"}, {"Memsex", "M"}, {"SpoCert", "A000007"}, {"Sposex", "F"}});
    const struct {
        long member;
        const char* verdict;
        bool pending;
    } cases[] = {{ann, "Wedding dates don't match: Repair.", true}, {cal, "Spouse not found: Remove cert#.", true},
        {dee, "Spouse gender not defined.", true}, {fay, "", false},
        {gus, "Error in spouse record spouse data: Repair.", true}};
    std::set<int> widths;
    for (const auto& c : cases) {
        const auto form = openOn(c.member);
        widths.insert(form->width());
        EXPECT_EQ(form->lblWhat->text(), QString::fromLatin1(c.verdict)) << c.member;
        EXPECT_EQ(form->Pending, c.pending) << c.member;
        EXPECT_EQ(form->lblWarn->isVisibleTo(form.get()), c.pending) << c.member;
        if (c.member == fay) {
            EXPECT_FALSE(form->HasSpouse) << "a member's own PCert does not make him his spouse";
        }
        if (c.member == ann) {
            kbtest::grabShot(*form, QStringLiteral("spouse"));
            EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
        }
        // Leaving the editor with Pending set can raise a question, and no answer is scripted
        // here, so it is cleared before the form goes.
        form->Pending = false;
        roster.reset();
    }
    EXPECT_EQ(text(bob, "Wedding"), QStringLiteral("19900601")) << "nothing written without Confirm";
    EXPECT_EQ(widths.size(), 1u) << "pending changes do not widen the window";
}

TEST_F(SpouseTest, ConfirmRepairsBothRowsOfTheCouple)
{
    const long ann = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "A000001"}, {"Memsex", "F"},
        {"SpoCert", "A000002"}, {"Sposex", "M"}, {"Spouse", "Bob"}, {"Wedding", "19900512"}});
    // Bob's row has a different date and no spouse data at all. The member being edited wins:
    // Ann's 19900512 replaces his 19900601, and her certificate, sex and first name fill the rest.
    const long bob = addMember({{"Last", "Avery"}, {"First", "Bob"}, {"Cert", "A000002"}, {"Memsex", "M"},
        {"Wedding", "19900601"}});
    const auto form = openOn(ann);
    form->cmdOK_Click();
    EXPECT_EQ(text(bob, "Wedding"), QStringLiteral("19900512"));
    EXPECT_EQ(text(bob, "SpoCert"), QStringLiteral("A000001"));
    EXPECT_EQ(text(bob, "Sposex"), QStringLiteral("F"));
    EXPECT_EQ(text(bob, "Spouse"), QStringLiteral("Ann"));
    EXPECT_TRUE(column(bob, "BDUchange").toBool());
    EXPECT_EQ(gFormResult, QStringLiteral("Changed"));
    // The verdict is worked out again after the write, so an empty label means the couple now
    // passes the rules.
    EXPECT_EQ(form->lblWhat->text(), QString());
    EXPECT_FALSE(form->Pending);
    EXPECT_TRUE(gDBchanged);

    // A stale spouse certificate goes on Confirm.
    exec(QStringLiteral("UPDATE Members SET SpoCert = 'A999999' WHERE Mem_ID = %1").arg(bob));
    // Ann's link must go too, or Bob would still be found as her spouse through it. The rows
    // change behind the form's back, so cmdNext has to read Bob afresh.
    exec(QStringLiteral("UPDATE Members SET SpoCert = Null WHERE Mem_ID = %1").arg(ann));
    form->cmdNext_Click();
    ASSERT_EQ(form->MemRec.Mem_ID, bob);
    EXPECT_EQ(form->lblWhat->text(), QStringLiteral("Spouse not found: Remove cert#."));
    form->cmdOK_Click();
    EXPECT_TRUE(column(bob, "SpoCert").isNull());
}

TEST_F(SpouseTest, ChoosingRemovingAndChoosingAgainRestoresTheFirstPairing)
{
    const long ann = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "A000001"}, {"Memsex", "F"},
        {"SpoCert", "A000002"}, {"Sposex", "M"}, {"Spouse", "Robert"}, {"Wedding", "19900512"}});
    // The stored spouse names, Robert and Annie, differ from the first names Bob and Ann. That way
    // a pairing restored from the old data can be told from one built anew.
    const long bob = addMember({{"Last", "Avery"}, {"First", "Bob"}, {"Cert", "A000002"}, {"Memsex", "M"},
        {"SpoCert", "A000001"}, {"Sposex", "F"}, {"Spouse", "Annie"}, {"Wedding", "19900512"}});
    const auto form = openOn(ann);
    EXPECT_FALSE(form->cmbSpouse->isEnabled());
    // The list is locked while there is a spouse; removing him unlocks it, but so far in the form
    // alone.
    form->cmdRemove_Click();
    EXPECT_TRUE(form->cmbSpouse->isEnabled());
    EXPECT_TRUE(form->Pending);
    // The member himself is no choice.
    form->cmbSpouse->setCurrentIndex(0);
    form->cmbSpouse_Click();
    EXPECT_EQ(form->cmbSpouse->currentIndex(), -1);
    EXPECT_FALSE(form->HasSpouse);
    // Entry 0 is Ann and entry 1 is Bob. Setting the index does not stand in for the click, so the
    // handler is called after it.
    form->cmbSpouse->setCurrentIndex(1);
    form->cmbSpouse_Click();
    EXPECT_EQ(form->SpoRec.Mem_ID, bob);
    EXPECT_EQ(form->MemRec.Spouse, QStringLiteral("Robert"));
    EXPECT_EQ(form->SpoRec.Spouse, QStringLiteral("Annie"));
    EXPECT_EQ(form->MemRec.Wedding, QStringLiteral("19900512"));

    // Exit with pending changes asks; No leaves the database alone.
    form->cmdRemove_Click();
    // The second removal leaves a change pending, which is what makes the exit ask. The No must
    // leave both certificates in place.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("There are pending changes in current record.\nConfirm now?"), vbNo);
    form->cmdCancel_Click();
    EXPECT_EQ(text(ann, "SpoCert"), QStringLiteral("A000002"));
    EXPECT_EQ(text(bob, "SpoCert"), QStringLiteral("A000001"));
}

TEST_F(SpouseTest, AFailedConfirmLeavesBothRowsAsTheyWere)
{
    const long ann = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "A000001"}, {"Memsex", "F"},
        {"SpoCert", "A000002"}, {"Sposex", "M"}, {"Wedding", "19900512"}});
    const long bob = addMember({{"Last", "Avery"}, {"First", "Bob"}, {"Cert", "A000002"}, {"Memsex", "M"},
        {"Wedding", "19900512"}});
    // Any update of Bob's row is refused, while Ann's can still be written, so the confirm fails
    // halfway.
    refuseWrites(QStringLiteral("UPDATE ON Members WHEN OLD.Mem_ID = %1").arg(bob));
    const auto form = openOn(ann);
    // Reset after the form is open, so that a true value later could come from the confirm alone.
    gDBchanged = false;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Spousal Relationship, cmdOK"));
    form->cmdOK_Click();
    EXPECT_FALSE(gDBchanged) << "nothing to save or discard";
    EXPECT_EQ(gFormResult, QString());
    // Ann had no Spouse stored; had her half of the write stayed, it would read Bob here.
    EXPECT_EQ(text(ann, "Spouse"), QString()) << "the member's row was rolled back";
    EXPECT_FALSE(column(ann, "Xcheck").toBool());
    EXPECT_EQ(text(bob, "SpoCert"), QString());
    EXPECT_EQ(form->lblWhat->text(), QStringLiteral("Error in spouse record spouse data: Repair."));
}

TEST_F(SpouseTest, TheRosterRefillsOnlyAfterAChange)
{
    const long ann = addMember({{"Last", "Avery"}, {"Cert", "A000001"}, {"Memsex", "F"}, {"SpoCert", "A999999"}});
    gMemID = ann;
    roster = open<RosterGrid>();
    kbtest::DialogScript script;
    // The function runs while the editor is open as a modal window. Clearing Pending lets it close
    // without a question and without a write, so the roster keeps the old certificate.
    script.modal(QStringLiteral("Spouse"), [](QWidget* w) { static_cast<Spouse*>(w)->Pending = false; });
    roster->mnuOptionsSpouse_Click();
    EXPECT_EQ(roster->Grid->TextMatrix(1, RosterGrid::colSpoCert), QStringLiteral("A999999"));
    // This time the stale certificate is removed on Confirm, and the empty cell shows that the
    // roster read its rows again.
    script.modal(QStringLiteral("Spouse"), [](QWidget* w) { static_cast<Spouse*>(w)->cmdOK_Click(); });
    roster->mnuOptionsSpouse_Click();
    EXPECT_EQ(roster->Grid->TextMatrix(1, RosterGrid::colSpoCert), QString());
}

} // namespace
