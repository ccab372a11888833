#include "core/DBcommon.h"
#include "core/GridWindow.h"
#include "members/MemberGrid.h"
#include "organization/JobGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "shell/tests/ShellFixture.h"
#include "testsupport/ui/DialogScript.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

using namespace kb;

namespace shelltest {

namespace {

// The middle of a cell, in the grid's viewport, with the grid scrolled to
// its top.
QPoint cellPoint(const FlexGrid& grid, int row, int col)
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += toPixelsX(grid.ColWidth(c));
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += toPixelsY(grid.RowHeight(r));
    return {x + toPixelsX(grid.ColWidth(col)) / 2, y + toPixelsY(grid.RowHeight(row)) / 2};
}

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

// The click on a grid button can also activate the main window; that
// activation then runs while the grid is open, after the grid filled, and
// must leave the grid's member recordset open for the next row the user
// clicks. Every grid of the button bar, opened and worked by real clicks.
TEST_F(MemberGridButtonsTest, AnActivationWhileAGridIsOpenLeavesItsRecordsOpen)
{
    startUnitOfTwo();
    window().show();
    const struct {
        int button;
        const char* form;
    } grids[] = {{1, "kb::RosterGrid"}, {2, "kb::GradeGrid"}, {3, "kb::HistoryGrid"}, {4, "kb::CommGrid"},
        {5, "kb::BoatGrid"}, {6, "kb::UserGrid"}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.form);
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_FALSE(window().isActiveWindow());
        bool driven = false;
        kbtest::DialogScript script;
        script.modal(QString::fromLatin1(g.form), [&](QWidget* form) {
            driven = true;
            auto* grid = static_cast<GridWindow*>(form);
            // The grid fills on its first activation; then the window
            // system's activation of the clicked main window arrives.
            QCoreApplication::processEvents();
            const int second = grid->Grid->FixedRows() + 1;
            ASSERT_EQ(grid->Grid->TextMatrix(second, GridWindow::colName), QStringLiteral("Sailor20, Ann"));
            window().activateWindow();
            QTRY_VERIFY(window().isActiveWindow());
            QCoreApplication::processEvents();
            QTest::mouseClick(grid->Grid->viewport(), Qt::LeftButton, {},
                cellPoint(*grid->Grid, second, GridWindow::colName));
            EXPECT_EQ(grid->Grid->Row(), second);
            EXPECT_EQ(gRS->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Sailor20"));
            QTest::mouseClick(grid->cmdClose, Qt::LeftButton);
        });
        QTest::mouseClick(window().Button1[g.button], Qt::LeftButton);
        EXPECT_TRUE(driven);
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
