// Individual assignments: the level chosen at opening, the committee and
// position lists, the elective-office and one-post rules, Find and Remove.
#include "core/DBcommon.h"
#include "organization/JobInput.h"
#include "organization/OrgRules.h"
#include "organization/tests/OrgFixture.h"
#include "platform/Clock.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <gmock/gmock.h>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace {

using namespace kb;
using ::testing::IsEmpty;

// The tests drive the form by its own combos and click handlers and then read the result from its
// grid or, through jobs(), from the database. The form is a member of the fixture, so it outlives
// the test body and goes with the fixture object, after TearDown().
class JobInputTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        // Has to come first: it makes the database file that addMember() inserts into.
        OrgTest::SetUp();
        // A fixed day keeps ages from drifting: Dunn's Birthday, 1 January 2010, makes her 14 on 1
        // June 2024.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"));
        addMember(20, QStringLiteral("C100002"), QStringLiteral("Baker"), QStringLiteral("Bob"));
        // The W certificate is what the elective rule turns on later; the C certificates of the
        // other members pass it.
        addMember(30, QStringLiteral("W100003"), QStringLiteral("Carr"), QStringLiteral("Cid"));
        addMember(40, QStringLiteral("C100004"), QStringLiteral("Dunn"), QStringLiteral("Dee"),
            {{QStringLiteral("Birthday"), QStringLiteral("20100101")}});
    }

    JobInput& open(const QString& level)
    {
        // gFormResult carries the wanted level into the form, so it is set before the form is
        // built. The window is not shown here, therefore Form_Activate() is called directly.
        gFormResult = level;
        form = std::make_unique<JobInput>();
        form->Form_Activate();
        return *form;
    }

    // Chooses department, committee (by title) and member (by name).
    void choose(const QString& department, const QString& committee, const QString& member = {})
    {
        // The order matters: the department fills the committee list, so the committee can be
        // looked up only afterwards. findText() gives -1 for a title that is not listed, and
        // setCurrentIndex(-1) then leaves nothing selected instead of failing.
        form->cmbDept->setCurrentIndex(form->cmbDept->findText(department));
        form->cmbCmtee->setCurrentIndex(form->cmbCmtee->findText(committee));
        // Without a name the member list keeps whatever selection it has.
        if (!member.isEmpty())
            form->cmbName->setCurrentIndex(form->cmbName->findText(member));
    }

    QStringList gridColumn(int col) const
    {
        QStringList texts;
        // Row 0 holds the headings, so a grid without assignments gives an empty list.
        for (int r = 1; r < form->Grid->Rows(); ++r)
            texts << form->Grid->TextMatrix(r, col);
        return texts;
    }

    std::unique_ptr<JobInput> form;
};

TEST_F(JobInputTest, TheLevelComesFromTheGridOrTheKindOfDatabase)
{
    // The kind goes to gUnitName, the squadron to gSquadFilterNo and the asked letter to
    // gFormResult; the last two fields are what the form must make of them.
    struct Case {
        QString kind;
        long squadron;
        QString asked;
        QString level;
        bool squadronOffered;
    };
    // Asked for "A", the form picks the level from the database: S for a squadron, N for "MM
    // Only", D for a district, and S again once the district is narrowed to squadron 412. The
    // letters N and D are taken as asked. The squadron button is disabled in just those rows that
    // end at level D.
    const Case cases[] = {
        {QStringLiteral("Gullwing Sound"), 0, QStringLiteral("A"), QStringLiteral("S"), true},
        {QStringLiteral("Gullwing Sound"), 0, QStringLiteral("N"), QStringLiteral("N"), true},
        {QStringLiteral("Gullwing Sound"), 0, QStringLiteral("D"), QStringLiteral("D"), false},
        {QStringLiteral("MM Only"), 0, QStringLiteral("A"), QStringLiteral("N"), true},
        {QStringLiteral("District"), 0, QStringLiteral("A"), QStringLiteral("D"), false},
        {QStringLiteral("District"), 412, QStringLiteral("A"), QStringLiteral("S"), true},
    };
    for (const Case& c : cases) {
        gUnitName = c.kind;
        gSquadFilterNo = c.squadron;
        JobInput& input = open(c.asked);
        EXPECT_EQ(input.Level, c.level) << c.kind.toStdString() << " " << c.asked.toStdString();
        EXPECT_EQ(input.optLevel[0]->isEnabled(), c.squadronOffered) << c.kind.toStdString();
        // The form is destroyed before the globals change for the next row. Left to open(), the
        // new form would be built while the old one still existed, because make_unique() runs
        // before the pointer lets go of its old object.
        form.reset();
    }
}

