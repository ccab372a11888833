/*
 * Clicks the main window's education buttons and checks the grids they open. The start order is
 * the same in each test: the database is made, remembered as the primary one, and only then
 * started. openGrid scripts the answer to the form first and clicks afterwards, and the member
 * names are compared inside that scripted step, while the grid is open.
 */
#include "core/DBcommon.h"
#include "education/GradeGrid.h"
#include "education/HistoryGrid.h"
#include "platform/Installation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "shell/tests/ShellFixture.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QComboBox>

using namespace kb;

namespace shelltest {

namespace {

using EducationButtonsTest = ShellTest;

// Opens the grid of a main-window button and checks the names it lists.
void openGrid(KV_Main& main, int button, const QString& form, const QStringList& names)
{
    kbtest::DialogScript script;
    // The step must be in the script before the click below, because the form is modal and is
    // closed by this step. Row 0 is left out of the comparison, so the names are read from row 1
    // on.
    script.modal(form, [&](QWidget* w) {
        auto* grid = static_cast<EducationGrid*>(w);
        grid->Form_Activate();
        QStringList shown;
        for (int r = 1; r < grid->Grid->Rows(); ++r)
            shown << grid->Grid->TextMatrix(r, EducationGrid::colName);
        EXPECT_EQ(shown, names) << form.toStdString();
        grid->cmdClose_Click();
    });
    main.Button1_Click(button);
}

TEST_F(EducationButtonsTest, GradeAndHistoryOpenTheirGridsEveryTime)
{
    makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    const QStringList both = {QStringLiteral("Sailor10, Ann"), QStringLiteral("Sailor20, Ann")};
    // The second pass opens both grids again after they were closed, so a grid that works only on
    // its first opening fails here.
    for (int opening = 0; opening < 2; ++opening) {
        openGrid(window(), 2, QStringLiteral("kb::GradeGrid"), both);
        openGrid(window(), 3, QStringLiteral("kb::HistoryGrid"), both);
    }
    EXPECT_EQ(window().Button1[2]->toolTip(), QStringLiteral("Grade, dates earned, merit marks etc."));
}

TEST_F(EducationButtonsTest, ADistrictDatabaseShowsTheChosenSquadronsMembers)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBD4.mdb"), QStringLiteral("District"), QStringLiteral("D4"), 6409, 4, 2);
    // With one member in each squadron, the filter for 412 must leave Sailor20 alone, while the
    // unfiltered grid shows both.
    exec(db, QStringLiteral("UPDATE Members SET Squadron = '412' WHERE Mem_ID = 20"));
    exec(db, QStringLiteral("UPDATE Members SET Squadron = '418' WHERE Mem_ID = 10"));
    rememberPrimary(QStringLiteral("DBD4.mdb"));
    startUnit();
    openGrid(window(), 3, QStringLiteral("kb::HistoryGrid"),
        {QStringLiteral("Sailor10, Ann"), QStringLiteral("Sailor20, Ann")});
    window().Combo3->setCurrentIndex(1);
    window().Combo3_Click();
    // The two lists below mean something only under this filter, so the test stops here if the
    // choice did not set it.
    ASSERT_EQ(gSquadFilterNo, 412);
    openGrid(window(), 2, QStringLiteral("kb::GradeGrid"), {QStringLiteral("Sailor20, Ann")});
    openGrid(window(), 3, QStringLiteral("kb::HistoryGrid"), {QStringLiteral("Sailor20, Ann")});
}

TEST_F(EducationButtonsTest, TheCourseCodeButtonOpensTheCourseCodePage)
{
    makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    kbtest::OpenedUrls opened;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::GradeGrid"), [](QWidget* w) {
        auto* grid = static_cast<GradeGrid*>(w);
        grid->Form_Activate();
        grid->cmdCcodes_Click();
        grid->cmdClose_Click();
    });
    // This question comes up from cmdCcodes_Click, while the grid is still open, so it too is
    // scripted before the button is clicked.
    script.msgBox(QStringLiteral("Go online to KORV Course Code page."), vbYes);
    window().Button1_Click(2);
    ASSERT_EQ(opened.urls().size(), 1);
    EXPECT_EQ(opened.urls()[0].toString(), installSetting(QStringLiteral("HQSite")) + QStringLiteral("/education/coursecodes.htm"));
}

} // namespace

} // namespace shelltest
