// The organization list options: the lists, the SELECT they make, and the
// choices remembered between openings.
#include "core/DBcommon.h"
#include "core/OrgSetup.h"
#include "core/ProgramPaths.h"
#include "organization/tests/OrgFixture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DropDownCombo.h"

#include <QApplication>
#include <memory>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// Compared with gOrgSQL character by character, so the blanks count, including the one at the end.
// Since the joins are inner joins, an assignment is listed only if its member, committee,
// department, position and UserFields rows all exist.
const QString kSelect = QStringLiteral(
    "SELECT DISTINCTROW * FROM ((((Members INNER JOIN MemberCom ON Members.Mem_ID = MemberCom.Mem_ID) INNER JOIN "
    "CommDesc ON CommDesc.Com_Code = MemberCom.Committee) INNER JOIN CommDept ON CommDept.Dep_Code = "
    "MemberCom.Department) INNER JOIN CommPos ON CommPos.Pos_Code = MemberCom.Position) INNER JOIN UserFields ON "
    "Members.Mem_ID = UserFields.Mem_ID ");
// Keeps next-watch assignments out; the filters of the single tests are appended after it.
const QString kWhere = QStringLiteral("WHERE (((MemberCom.NewOD)=False)) ");

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The row counts in the tests follow from the four assignments made here: two at level S and one
// at D for the current watch, and one at N for the next watch, which the lists must leave out.
class OrgSetupTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        // This committee has an apostrophe in its title, to test the quoting, and belongs to level
        // S only. The last two flags of its mask are set, which gives it exactly two positions,
        // codes 7 and 8.
        exec(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title, Com_Mask, Level_S, Level_D, Level_N, Protected) "
                            "VALUES ('461', 'Captain''s Table', '000000011', TRUE, FALSE, FALSE, FALSE)"));
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"));
        addMember(20, QStringLiteral("C100002"), QStringLiteral("Baker"), QStringLiteral("Bob"));
        addJob(10, QStringLiteral("S"), QStringLiteral("461"), QStringLiteral("7"));
        addJob(20, QStringLiteral("S"), QStringLiteral("404"), QStringLiteral("0"));
        addJob(20, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("3"));
        addJob(10, QStringLiteral("N"), QStringLiteral("216"), QStringLiteral("3"), 0, true);
    }

    // The member ids the SELECT finds, in its order.
    QStringList found(QString sql)
    {
        // The text is taken by value because replace() changes it in place. With * replaced by one
        // column, each row that rows() returns is just a member id.
        return rows(sql.replace(QStringLiteral("SELECT DISTINCTROW * "), QStringLiteral("SELECT DISTINCTROW Members.Mem_ID ")));
    }

    std::unique_ptr<OrgSetup> open()
    {
        // Building the dialog is enough: the tests read its lists and gOrgSQL without showing it.
        return std::make_unique<OrgSetup>();
    }
};

TEST_F(OrgSetupTest, AtFirstUseEveryAssignmentOfTheCurrentWatchIsListedByName)
{
    auto dialog = open();
    EXPECT_EQ(dialog->cmbSDN->currentText(), QStringLiteral("DNS"));
    EXPECT_EQ(dialog->cmbDept->currentText(), QStringLiteral("All departments"));
    EXPECT_EQ(items(dialog->cmbComm), QStringList {QStringLiteral("All Committees")});
    EXPECT_FALSE(dialog->cmbComm->isEnabled());
    // "All Positions" and nine positions.
    EXPECT_EQ(dialog->cmbPosn->count(), 10);
    EXPECT_EQ(dialog->cmbOrderby->currentText(), QStringLiteral("Member Last, First"));
    EXPECT_EQ(gOrgSQL, kSelect + kWhere + QStringLiteral("ORDER BY Members.Last, Members.First; "));
    // Running the statement checks that the database accepts it, which comparing the text cannot
    // do.
    EXPECT_EQ(rows(gOrgSQL).size(), 3) << "the SELECT runs: three current-watch assignments";
}

