/*
 * Drives the next-watch editor through its own handlers and checks both what the grid shows and
 * what reaches the database. Each test seeds members' jobs, builds an OD_Nextwatch on them,
 * selects a cell through the helpers, calls a command and reads back cells, marks, slate and
 * queue. The seeds must be in place before the editor is built, since its first display is checked
 * against them. Message boxes are scripted before the command that opens them, because they are
 * answered while that command is still running. The stored tables and the gODChanged and
 * gNextODQueued flags show whether a command merely saved or also exported.
 */
#include "watch/tests/WatchFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"

#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OD_Nextwatch.h"
#include "watch/OfficerUpload.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;

namespace watchtest {

namespace {

// Grid rows count from 1 while editor.Offices counts from 0, so the office of a row is Offices[row
// - 1]: kXO is row 2 and Offices[1]. kAide is the last of the 27 rows.
constexpr int kCommander = 1, kXO = 2, kSEO = 3, kAO = 4, kSecretary = 5, kAide = 27;
using Col = OD_Nextwatch;

QString cell(OD_Nextwatch& editor, int row, int col)
{
    return editor.Grid->TextMatrix(row, col);
}

// Clicks a cell, as a user does before a command.
void click(OD_Nextwatch& editor, int row, int col = OD_Nextwatch::colNext)
{
    // The click handlers take no arguments, so row and column must be set on the grid first; they
    // are how a handler learns which cell is meant.
    editor.Grid->setRow(row);
    editor.Grid->setCol(col);
    editor.Grid_Click();
}

// Sends the single click first, as a real double click does, so both handlers run on the same
// cell.
void doubleClick(OD_Nextwatch& editor, int row, int col)
{
    click(editor, row, col);
    editor.Grid_DblClick();
}

// Matches the start of the entry, so "Carver" is enough for "Carver, Cy". If nothing matches,
// findText() gives -1 and the combo box ends up with no selection.
void choose(OD_Nextwatch& editor, const QString& name)
{
    editor.cmbName->setCurrentIndex(editor.cmbName->findText(name, Qt::MatchStartsWith));
}

} // namespace

class NextWatchTest : public WatchTest {
protected:
    // Current holders Baker and Carver (Commander), Abbot (XO), Baker (AO);
    // next-watch holders Carver (Commander) and Abbot (SEO); the Commander's
    // mark stored from an earlier visit; one queued row of each watch.
    void slates()
    {
        // Two current holders share office 101. Carver is added first, yet the tests expect the
        // grid to show Baker as the current Commander.
        addJob(kCarver, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
        addJob(kBaker, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
        addJob(kAbbot, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"));
        addJob(kBaker, QStringLiteral("S"), QStringLiteral("104"), QStringLiteral("7"));
        addJob(kCarver, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, true);
        addJob(kAbbot, QStringLiteral("S"), QStringLiteral("103"), QStringLiteral("7"), -1, true);
        // A job number here is 5, the first digit of the office, the 7, then the rest of the
        // office: 101 with 7 is 51701 and 104 with 7 is 51704.
        exec(QStringLiteral("INSERT INTO NextOD_Changes (JobNo, Changed) VALUES ('51701', TRUE)"));
        exec(QStringLiteral("INSERT INTO NextOD_Changes (JobNo, Changed) VALUES ('51702', FALSE)"));
        // The two queued rows differ in their last argument. A successful export replaces the one
        // queued with false (51799) and leaves the one queued with true (51798).
        queue(QStringLiteral("51799"), QStringLiteral("2026"), QStringLiteral("20260515"), QStringLiteral("C100010"), false);
        queue(QStringLiteral("51798"), QStringLiteral("2025"), QStringLiteral("00000000"), QStringLiteral("C100020"), true);
    }
    // Gives one "JobNo|Changed" string per stored row, such as "51701|1". The query sets no order,
    // so comparing by position relies on the order in which the table returns its rows.
    QStringList marks()
    {
        return rows(QStringLiteral("SELECT JobNo, Changed FROM NextOD_Changes"));
    }
};

TEST_F(NextWatchTest, TheGridShowsCurrentPendingAndNextHoldersWithTheStoredMarks)
{
    slates();
    // The string literals and pending() pieces join into one answer. Two of them name 23000, first
    // Baker's certificate and then Abbot's; EOCert and the label below expect Abbot, so the later
    // one counts.
    serveCOW("COWDATE05/15/2026|" + pending("C100010", "51702") + pending("C100020", "23000", 'E')
        + pending("C100010", "23000", 'E')
        // 22 characters before the ignored one: no office code.
        + QByteArray("C100020-------------51x|") + pending("C1'0001", "51704") + pending("C400001", "33001", 'E'));
    OD_Nextwatch editor;
    editor.show();
    EXPECT_EQ(editor.Frame1->title(), QStringLiteral("K-622 - Submit Next Watch Key Office Holders"));
    EXPECT_EQ(editor.txtCOW->text(), QStringLiteral("20260515"));
    EXPECT_EQ(editor.Watch_Year->text(), QStringLiteral("2026"));
    EXPECT_TRUE(editor.PendingListValid);
    EXPECT_FALSE(editor.cmdUndo->isEnabled());

    EXPECT_EQ(cell(editor, kCommander, Col::colCurrent), QStringLiteral("Baker, Bob"));
    EXPECT_EQ(cell(editor, kCommander, Col::colNext), QStringLiteral("Carver, Cy"));
    EXPECT_EQ(cell(editor, kCommander, Col::colChng), QStringLiteral("Yes"));
    EXPECT_EQ(cell(editor, kXO, Col::colPending), QStringLiteral("Abbot, Ann"));
    EXPECT_EQ(cell(editor, kXO, Col::colCurrent), QStringLiteral("Abbot, Ann"));
    EXPECT_EQ(cell(editor, kSEO, Col::colNext), QStringLiteral("Abbot, Ann"));
    // The Educational Officer has a next holder but no stored mark, and the column stays empty:
    // having a holder does not by itself mark an office.
    EXPECT_EQ(cell(editor, kSEO, Col::colChng), QString());
    // A certificate with a quote finds no member; the office keeps it.
    EXPECT_EQ(editor.Offices[kAO - 1].PendingID, 0);
    EXPECT_EQ(editor.Offices[kAO - 1].PendingCert, QStringLiteral("C1'0001"));
    EXPECT_EQ(editor.EOCert, QStringLiteral("C100010"));
    EXPECT_EQ(editor.Label1->text(), QStringLiteral("Currently pending from K-680:\r\nEO: Ann Abbot   AEO: Cy Carver"));
    // In a squadron the squadron column is hidden by giving it no width; the district test at the
    // end expects it to be visible.
    EXPECT_EQ(editor.Grid->ColWidth(Col::colSquadron), 0);
    EXPECT_EQ(editor.Grid->ColWidth(Col::colCurrentID), 0);
    kbtest::grabShot(editor, QStringLiteral("OD_Nextwatch"));
    EXPECT_THAT(kbtest::layoutFaults(editor), IsEmpty());
    // The grid is as wide as the commands above it, not narrower than the window.
    EXPECT_NEAR(editor.Grid->geometry().right(), editor.Watch_Year->geometry().right(), 2);
}

TEST_F(NextWatchTest, CommandsChangeHoldersAndMarksAndTheExportQueuesTheMarkedOfficesInOneGo)
{
    slates();
    serveCOW("COWDATE05/15/2026|" + pending("C100010", "51702"));
    OD_Nextwatch editor;
    editor.show();

    // "< Add" does nothing where the current holder is already pending...
    doubleClick(editor, kXO, Col::colAdd);
    EXPECT_EQ(editor.Offices[kXO - 1].NextID, 0);
    // ...and copies the current holder elsewhere, marking the office.
    doubleClick(editor, kAO, Col::colAdd);
    EXPECT_EQ(cell(editor, kAO, Col::colNext), QStringLiteral("Baker, Bob"));
    EXPECT_EQ(cell(editor, kAO, Col::colChng), QStringLiteral("Yes"));
    EXPECT_TRUE(editor.cmdUndo->isEnabled());

    // cmdAdd_Click() is given nothing, so the office comes from the clicked row and the member
    // from the combo box. Both must be set before the call.
    click(editor, kSecretary);
    choose(editor, QStringLiteral("Carver"));
    editor.cmdAdd_Click();
    EXPECT_EQ(cell(editor, kSecretary, Col::colChng), QStringLiteral("Yes"));
    // Undo takes back the holder and the mark together, but just for the last command: the earlier
    // copy of Baker to row kAO stays and is exported below as 51704.
    editor.cmdUndo_Click();
    EXPECT_EQ(cell(editor, kSecretary, Col::colNext), QString());
    EXPECT_EQ(cell(editor, kSecretary, Col::colChng), QString());

    click(editor, kSEO);
    editor.cmdRemove_Click();
    EXPECT_EQ(cell(editor, kSEO, Col::colNext), QString());
    EXPECT_EQ(cell(editor, kSEO, Col::colChng), QString());

    // Marking by hand: on an office without a next holder, and off and on
    // again on a marked one (its name goes until the next fill).
    doubleClick(editor, kXO, Col::colChng);
    EXPECT_EQ(cell(editor, kXO, Col::colChng), QStringLiteral("Yes"));
    doubleClick(editor, kCommander, Col::colChng);
    EXPECT_EQ(cell(editor, kCommander, Col::colChng), QString());
    EXPECT_EQ(cell(editor, kCommander, Col::colNext), QString());
    // CellBackColor() takes no position and answers for the grid's current cell, so the column is
    // set before the colour is read.
    editor.Grid->setCol(Col::colChng);
    EXPECT_NE(editor.Grid->CellBackColor(), RGB(255, 128, 128));
    doubleClick(editor, kCommander, Col::colChng);
    EXPECT_EQ(editor.Grid->CellBackColor(), RGB(255, 128, 128));

    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Confirm Export of Next Watch pending officers"), vbYes);
        editor.cmdSave_Click();
        EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Export Pending"));
    }
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(gODChanged);
    EXPECT_TRUE(gNextODQueued);
    // The old row 51799 is gone and the three marked offices take its place: Carver as Commander,
    // 51702 with NULL because it was marked without a next holder, and Baker for 51704. The
    // removed holder of 51703 left no mark, so that office is not queued.
    EXPECT_EQ(queued(false),
        QStringList({QStringLiteral("51701|2026|20260515|C400001|1"), QStringLiteral("51702|2026|20260515|NULL|1"),
            QStringLiteral("51704|2026|20260515|C100020|1")}));
    EXPECT_EQ(queued(true), QStringList({QStringLiteral("51798|2025|00000000|C100020|1")}));
    EXPECT_EQ(slate(true), QStringList({QStringLiteral("40001|101|7|S|74|0"), QStringLiteral("20|104|7|S|74|0")}));
    const QStringList stored = marks();
    // The save writes a row for each of the 27 offices, marked or not, where slates() had stored
    // two.
    ASSERT_EQ(stored.size(), 27);
    EXPECT_EQ(stored.mid(0, 5),
        QStringList({QStringLiteral("51701|1"), QStringLiteral("51702|1"), QStringLiteral("51703|0"),
            QStringLiteral("51704|1"), QStringLiteral("51705|0")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ODinstall FROM HomeSquad")).toString(), QStringLiteral("20260515"));
}

TEST_F(NextWatchTest, TheExportChecksItsInstallationDate)
{
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("103"), QStringLiteral("7"), -1, true);
    // The cases share one editor. Each ends in a refusal or, for the last and valid date, in the
    // answer No, so the window stays open for the next one.
    const struct {
        const char* date;
        const char* message;
        int answer;
    } cases[] = {
        {"", "Must have a valid installation date\nEnter as ccyymmdd", vbOK},
        {"2026051", "Must have a valid installation date\nEnter as ccyymmdd", vbOK},
        {"20260231", "Must have a valid installation date\nEnter as ccyymmdd", vbOK},
        // Today is 1 April 2026: 181 days on is too early, 180 will do.
        {"20260929", "Cannot submit next watch officers more than 6 months prior to COW", vbOK},
        {"20260928", "Confirm Export of Next Watch pending officers", vbNo},
    };
    OD_Nextwatch editor;
    editor.show();
    for (const auto& c : cases) {
        editor.txtCOW->setText(QString::fromLatin1(c.date));
        kbtest::DialogScript script;
        script.msgBox(QString::fromLatin1(c.message), c.answer);
        editor.cmdSave_Click();
        EXPECT_TRUE(editor.isVisible()) << c.date;
    }
    EXPECT_FALSE(gODChanged);
    EXPECT_TRUE(queued(false).isEmpty());

    // Nothing to show in "Changes to Pending": nothing to export.
    click(editor, kSEO);
    // The date field still holds 20260928, which passed the date checks above, so the refusal that
    // follows comes from the empty list and not from the date.
    editor.cmdRemove_Click();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("There are no officers to export"));
    editor.cmdSave_Click();
    EXPECT_EQ(script.seen().at(0).flags, vbExclamation);
}

TEST_F(NextWatchTest, ClosingAsksWhenAHolderOrAStoredMarkChanged)
{
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("103"), QStringLiteral("7"), -1, true);
    {
        OD_Nextwatch editor;
        editor.show();
        // No box is scripted here: closing an untouched editor is expected to ask nothing.
        kbtest::DialogScript script;
        editor.cmdClose_Click();
        EXPECT_FALSE(editor.isVisible());
    }
    {
        // Removing the only holder marks nothing, yet it is asked about.
        OD_Nextwatch editor;
        editor.show();
        click(editor, kSEO);
        editor.cmdRemove_Click();
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Save changes to NEXT WATCH office holders"), vbYes);
        editor.cmdClose_Click();
    }
    // Answering Yes on closing stores the slate and all 27 marks but exports nothing, so the queue
    // stays empty and gODChanged stays false.
    EXPECT_TRUE(slate(true).isEmpty());
    EXPECT_EQ(marks().size(), 27);
    EXPECT_FALSE(gODChanged);
    EXPECT_TRUE(queued(false).isEmpty());

    // The row for 51705 exists because the save above wrote all offices. The mark alone must make
    // closing ask, although the new editor is not touched.
    exec(QStringLiteral("UPDATE NextOD_Changes SET Changed = TRUE WHERE JobNo = '51705'"));
    OD_Nextwatch editor;
    editor.show();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Save changes to NEXT WATCH office holders"), vbNo);
    editor.cmdClose_Click();
}

TEST_F(NextWatchTest, AFailedExportLeavesQueueAndSlateAsTheyWere)
{
    slates();
    OD_Nextwatch editor;
    editor.show();
    editor.txtCOW->setText(QStringLiteral("20260515"));
    // Dropped after the editor has loaded, so that the opening succeeds and the failure comes
    // during the confirmed export.
    exec(QStringLiteral("DROP TABLE NextOD_Changes"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Confirm Export of Next Watch pending officers"), vbYes);
    script.msgBox(QStringLiteral("OD Form, Export to HQ"));
    editor.cmdSave_Click();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(gODChanged);
    // A successful export would have replaced row 51799. Finding it here, together with both slate
    // entries, shows that no half-finished export is left behind.
    EXPECT_EQ(queued(false), QStringList({QStringLiteral("51799|2026|20260515|C100010|1")}));
    EXPECT_EQ(slate(true).size(), 2);
}

TEST_F(NextWatchTest, ClearEmptiesTheNextWatchAndMarksTheLastOfficeWhenItHadAHolder)
{
    // One holder in the last row and one in the first: after clearing, the last row gets the mark
    // and the Commander's row does not.
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("301"), QStringLiteral("7"), -1, true);
    addJob(kBaker, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, true);
    OD_Nextwatch editor;
    editor.show();
    EXPECT_EQ(cell(editor, kAide, Col::colNext), QStringLiteral("Abbot, Ann"));
    editor.txtCOW->setText(QStringLiteral("20260620"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Confirm clearing next watch officers list."), vbYes);
    editor.cmdClear_Click();
    EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Clear Next Watch"));
    EXPECT_TRUE(slate(true).isEmpty());
    EXPECT_EQ(cell(editor, kCommander, Col::colChng), QString());
    EXPECT_EQ(cell(editor, kAide, Col::colChng), QStringLiteral("Yes"));
    // Clearing also stores the installation date from the text field, not just the empty slate.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ODinstall FROM HomeSquad")).toString(), QStringLiteral("20260620"));
}

TEST_F(NextWatchTest, ADistrictShowsTheCurrentHoldersSquadrons)
{
    // The unit and form number are set before the editor is built, because the district's office
    // titles and squadron column are expected in its first display.
    useDistrict();
    gSquadNo = kbtest::HqSim::kUnit;
    gODFormNumber = QStringLiteral("K-621");
    addJob(kCarver, QStringLiteral("D"), QStringLiteral("101"), QStringLiteral("7"), 0);
    OD_Nextwatch editor;
    editor.show();
    EXPECT_EQ(cell(editor, kCommander, Col::colOffice), QStringLiteral("District Commander"));
    EXPECT_EQ(cell(editor, kCommander, Col::colSquadron), QStringLiteral("Tern Harbor"));
    EXPECT_GT(editor.Grid->ColWidth(Col::colSquadron), 0);
    kbtest::grabShot(editor, QStringLiteral("OD_Nextwatch-district"));
    EXPECT_THAT(kbtest::layoutFaults(editor), IsEmpty());
}

} // namespace watchtest