TEST_F(JobInputTest, ACommitteeOffersThePositionsOfItsMask)
{
    JobInput& input = open(QStringLiteral("S"));
    EXPECT_EQ(input.windowTitle(), QStringLiteral("Organization Assignments, Gullwing Sound records"));
    choose(QStringLiteral("Bridge Officers"), QStringLiteral("Commander"));
    // Whole lists are compared, so the order of the positions counts as well as their presence.
    EXPECT_EQ(input.PosTitles, (QStringList {QStringLiteral("Individual Position"), QStringLiteral("Assistant to Individual")}));
    choose(QStringLiteral("Executive & General Committees"), QStringLiteral("Nominating Committee"));
    // The codes have a gap, so an index in the position list is not a position code: here index 1
    // stands for code 3.
    EXPECT_EQ(input.PosCodes, (QStringList {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4"),
                                  QStringLiteral("5"), QStringLiteral("6")}));
    // The selection goes back to the first position when the committee changes.
    EXPECT_EQ(input.cmbPosn->currentIndex(), 0);
}

TEST_F(JobInputTest, ADepartmentWithoutCommitteesAtTheLevelLeavesNothingToAdd)
{
    // The first digit of a committee code is its department, so this takes the national level from
    // all committees of department 8. It runs before the form opens, so that the form's lists come
    // from the changed table.
    exec(QStringLiteral("UPDATE CommDesc SET Level_N = FALSE WHERE Left(Com_Code, 1) = '8'"));
    JobInput& input = open(QStringLiteral("N"));
    choose(QStringLiteral("Treasurer's Department"), QString());
    EXPECT_EQ(input.cmbCmtee->count(), 0);
    // The message is scripted ahead of the click because the box opens inside cmdAdd_Click().
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No committee selected"));
    input.cmdAdd_Click();
    EXPECT_TRUE(jobs().isEmpty());
}

TEST_F(JobInputTest, AddingKeepsOnePostPerMemberAndCommitteeAndTheElectiveRule)
{
    JobInput& input = open(QStringLiteral("S"));
    choose(QStringLiteral("Executive & General Committees"), QStringLiteral("Finance Committee"), QStringLiteral("Able, Ann"));
    input.cmdAdd_Click();
    // No position was chosen, so the first in the list, code 0, is stored.
    EXPECT_EQ(jobs(), QStringList {QStringLiteral("10|S|204|0|412")});
    // resetState() leaves this flag false before each test.
    EXPECT_TRUE(gDBchanged);
    EXPECT_EQ(gridColumn(3), QStringList {QStringLiteral("Able, Ann")});
    EXPECT_EQ(gridColumn(1), QStringList {QStringLiteral("2004")});

    kbtest::DialogScript script;
    // Another position on the same committee is still refused: the rule looks at member and
    // committee, not at the position. Baker may then take index 0, which Able already holds.
    input.cmbPosn->setCurrentIndex(1);
    script.msgBox(QStringLiteral("Member already serves on this committee"));
    input.cmdAdd_Click();
    input.cmbName->setCurrentIndex(input.cmbName->findText(QStringLiteral("Baker, Bob")));
    input.cmbPosn->setCurrentIndex(0);
    input.cmdAdd_Click();
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("10|S|204|0|412"), QStringLiteral("20|S|204|0|412")}))
        << "a second member may share the position";

    // Commander is elective, so Carr is refused and the table stays at two rows. The medical post
    // is not, so it becomes the third. A count of 3 therefore checks both the refusal and the
    // acceptance.
    choose(QStringLiteral("Bridge Officers"), QStringLiteral("Commander"), QStringLiteral("Carr, Cid"));
    script.msgBox(QStringLiteral("Womens Certificate Members cannot hold elective office"));
    input.cmdAdd_Click();
    choose(QStringLiteral("Commander's Department"), QStringLiteral("Medical Officer or Advisor"), QStringLiteral("Carr, Cid"));
    input.cmdAdd_Click();
    EXPECT_EQ(jobs().size(), 3) << "the same member may take a post that is not elective";
}

