#include "core/DBcommon.h"
#include "members/MemberGrid.h"
#include "platform/ui/FlexGrid.h"
#include "shell/tests/ShellFixture.h"
#include "testsupport/ui/DialogScript.h"

using namespace kb;

namespace shelltest {

namespace {

using MemberGridButtonsTest = ShellTest;

TEST_F(MemberGridButtonsTest, RosterCommAndBoatsOpenTheirGridsOnTheDatabase)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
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

} // namespace

} // namespace shelltest