TEST_F(OrgSetupTest, TheListsMakeTheFilterAndTheOrder)
{
    // The three numbers are indexes into the level, order and department lists; "rows" is how many
    // assignments the finished SELECT must find.
    struct Case {
        int level, order, dept;
        QString filter;
        QString orderPart;
        int rows;
    };
    // Traced against the four assignments: S finds two; S or D finds three; department 4 at D or N
    // finds only Baker's district post; S or N finds the two at S, because the one at N is for the
    // next watch.
    const Case cases[] = {
        {1, 0, 0, QStringLiteral("AND MemberCom.SDN = 'S' "), QStringLiteral("ORDER BY Members.Last, Members.First; "), 2},
        {4, 3, 0, QStringLiteral("AND (MemberCom.SDN = 'S' OR MemberCom.SDN = 'D') "),
            QStringLiteral("ORDER BY MemberCom.SDN, Members.Last, Members.First; "), 3},
        {6, 5, 4, QStringLiteral("AND CommDept.Dep_Code = '4' AND (MemberCom.SDN = 'D' OR MemberCom.SDN = 'N') "),
            QStringLiteral("ORDER BY MemberCom.SDN, MemberCom.Committee, CommDesc.Com_Title, MemberCom.Position, "
                           "Members.Last, Members.First;"),
            1},
        {5, 8, 0, QStringLiteral("AND (MemberCom.SDN = 'S' OR MemberCom.SDN = 'N') "),
            QStringLiteral("ORDER BY MemberCom.SDN, MemberCom.Sqd_No, MemberCom.Committee, CommDesc.Com_Title, "
                           "MemberCom.Position,  Members.Last, Members.First;"),
            2},
    };
    auto dialog = open();
    for (const Case& c : cases) {
        // One dialog serves all rows and keeps its choices, so each row sets all three lists.
        // Every change takes effect at once, with no button to press before gOrgSQL is read.
        dialog->cmbDept->setCurrentIndex(c.dept);
        dialog->cmbSDN->setCurrentIndex(c.level);
        dialog->cmbOrderby->setCurrentIndex(c.order);
        // The spacing is part of the comparison: the short orders end in a blank after the
        // semicolon and the long ones do not.
        EXPECT_EQ(gOrgSQL, kSelect + kWhere + c.filter + c.orderPart) << c.level << " " << c.order;
        EXPECT_EQ(rows(gOrgSQL).size(), c.rows) << c.level << " " << c.order;
    }
}

TEST_F(OrgSetupTest, ADepartmentListsItsCommitteesAtTheLevelsAndACommitteeItsPositions)
{
    auto dialog = open();
    dialog->cmbSDN->setCurrentIndex(4); // DS
    dialog->cmbDept->setCurrentIndex(4); // Executive
    EXPECT_TRUE(dialog->cmbComm->isEnabled());
    // Captain's Table also belongs to department 4 but is missing here, because it is not valid at
    // level D. With two levels chosen, a committee must serve both.
    EXPECT_EQ(items(dialog->cmbComm),
        (QStringList {QStringLiteral("All Committees"), QStringLiteral("Boating Safety Committee"),
            QStringLiteral("Environmental Committee"), QStringLiteral("Public Relations Committee"),
            QStringLiteral("Radio Technical Committee"), QStringLiteral("Vessel Safety Check Committee")}))
        << "committees of both levels, by title";
    dialog->cmbSDN->setCurrentIndex(1); // S
    // An ASSERT, since findText() would otherwise give -1 and the steps below would run with no
    // committee selected.
    ASSERT_TRUE(items(dialog->cmbComm).contains(QStringLiteral("Captain's Table")));
    dialog->cmbComm->setCurrentIndex(dialog->cmbComm->findText(QStringLiteral("Captain's Table")));
    EXPECT_EQ(items(dialog->cmbPosn), (QStringList {QStringLiteral("All Positions"), QStringLiteral("Individual Position"),
                                          QStringLiteral("Assistant to Individual")}));
    // Index 0 is "All Positions", so 1 is the committee's first own position.
    dialog->cmbPosn->setCurrentIndex(1);
    EXPECT_TRUE(gOrgSQL.contains(QStringLiteral("AND CommDesc.Com_Title = 'Captain''s Table' AND Commpos.Pos_Title = "
                                                 "'Individual Position' ")))
        << gOrgSQL.toStdString();
    // Able's post on committee 461 at position 7 is the only match.
    EXPECT_EQ(found(gOrgSQL), QStringList {QStringLiteral("10")}) << "an apostrophe in a title is found";

    dialog->cmbComm->setCurrentIndex(0);
    EXPECT_EQ(dialog->cmbPosn->count(), 10);
    // Guards against the general entry being added a second time when the full list is filled
    // again.
    EXPECT_EQ(items(dialog->cmbPosn).count(QStringLiteral("All Positions")), 1);
    dialog->cmbDept->setCurrentIndex(0);
    EXPECT_FALSE(dialog->cmbComm->isEnabled());
}