TEST_F(JobInputTest, TheElectiveRuleByCertificateAffiliationAndDistrict)
{
    // The first three fields describe the member, with "other" going to the OtherMember column.
    // The department and committee are the post asked for, and the last two fields are the
    // expected return value and reason text.
    struct Case {
        QString cert;
        QString other;
        QString district;
        int department;
        QString committee;
        bool allowed;
        QString reason;
    };
    // The reason does not tell whether the post is allowed. A W certificate gives "Womens
    // Certificate" for committee 304 although the result is true, and "Coast Guard" is refused
    // with an empty reason. Callers must go by the return value. The W member of district 11 may
    // take 101 and gets no reason, while in district 4 the same certificate is refused for 104.
    const Case cases[] = {
        {QStringLiteral("C100100"), {}, QStringLiteral("4"), 1, QStringLiteral("101"), true, {}},
        {QStringLiteral("W100100"), {}, QStringLiteral("4"), 1, QStringLiteral("104"), false, QStringLiteral("Womens Certificate")},
        {QStringLiteral("7100100"), {}, QStringLiteral("4"), 5, QStringLiteral("500"), false, QStringLiteral("Womens Certificate")},
        {QStringLiteral("W100100"), {}, QStringLiteral("4"), 3, QStringLiteral("304"), true, QStringLiteral("Womens Certificate")},
        {QStringLiteral("AP10010"), {}, QStringLiteral("4"), 2, QStringLiteral("208"), false, QStringLiteral("Apprentice")},
        {QStringLiteral("AP10010"), {}, QStringLiteral("4"), 2, QStringLiteral("204"), true, QStringLiteral("Apprentice")},
        {QStringLiteral("C100100"), QStringLiteral("inactive"), QStringLiteral("4"), 6, QStringLiteral("600"), false,
            QStringLiteral("Inactive")},
        {QStringLiteral("C100100"), QStringLiteral("Coast Guard"), QStringLiteral("4"), 1, QStringLiteral("101"), false, {}},
        {QStringLiteral("W100100"), {}, QStringLiteral("11"), 1, QStringLiteral("101"), true, {}},
    };
    // No form is involved here, so the test itself opens the current database that CheckElected()
    // reads.
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    long id = 100;
    for (const Case& c : cases) {
        // The ids run from 101 and so stay clear of the members 10 to 40 made in SetUp().
        ++id;
        QVariantMap more {{QStringLiteral("District"), c.district}};
        if (!c.other.isEmpty())
            more[QStringLiteral("OtherMember")] = c.other;
        // addMember() writes through a connection of its own, so gDB is closed around it and
        // opened again to read the new row.
        gDB->Close();
        addMember(id, c.cert, QStringLiteral("Case%1").arg(id), QStringLiteral("X"), more);
        OpenCurrentDB(unprotected);
        // A fresh string for each row, so that a reason left by the row before cannot pass for
        // this one's.
        QString reason;
        EXPECT_EQ(CheckElected(c.department, c.committee, id, reason), c.allowed) << c.cert.toStdString();
        EXPECT_EQ(reason, c.reason) << c.cert.toStdString();
    }
    // Dunn gets true although she is 14, so age is not among the grounds on which CheckElected()
    // refuses.
    QString reason;
    EXPECT_TRUE(CheckElected(1, QStringLiteral("101"), 40, reason)) << "under eighteen: not in the adult list";
}

TEST_F(JobInputTest, AnAssignmentOfAMemberUnderEighteenIsKeptButNotShown)
{
    // Both assignments are on committee 204 at the same level, so the members' ages are what sets
    // them apart.
    addJob(40, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("3"));
    addJob(10, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("0"));
    open(QStringLiteral("S"));
    choose(QStringLiteral("Executive & General Committees"), QStringLiteral("Finance Committee"));
    // One entry in each column means that Dunn's row is left out. The columns read here are 3 for
    // the member, 4 for the unit and 2 for the title of position code 0.
    EXPECT_EQ(gridColumn(3), QStringList {QStringLiteral("Able, Ann")});
    EXPECT_EQ(gridColumn(4), QStringList {QStringLiteral("Gullwing Sound")});
    EXPECT_EQ(gridColumn(2), QStringList {QStringLiteral("Committee Chair")});
}

