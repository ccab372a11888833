// The job grid: its fill by level and kind of database, sorts, colours,
// merging, tagging and the reports of the tagged members.
#include "core/DBcommon.h"
#include "organization/JobGrid.h"
#include "organization/tests/OrgFixture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "printing/PrintRoster.h"
#include "core/QuerySelection.h"
#include "core/ProgramPaths.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>
#include <memory>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// The six jobs of SetUp fix the row counts in the tests: three offices at level S for the current
// watch, five over all levels, and one of the next watch that must not show. Eddy holds no office,
// which separates commands that work on every member from those that work on holders. Settings and
// extra jobs go in before the form is made, because the form takes them up when it is built and
// first activated.
class JobGridTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"));
        addMember(20, QStringLiteral("C100002"), QStringLiteral("Baker"), QStringLiteral("Bob"));
        addMember(30, QStringLiteral("C100003"), QStringLiteral("Carr"), QStringLiteral("Cid"));
        // Dunn is the one member here of another squadron, which the squadron column and the
        // district test rely on.
        addMember(40, QStringLiteral("C100004"), QStringLiteral("Dunn"), QStringLiteral("Dee"),
            {{QStringLiteral("Squadron"), QStringLiteral("418")}});
        addMember(50, QStringLiteral("C100005"), QStringLiteral("Eddy"), QStringLiteral("Eve"));
        // The last argument marks the office as on file at headquarters and shows as "yes" in the
        // colHQ column.
        addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, false, true);
        addJob(20, QStringLiteral("S"), QStringLiteral("201"), QStringLiteral("0"));
        addJob(20, QStringLiteral("S"), QStringLiteral("202"), QStringLiteral("3"));
        addJob(30, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("0"));
        addJob(40, QStringLiteral("N"), QStringLiteral("216"), QStringLiteral("3"));
        // The true marks this office as one of the next watch, so Able has one row in the grid and
        // not two.
        addJob(10, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"), -1, true);
    }

    // The grid after the first activation.
    JobGrid& open()
    {
        form = std::make_unique<JobGrid>();
        form->Form_Activate();
        return *form;
    }

    // Texts of one column from top to bottom, without the heading in row 0. It reads the fixture's
    // form, so open() must come first, and a grid made as a local variable is not seen by it.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < form->Grid->Rows(); ++r)
            texts << form->Grid->TextMatrix(r, col);
        return texts;
    }

    // Reads the stored value for the current database. Empty text means that nothing has been
    // saved under the key.
    QString setting(const QString& key) const { return GetSetting(gAppName, gDBSection, key); }

    std::unique_ptr<JobGrid> form;
};

