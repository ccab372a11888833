#include "core/DBcommon.h"
#include "members/MemberGrid.h"
#include "organization/JobGrid.h"
#include "platform/ui/FlexGrid.h"
#include "shell/tests/ShellFixture.h"
#include "testsupport/ui/DialogScript.h"

using namespace kb;

namespace shelltest {

namespace {

class MemberGridButtonsTest : public ShellTest {
protected:
    // Starts on a unit database of two members.
    void startUnitOfTwo()
    {
        makeUnitDatabase(
            QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        startUnit();
    }
};

TEST_F(MemberGridButtonsTest, RosterCommAndBoatsOpenTheirGridsOnTheDatabase)
{
    startUnitOfTwo();
    const struct {
        int button;
        const char* form;
        int columns;
    } grids[] = {{1, "kb::RosterGrid", 26}, {4, "kb::CommGrid", 16}, {5, "kb::BoatGrid", 19}};
    for (const auto& g : grids) {
        kbtest::DialogScript script;
        script.modal(QString::fromLatin1(g.form), [&](QWidget* form) {
            auto* grid = static_cast<MemberGrid*>(form);
            grid->Form_Activate();
            EXPECT_EQ(grid->Grid->Rows(), 3) << g.form;
            EXPECT_EQ(grid->Grid->Cols(), g.columns) << g.form;
            EXPECT_EQ(grid->Grid->TextMatrix(1, MemberGrid::colName), QStringLiteral("Sailor10, Ann"))
                << g.form;
            grid->cmdClose_Click();
        });
        window().Button1_Click(g.button);
    }
}

// The click on a grid button can also activate the main window; its
// activation then runs while the grid is open, and must leave the grid's
// member recordset open for the next row the user clicks.
TEST_F(MemberGridButtonsTest, AnActivationWhileAGridIsOpenLeavesItsRecordsOpen)
{
    startUnitOfTwo();
    const struct {
        int button;
        const char* form;
    } grids[] = {{1, "kb::RosterGrid"}, {4, "kb::CommGrid"}, {5, "kb::BoatGrid"}};
    for (const auto& g : grids) {
        kbtest::DialogScript script;
        script.modal(QString::fromLatin1(g.form), [&](QWidget* form) {
            auto* grid = static_cast<MemberGrid*>(form);
            grid->Form_Activate();
            window().Form_Activate();
            grid->Grid->setRow(2);
            EXPECT_EQ(gRS->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Sailor20")) << g.form;
            grid->cmdClose_Click();
        });
        window().Button1_Click(g.button);
    }
}

// "Org." after "Exit" and a switch to another unit's database shows that
// database's assignments, and the closed grid holds no file open.
TEST_F(MemberGridButtonsTest, TheJobGridReadsTheDatabaseCurrentAtEachOpening)
{
    const QString job = QStringLiteral(
        "INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
        "VALUES (%1, %2, '2', '201', '0', 'S', FALSE, FALSE)");
    const QString first = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    exec(first, job.arg(10).arg(412));
    const QString second = makeUnitDatabase(
        QStringLiteral("DBTHB.mdb"), QStringLiteral("Tern Harbor"), QStringLiteral("THB"), 418, 4, 2);
    exec(second, job.arg(20).arg(418));
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    const auto openOrg = [&] {
        QString shown;
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::JobGrid"), [&](QWidget* form) {
            auto* grid = static_cast<JobGrid*>(form);
            grid->Form_Activate();
            shown = grid->Grid->TextMatrix(1, JobGrid::colName);
            grid->cmdExit_Click();
        });
        window().Button1_Click(7);
        return shown;
    };
    EXPECT_EQ(openOrg(), QStringLiteral("Sailor10, Ann"));
    EXPECT_FALSE(jet::DatabaseInUse(first));

    gPrimaryDBPath = gCurDBPath = second;
    gBackupDBPath = dataFolder() + QStringLiteral("DBTHB.bak");
    ASSERT_TRUE(window().SetupDatabase());
    EXPECT_EQ(openOrg(), QStringLiteral("Sailor20, Ann"));
}

} // namespace

} // namespace shelltest