TEST_F(OrgSetupTest, ThePrintersTaggedRequestAndADistrictsSquadronNarrowTheList)
{
    // The narrowing, the request and the tag are all in place before the dialog is built, because
    // building it already makes the SELECT.
    useDistrict(412, QStringLiteral("GWS"));
    gFormResult = QStringLiteral("tags");
    exec(QStringLiteral("UPDATE Members SET Tag = TRUE WHERE Mem_ID = 20"));
    auto dialog = open();
    EXPECT_EQ(gOrgSQL, kSelect + kWhere + QStringLiteral("AND (MemberCom.Sqd_No) = 412 AND Members.Tag = TRUE ")
            + QStringLiteral("ORDER BY Members.Last, Members.First; "));
    // Baker appears once: his squadron post carries 412, while his district post carries 0 and
    // fails the squadron filter. Able's post carries 412 as well, but he is not tagged.
    EXPECT_EQ(found(gOrgSQL), QStringList {QStringLiteral("20")});
}

TEST_F(OrgSetupTest, DefaultsAreTheDistrictLevelForAWholeDistrictAndTheSquadronLevelOtherwise)
{
    struct Case {
        QString kind;
        long squadron;
        QString level;
    };
    // A district narrowed to squadron 412 counts as a squadron here, so its default is S and not
    // D.
    const Case cases[] = {{QStringLiteral("District"), 0, QStringLiteral("D")},
        {QStringLiteral("District"), 412, QStringLiteral("S")}, {QStringLiteral("Gullwing Sound"), 0, QStringLiteral("S")}};
    for (const Case& c : cases) {
        gUnitName = c.kind;
        gSquadFilterNo = c.squadron;
        auto dialog = open();
        // Department and order are moved off index 0 first, so that the button has something to
        // put back.
        dialog->cmbDept->setCurrentIndex(3);
        dialog->cmbOrderby->setCurrentIndex(4);
        dialog->cmdDefault_Click();
        EXPECT_EQ(dialog->cmbSDN->currentText(), c.level) << c.kind.toStdString();
        EXPECT_EQ(dialog->cmbDept->currentIndex(), 0);
        EXPECT_EQ(dialog->cmbOrderby->currentIndex(), 0);
        EXPECT_FALSE(dialog->cmbComm->isEnabled());
    }
}

TEST_F(OrgSetupTest, TheChoicesAreRestoredAtTheNextOpening)
{
    {
        // The inner block destroys this dialog before the saved settings are read and the second
        // one opens.
        auto dialog = open();
        // The lists are set from the outside in, as each depends on those before it: Captain's
        // Table is offered only at level S in department 4, and index 2 is its second position.
        dialog->cmbSDN->setCurrentIndex(1);
        dialog->cmbDept->setCurrentIndex(4);
        dialog->cmbComm->setCurrentIndex(dialog->cmbComm->findText(QStringLiteral("Captain's Table")));
        dialog->cmbPosn->setCurrentIndex(2);
        dialog->cmbOrderby->setCurrentIndex(7);
    }
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("OrgList"), QStringLiteral("Order")), QStringLiteral("7"));
    const QString saved = gOrgSQL;
    // Emptied so that the comparison below proves that the second dialog made the SELECT again
    // from the restored choices.
    gOrgSQL.clear();
    auto again = open();
    EXPECT_EQ(again->cmbDept->currentIndex(), 4);
    EXPECT_EQ(again->cmbComm->currentText(), QStringLiteral("Captain's Table"));
    EXPECT_EQ(again->cmbPosn->currentText(), QStringLiteral("Assistant to Individual"));
    EXPECT_EQ(gOrgSQL, saved);
    again->show();
    QApplication::processEvents();
    kbtest::grabShot(*again, QStringLiteral("OrgSetup"));
    EXPECT_THAT(kbtest::layoutFaults(*again), IsEmpty());
    again->hide();
}

} // namespace