TEST_F(JobGridTest, ShowsTheCurrentWatchOfTheShownLevelWithTitlesNamesAndSquadron)
{
    JobGrid& grid = open();
    EXPECT_EQ(grid.ShownLevel, QStringLiteral("S"));
    EXPECT_EQ(setting(QStringLiteral("OrgLevel")), QStringLiteral("S")) << "the default is written back";
    EXPECT_EQ(grid.Label2->text(), QStringLiteral("S Only"));
    EXPECT_EQ(column(JobGrid::colName),
        (QStringList {QStringLiteral("Able, Ann"), QStringLiteral("Baker, Bob"), QStringLiteral("Baker, Bob")}))
        << "organization order, next watch left out";
    const FlexGrid* g = grid.Grid;
    EXPECT_EQ(g->TextMatrix(1, JobGrid::colLevel), QStringLiteral("S"));
    EXPECT_EQ(g->TextMatrix(1, JobGrid::colDepartment), QStringLiteral("Bridge Officers"));
    EXPECT_EQ(g->TextMatrix(1, JobGrid::colCommittee), QStringLiteral("Commander"));
    EXPECT_EQ(g->TextMatrix(1, JobGrid::colPosition), QStringLiteral("Individual Position"));
    EXPECT_EQ(g->TextMatrix(1, JobGrid::colCert), QStringLiteral("C100001"));
    EXPECT_EQ(g->TextMatrix(1, JobGrid::colSquadron), QStringLiteral("Gullwing Sound"));
    // Row 1 is Able's office 101, the one marked as on file at headquarters. Baker's in row 2 is
    // not, and its cell stays empty.
    EXPECT_EQ(g->TextMatrix(1, JobGrid::colHQ), QStringLiteral("yes"));
    EXPECT_EQ(g->TextMatrix(2, JobGrid::colHQ), QString());
    EXPECT_EQ(g->TextMatrix(3, JobGrid::colCommittee), QStringLiteral("Nominating Committee"));
    EXPECT_EQ(g->TextMatrix(3, JobGrid::colPosition), QStringLiteral("Official Member"));
    // The id and code columns are hidden by a width of 0 but keep their texts, so other code can
    // still read them.
    for (int col : {JobGrid::colID, JobGrid::colDC, JobGrid::colCC, JobGrid::colPC})
        EXPECT_EQ(g->ColWidth(col), 0) << col;
    // One entry for each grid row, with 0 for the heading, so a grid row number can be used as the
    // index directly. Baker appears twice because he holds two offices.
    EXPECT_EQ(grid.RowMemID, (std::vector<long> {0, 10, 20, 20}));
    EXPECT_TRUE(grid.mnuReport->menuAction()->isEnabled());

    // Index 3 is the entry for all levels, stored as "A". Organization order then puts D before N
    // before S.
    grid.mnuLevelO_Click(3);
    EXPECT_EQ(column(JobGrid::colLevel),
        (QStringList {QStringLiteral("D"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"),
            QStringLiteral("S")}));
    EXPECT_EQ(setting(QStringLiteral("OrgLevel")), QStringLiteral("A"));
    EXPECT_TRUE(grid.mnuLevelO[3]->isChecked());
    EXPECT_FALSE(grid.mnuLevelO[0]->isChecked());
    // Row 2 is Dunn's national office 216.
    EXPECT_EQ(grid.Grid->TextMatrix(2, JobGrid::colSquadron), QStringLiteral("Tern Harbor"))
        << "a national office of a member of another squadron shows the member's squadron";
}

TEST_F(JobGridTest, TheLevelShownAtFirstFollowsTheKindOfDatabaseUntilOneIsChosen)
{
    struct Case {
        QString kind;
        long squadron;
        QString level;
    };
    // A district database starts at D, but with one squadron filtered it starts at S like a
    // squadron's own. "MM Only" starts at N.
    const Case cases[] = {
        {QStringLiteral("Gullwing Sound"), 0, QStringLiteral("S")},
        {QStringLiteral("MM Only"), 0, QStringLiteral("N")},
        {QStringLiteral("District"), 0, QStringLiteral("D")},
        {QStringLiteral("District"), 412, QStringLiteral("S")},
    };
    for (const Case& c : cases) {
        // A stored level wins over the kind of database, so the settings are cleared before each
        // case; otherwise a level left by an earlier case could decide the result.
        DeleteSetting(gAppName, gDBSection);
        gUnitName = c.kind;
        gSquadFilterNo = c.squadron;
        JobGrid grid;
        EXPECT_EQ(grid.ShownLevel, c.level) << c.kind.toStdString() << " " << c.squadron;
    }
    // The last case left a district with squadron 412 in place, which would give S by itself.
    // Getting N shows that the stored level comes first.
    SaveSetting(gAppName, gDBSection, QStringLiteral("OrgLevel"), QStringLiteral("N"));
    JobGrid chosen;
    EXPECT_EQ(chosen.ShownLevel, QStringLiteral("N"));
    EXPECT_TRUE(chosen.mnuLevelO[2]->isChecked());
}

TEST_F(JobGridTest, ADistrictWithOneSquadronShownListsThatSquadronsRowsAndItsMembersOtherOffices)
{
    useDistrict(418, QStringLiteral("TNH"));
    // The last argument gives the squadron of the office itself. The office in 418 must be listed
    // and the one in 425 must not.
    addJob(40, QStringLiteral("S"), QStringLiteral("105"), QStringLiteral("7"), 418);
    addJob(30, QStringLiteral("S"), QStringLiteral("106"), QStringLiteral("7"), 425);
    // All levels must be chosen before the form is made, or Dunn's national and squadron offices
    // could not both appear.
    SaveSetting(gAppName, gDBSection, QStringLiteral("OrgLevel"), QStringLiteral("A"));
    open();
    // Carr's district office is left out as well, because he is not a member of squadron 418.
    EXPECT_EQ(form->RowMemID, (std::vector<long> {0, 40, 40}))
        << "member 40 of squadron 418: the national office without a squadron and the squadron office";
}

TEST_F(JobGridTest, SortingByNameKeepsAMembersOfficesTogetherAndTheSettingIsRemembered)
{
    SaveSetting(gAppName, gDBSection, QStringLiteral("OrgLevel"), QStringLiteral("A"));
    JobGrid& grid = open();
    EXPECT_TRUE(grid.mnuSortOrg->isChecked()) << "no setting: organization order";
    // Unlike the level, whose default is written back, the sort order is stored only once the user
    // picks one.
    EXPECT_TRUE(setting(QStringLiteral("SortMode")).isEmpty()) << "nothing written at load";
    grid.mnuSortName_Click();
    EXPECT_EQ(setting(QStringLiteral("SortMode")), QStringLiteral("1"));
    EXPECT_EQ(column(JobGrid::colName),
        (QStringList {QStringLiteral("Able, Ann"), QStringLiteral("Baker, Bob"), QStringLiteral("Baker, Bob"),
            QStringLiteral("Carr, Cid"), QStringLiteral("Dunn, Dee")}));
    // Rows 2 and 3 are Baker's. Committees 201 and 202 show as 1 and 2 in this column, since it
    // holds the number without the department.
    EXPECT_EQ(column(JobGrid::colCC).mid(1, 2), (QStringList {QStringLiteral("1"), QStringLiteral("2")}))
        << "Baker's offices by committee number";
    // RowMemID has to be rebuilt with each sort. If it kept the old order, a command on a row
    // would reach the wrong member.
    EXPECT_EQ(grid.RowMemID, (std::vector<long> {0, 10, 20, 20, 30, 40})) << "ids follow the sort";
    EXPECT_TRUE(grid.mnuSortName->isChecked());
    EXPECT_FALSE(grid.mnuSortOrg->isChecked());

    // A second form stands for the next opening of the window and must find the stored order
    // without a click.
    JobGrid again;
    again.Form_Activate();
    EXPECT_EQ(again.SortKind, 1);
}

TEST_F(JobGridTest, MergingGroupsLevelNameAndCertificateAndInOrganizationOrderDepartmentAndCommittee)
{
    JobGrid& grid = open();
    // The same menu entry switches merging on and off. Its text always names the next step, so it
    // reads "Unmerge Cells" while merging is on.
    grid.mnuGridMerge_Click();
    EXPECT_EQ(setting(QStringLiteral("merge")), QStringLiteral("True"));
    EXPECT_EQ(grid.mnuGridMerge->text(), QStringLiteral("Unmerge Cells"));
    EXPECT_EQ(grid.Grid->MergeCells(), flexMergeRestrictColumns);
    for (int col : {JobGrid::colLevel, JobGrid::colDepartment, JobGrid::colCommittee, JobGrid::colName, JobGrid::colCert})
        EXPECT_TRUE(grid.Grid->MergeCol(col)) << col;
    // In name order neighbouring rows belong to one member, not to one department, so department
    // and committee stop merging while name and certificate go on.
    grid.mnuSortName_Click();
    EXPECT_FALSE(grid.Grid->MergeCol(JobGrid::colDepartment));
    EXPECT_FALSE(grid.Grid->MergeCol(JobGrid::colCommittee));
    EXPECT_TRUE(grid.Grid->MergeCol(JobGrid::colName));
    grid.mnuGridMerge_Click();
    EXPECT_EQ(grid.Grid->MergeCells(), flexMergeNever);
    EXPECT_EQ(setting(QStringLiteral("merge")), QStringLiteral("False"));
}

TEST_F(JobGridTest, TheColourOrganizerAlternatesPerDepartmentAndPerCommittee)
{
    // With the three squadron offices of SetUp these make six rows over departments 1 to 4. The
    // 404 here is a squadron office, apart from Carr's district office with the same number, which
    // level S does not show.
    addJob(50, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("0"));
    addJob(30, QStringLiteral("S"), QStringLiteral("301"), QStringLiteral("7"));
    addJob(40, QStringLiteral("S"), QStringLiteral("404"), QStringLiteral("0"));
    JobGrid& grid = open();
    grid.mnuGridColor_Click();
    EXPECT_EQ(setting(QStringLiteral("colorsort")), QStringLiteral("True"));
    EXPECT_EQ(grid.mnuGridColor->text(), QStringLiteral("Remove Color Organizer"));
    // CellBackColor answers for the current cell, so the row and column are set first. The call
    // therefore moves the grid's current cell.
    const auto back = [&](int row, int col) {
        grid.Grid->setRow(row);
        grid.Grid->setCol(col);
        return grid.Grid->CellBackColor();
    };
    const long blue = RGB(192, 192, 255), yellow = RGB(255, 255, 192), green = RGB(192, 255, 192),
               white = RGB(255, 255, 255);
    // Rows: 101 (dept 1), 201, 202, 204 (dept 2), 301 (dept 3), 404 (dept 4).
    const long departments[] = {blue, yellow, yellow, yellow, blue, yellow};
    // Each row here is a different committee, so the colour changes on every row, while the
    // department colour holds through rows 2 to 4, all of department 2. The committee colour also
    // covers the name and headquarters columns.
    const long committees[] = {green, white, green, white, green, white};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(back(r, JobGrid::colDepartment), departments[r - 1]) << r;
        EXPECT_EQ(back(r, JobGrid::colName), committees[r - 1]) << r;
        EXPECT_EQ(back(r, JobGrid::colHQ), committees[r - 1]) << r;
    }

    // Without the grouping by department the stripes would mean nothing, so sorting by name turns
    // the cells white.
    grid.mnuSortName_Click();
    EXPECT_EQ(back(1, JobGrid::colDepartment), white) << "no organizer colours in name order";
}