TEST_F(JobInputTest, FindStepsThroughTheMembersPostsAndStartsAgainAfterTheLast)
{
    // Three posts on committees 101, 204 and 304, which is also the order in which Find shows
    // them.
    addJob(20, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
    addJob(20, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("3"));
    addJob(20, QStringLiteral("S"), QStringLiteral("304"), QStringLiteral("8"));
    JobInput& input = open(QStringLiteral("S"));
    input.cmbName->setCurrentIndex(input.cmbName->findText(QStringLiteral("Baker, Bob")));
    QStringList shown;
    for (int click = 0; click < 3; ++click) {
        input.cmdFind_Click();
        // The caption is read after the click and tells what the next click will do: "Next" while
        // posts remain, and "Find" again as soon as the third and last one is shown.
        shown << input.cmbCmtee->currentText() + u'/' + input.cmbPosn->currentText() + u'/' + input.cmdFind->text();
    }
    EXPECT_EQ(shown, (QStringList {QStringLiteral("Commander/Individual Position/Next"),
                         QStringLiteral("Finance Committee/Official Member/Next"),
                         QStringLiteral("Medical Officer or Advisor/Assistant to Individual/Find")}));
    // Able has no post at all, so the first click already ends in the message, which names the
    // level of the form.
    input.cmbName->setCurrentIndex(input.cmbName->findText(QStringLiteral("Able, Ann")));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No S level assignments found."));
    input.cmdFind_Click();
}

TEST_F(JobInputTest, RemoveDeletesTheHighlightedDistrictAssignmentOfANarrowedDistrict)
{
    // Set before the form opens, since the narrowing decides which members the grid lists.
    useDistrict(412, QStringLiteral("GWS"));
    // This squadron post, stored with 412, is what brings Able into the narrowed list. Baker has
    // only a district post, stored with squadron 0, and stays out.
    addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
    addJob(10, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("0"));
    addJob(20, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("3"));
    // The same post again for the next watch. The 0 repeats the default at level D and is there
    // only to reach the argument after it.
    addJob(10, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("0"), 0, true);
    JobInput& input = open(QStringLiteral("D"));
    choose(QStringLiteral("Executive Department"), QStringLiteral("Public Relations Committee"));
    // An ASSERT, because the steps below act on row 1 and make sense only if that row is Able's.
    ASSERT_EQ(gridColumn(3), QStringList {QStringLiteral("Able, Ann")}) << "members holding a post in squadron 412";
    input.Grid->setRow(1);
    input.cmdRemove_Click();
    // Only Able's current district post is gone. His squadron post and Baker's post on the same
    // committee, which the grid did not show, are untouched.
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("10|S|101|7|412"), QStringLiteral("20|D|404|3|0")}));
    // jobs() leaves out next-watch rows, so the surviving one has to be counted separately.
    EXPECT_EQ(rows(QStringLiteral("SELECT Mem_ID FROM MemberCom WHERE NewOD = TRUE")).size(), 1);
}

TEST_F(JobInputTest, LooksAsTheAssignmentFormShould)
{
    addJob(10, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("0"));
    addJob(20, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("3"));
    // open() is not used because the form is to be sized and really shown, with the event loop
    // run, before anything is chosen.
    gFormResult = QStringLiteral("S");
    form = std::make_unique<JobInput>();
    form->resize(1024, 760); // over the main window at its start size
    form->show();
    QApplication::processEvents();
    choose(QStringLiteral("Executive & General Committees"), QStringLiteral("Finance Committee"), QStringLiteral("Able, Ann"));
    // Lets the repainting caused by the new choices finish before the picture is taken.
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("JobInput"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    EXPECT_TRUE(form->Grid->isVisible());
    EXPECT_GE(form->Grid->y(), form->Picture1->geometry().bottom());
    form->hide();
}

} // namespace
