/*
 * Opens the user grid twice through its toolbar button and checks that the fills marked stale
 * during the first visit are computed by the second. The extra field is put into the database file
 * before the window starts, and a script drives each modal grid.
 */
#include "core/DBcommon.h"
#include "members/MemberFlags.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "shell/tests/ShellFixture.h"
#include "testsupport/ui/DialogScript.h"
#include "userfields/UserGrid.h"

using namespace kb;

namespace shelltest {

namespace {

using UserButtonTest = ShellTest;

TEST_F(UserButtonTest, TheUserButtonOpensTheUserGridAndAClosedGridRefreshesTheFills)
{
    const QString path = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    {
        // The block closes and releases this connection before the program opens the same file.
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, SystemConnect());
        db->Execute(QStringLiteral("ALTER TABLE UserFields ADD COLUMN [Badge] TEXT(40)"));
        db->Execute(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, FieldTable, GridLocation, "
                                   "GridOrder, BDUType, StufferIndex) VALUES ('Badge', 'Badge', 'UserFields', "
                                   "'User', 3, 'T40', 2)"));
        db->Close();
    }
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    // One opening cannot show the refresh: round 0 finds the Badge cell empty, round 1 finds the
    // member's name in it.
    for (int opening = 0; opening < 2; ++opening) {
        kbtest::DialogScript script;
        // Runs while Button1_Click is still waiting on the modal form, so it must close the grid
        // itself for that call to return.
        script.modal(QStringLiteral("kb::UserGrid"), [&](QWidget* form) {
            auto* grid = static_cast<UserGrid*>(form);
            grid->Form_Activate();
            EXPECT_EQ(grid->Grid->Rows(), 4);
            EXPECT_EQ(grid->Grid->TextMatrix(UserGrid::rowCaptions, UserGrid::colFirstUser), QStringLiteral("Badge"));
            EXPECT_EQ(grid->Grid->TextMatrix(UserGrid::rowFirstMember, UserGrid::colName), QStringLiteral("Sailor10, Ann"));
            // The fills are recomputed once the grid is closed.
            EXPECT_EQ(grid->Grid->TextMatrix(UserGrid::rowFirstMember, UserGrid::colFirstUser),
                opening == 0 ? QString() : QStringLiteral("Sailor10, Ann"));
            gFillsStale = true;
            grid->cmdClose_Click();
        });
        window().Button1_Click(6);
        // The flag was raised inside the dialog, so finding it false shows that the button's
        // handler did the refresh after closing.
        EXPECT_FALSE(gFillsStale);
    }
}

} // namespace

} // namespace shelltest