TEST_F(JobGridTest, EnterInTheTagColumnTogglesTheMemberAndTheCount)
{
    JobGrid& grid = open();
    grid.Grid->setRow(2);
    grid.Grid->setCol(JobGrid::colTag);
    int enter = 13;
    // The tag belongs to the member and is stored in Members, not with the office. Baker has two
    // rows in the grid, yet the count reads 1.
    grid.Grid_KeyPress(enter);
    EXPECT_EQ(grid.Grid->TextMatrix(2, JobGrid::colTag), QStringLiteral("*"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM Members WHERE Mem_ID = 20")).toString(), QStringLiteral("1"));
    EXPECT_EQ(grid.lblTag->text(), QStringLiteral("1"));
    EXPECT_TRUE(gDBchanged);
    // A double click acts on the current cell in the same way as Enter, so it takes the tag off
    // again.
    grid.Grid_DblClick();
    EXPECT_EQ(grid.Grid->TextMatrix(2, JobGrid::colTag), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM Members WHERE Mem_ID = 20")).toString(), QStringLiteral("0"));
    EXPECT_EQ(grid.lblTag->text(), QStringLiteral("0"));

    // The row stays the same and just the column changes, so the unchanged tag is due to the
    // column alone.
    grid.Grid->setCol(JobGrid::colName);
    grid.Grid_KeyPress(enter);
    EXPECT_EQ(grid.Grid->TextMatrix(2, JobGrid::colTag), QString()) << "only the tag column toggles";
}

TEST_F(JobGridTest, TagAllTagsTheShownLevelsHoldersAndClearAllClearsEveryMember)
{
    // Eddy has no office and is in no row of the grid. His tag shows that "tag all" adds to the
    // tags already set, and that "clear" reaches beyond the rows shown.
    exec(QStringLiteral("UPDATE Members SET Tag = TRUE WHERE Mem_ID = 50"));
    JobGrid& grid = open();
    grid.cmdTagAll_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = TRUE ORDER BY Mem_ID")),
        (QStringList {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")}))
        << "holders at level S; tags already set stay";
    EXPECT_EQ(column(JobGrid::colTag), (QStringList {QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*")}));
    // The count covers Able, Baker and Eddy, so it includes a member whom the grid does not list.
    EXPECT_EQ(grid.lblTag->text(), QStringLiteral("3"));

    grid.cmdTagClear_Click();
    EXPECT_TRUE(rows(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = TRUE")).isEmpty())
        << "members without a job are cleared too";
    EXPECT_EQ(grid.lblTag->text(), QStringLiteral("0"));
}

TEST_F(JobGridTest, TagListTagsTheHoldersOfTheChosenOrganizationQuery)
{
    SaveSetting(gAppName, gDBSection, QStringLiteral("OrgLevel"), QStringLiteral("A"));
    JobGrid& grid = open();
    EXPECT_EQ(grid.cmb2->itemText(grid.cmb2->count() - 1), QStringLiteral("All Offices"));
    // Chairs are the holders with position 0: Baker through 201 and Carr through 404. Able has
    // position 7 and Dunn position 3, so both stay untagged.
    grid.cmb2->setCurrentIndex(grid.cmb2->findText(QStringLiteral("Committee Chairs")));
    grid.cmdTagList_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = TRUE ORDER BY Mem_ID")),
        (QStringList {QStringLiteral("20"), QStringLiteral("30")}));

    // "All Offices" is the last entry of the list. It brings in Able and Dunn, while Eddy stays
    // out because he holds no office.
    grid.cmb2->setCurrentIndex(grid.cmb2->count() - 1);
    grid.cmdTagList_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = TRUE ORDER BY Mem_ID")),
        (QStringList {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40")}))
        << "All Offices at all levels: every holder of the current watch";
}

TEST_F(JobGridTest, AnEmptyLevelShowsOneBlankRowWithoutReportsAndTheTagCommandsDoNothing)
{
    SaveSetting(gAppName, gDBSection, QStringLiteral("OrgLevel"), QStringLiteral("D"));
    // Carr's 404 is the one district office of SetUp, so level D is left with no rows.
    exec(QStringLiteral("DELETE * FROM MemberCom WHERE SDN = 'D'"));
    JobGrid& grid = open();
    // Two rows are the heading and one blank row. GridEmpty tells that blank row from a real
    // office, and the tag commands must not take it for one.
    EXPECT_TRUE(grid.GridEmpty);
    EXPECT_EQ(grid.Grid->Rows(), 2);
    EXPECT_EQ(grid.Grid->TextMatrix(1, JobGrid::colName), QString());
    EXPECT_FALSE(grid.mnuReport->menuAction()->isEnabled());
    grid.cmdTagAll_Click();
    grid.cmdTagList_Click();
    EXPECT_TRUE(rows(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = TRUE")).isEmpty());
}

TEST_F(JobGridTest, ReportsGoToThePrinterOrTheExporterWithTheTaggedMembers)
{
    JobGrid& grid = open();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("No records selected"));
        // No member is tagged yet, so the command ends with this box and opens no report.
        grid.MnuReportPrint_Click();
    }
    // The tags go straight into the database after the grid was filled, so the report has to read
    // them there and not from the grid.
    exec(QStringLiteral("UPDATE Members SET Tag = TRUE WHERE Mem_ID IN (20, 50)"));
    QString request, header, footer;
    {
        kbtest::DialogScript script;
        // The request, header and footer are copied while the print form is open, because the
        // first two are emptied again once it closes, as the checks below show.
        script.modal(QStringLiteral("PrintRoster"), [&](QWidget*) {
            request = gFormResult;
            header = gRosterHeader;
            footer = gPrintFooter;
        });
        grid.MnuReportPrint_Click();
    }
    EXPECT_EQ(request, QStringLiteral("tags"));
    EXPECT_EQ(header, QStringLiteral("Gullwing Sound"));
    EXPECT_EQ(footer, QStringLiteral("Organization"));
    EXPECT_TRUE(gFormResult.isEmpty());
    EXPECT_TRUE(gRosterHeader.isEmpty());
    EXPECT_TRUE(gQuerySQL.contains(QStringLiteral("Tag = True")));
    // Baker holds offices and Eddy none, and both are in the result: the query goes by the tag and
    // not by the job table.
    EXPECT_EQ(rows(gQuerySQL).size(), 2) << "every tagged member, holder or not";
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("ExportCSV"), [](QWidget*) {});
        grid.mnuReportFile_Click();
    }
    QString opener;
    {
        kbtest::DialogScript script;
        // The opener's letter is handed over in gFormResult and can be read while the form is
        // open.
        script.modal(QStringLiteral("Make CSV File"), [&](QWidget*) { opener = gFormResult; });
        grid.mnuOrgCSV_Click();
    }
    EXPECT_EQ(opener, QStringLiteral("O"));
}

TEST_F(JobGridTest, WithTheProgramsWheelOnTheGridScrollsThreeRowsAndNotItself)
{
    // Sixty more offices at level S make the list longer than the window, so there is room to
    // scroll.
    for (long id = 100; id < 160; ++id) {
        addMember(id, QStringLiteral("D%1").arg(id), QStringLiteral("Member%1").arg(id), QStringLiteral("X"));
        addJob(id, QStringLiteral("S"), QStringLiteral("306"), QStringLiteral("3"));
    }
    // Set before the form is made, because the form decides at that point who handles the wheel.
    // The grid's own scrolling must then be off, or one turn would move the rows twice.
    gMouseWheel = true;
    form = std::make_unique<JobGrid>();
    EXPECT_FALSE(form->Grid->WheelScrolling());
    // Shown for real, since the wheel test needs a laid-out grid with a top row. The events are
    // processed before the position is read.
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Grid->isVisible());
    const int top = form->Grid->TopRow();
    // An angle of -120 is one notch towards the user in Qt, and it must move the top row down by
    // three. The event goes to the viewport, the part of a scroll area that receives the wheel.
    QWheelEvent wheel(QPointF(20, 40), form->Grid->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Grid->viewport(), &wheel);
    EXPECT_EQ(form->Grid->TopRow(), top + 3);
    form->hide();
}

TEST_F(JobGridTest, TheCustomListModeLeavesOnlyTaggingAndTheWindowCannotBeClosed)
{
    JobGrid& grid = open();
    // Qt reports a child as visible only inside a visible window, so the form must be shown before
    // Frame1 can be checked.
    grid.show();
    grid.mnuAssignSaveTag_Click();
    EXPECT_TRUE(grid.Frame1->isVisible());
    // While a list is being put together, leaving the window, changing the level and the other
    // file commands are off. Tagging stays on, because the tags decide what goes into the list.
    EXPECT_FALSE(grid.cmdExit->isEnabled());
    EXPECT_FALSE(grid.mnuLevel->menuAction()->isEnabled());
    EXPECT_FALSE(grid.mnuAssign->menuAction()->isEnabled());
    EXPECT_TRUE(grid.cmdTagAll->isEnabled());
    // close() returns false when the form refuses, so the list mode has to be ended first with
    // save or cancel.
    EXPECT_FALSE(grid.close());
    EXPECT_TRUE(grid.isVisible());
    kbtest::grabShot(grid, QStringLiteral("JobGrid-custom-list"));
    EXPECT_THAT(kbtest::layoutFaults(grid), IsEmpty());
    // Cancel gives back the exit button and the menus without writing a list.
    grid.CmdCancel_Click();
    EXPECT_FALSE(grid.Frame1->isVisible());
    EXPECT_TRUE(grid.cmdExit->isEnabled());
    EXPECT_TRUE(grid.mnuAssign->menuAction()->isEnabled());
    grid.hide();
}

TEST_F(JobGridTest, LooksAsAGridFormShouldInColourAndMerged)
{
    // Level, colours and merging are stored beforehand, so the form has to come up with them in
    // place and no menu is clicked.
    SaveSetting(gAppName, gDBSection, QStringLiteral("OrgLevel"), QStringLiteral("A"));
    SaveSetting(gAppName, gDBSection, QStringLiteral("colorsort"), QStringLiteral("True"));
    SaveSetting(gAppName, gDBSection, QStringLiteral("merge"), QStringLiteral("True"));
    // Gives committee 201 a second holder beside Baker, so the merged view has a committee cell
    // that spans two rows.
    addJob(30, QStringLiteral("S"), QStringLiteral("201"), QStringLiteral("3"));
    form = std::make_unique<JobGrid>();
    form->show();
    QApplication::processEvents();
    const QImage shot = kbtest::grabShot(*form, QStringLiteral("JobGrid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(form->Picture1->isVisible());
    EXPECT_GT(form->Grid->height(), 0);
    // The grid has to end inside the client area; otherwise its last rows would be cut off by the
    // window's edge.
    EXPECT_LE(form->Grid->geometry().bottom(), form->client->height());
    form->hide();
}

} // namespace
