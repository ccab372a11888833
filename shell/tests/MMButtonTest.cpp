// The main window's "MM" button opens the merit-mark worksheet, and the
// set-up that follows writes the merit-mark file with its backup.
#include "core/MeritMarkGlobals.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMsubO.h"
#include "platform/ui/FlexGrid.h"
#include "shell/tests/ShellFixture.h"
#include "testsupport/ui/DialogScript.h"

#include <QFileInfo>
#include <QPushButton>

using namespace kb;
using shelltest::ShellTest;

TEST_F(ShellTest, TheMMButtonOpensTheWorksheetAndTheSetUpWritesTheFile)
{
    makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 3);
    const QString db = dataFolder() + QStringLiteral("DBGWS.mdb");
    exec(db, QStringLiteral("UPDATE Members SET Squadron = '412', MemTypeStat = 'AC10'"));
    exec(db, QStringLiteral("UPDATE Members SET SquadRank = 'Cdr' WHERE Mem_ID = 10"));
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    int rows = 0;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("MMGrid"), [&rows](QWidget* form) {
        auto* grid = static_cast<MMGrid*>(form);
        grid->cmdAddall->click();
        rows = grid->Grid->Rows();
        grid->cmdClose->click();
    });
    window().Button1_Click(8);
    EXPECT_EQ(rows, 4);
    EXPECT_FALSE(gMMChanged);
    EXPECT_EQ(QFileInfo(gMMFilePath).size(), 2 * 529);
    EXPECT_EQ(QFileInfo(gMMBackupPath).size(), 2 * 529);
}

// In a merit-mark-only database the committee is chosen from the worksheet.
// The main window's activation can run while the worksheet is open (the
// click on "MM" activated it); the choice must still open on the database.
TEST_F(ShellTest, SelectCommitteeOpensInAMeritMarkOnlyDatabase)
{
    makeUnitDatabase(QStringLiteral("dbd60.mdb"), QStringLiteral("MM Only"), QStringLiteral("D60"), 9960, 60, 3);
    rememberPrimary(QStringLiteral("dbd60.mdb"));
    startUnit();
    bool offered = false;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("MMGrid"), [&](QWidget* form) {
        auto* grid = static_cast<MMGrid*>(form);
        window().Form_Activate();
        grid->mnuOptions_Click();
        grid->cmdClose->click();
    });
    script.modal(QStringLiteral("MMsubO"), [&](QWidget* dialog) {
        offered = true;
        static_cast<MMsubO*>(dialog)->cmdCancel->click();
    });
    window().Button1_Click(8);
    EXPECT_TRUE(offered);
}
