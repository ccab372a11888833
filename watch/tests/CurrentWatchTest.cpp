/*
 * Runs the current-watch editor over a prepared slate and compares the grid, the upload queue, the
 * stored slate and the installation date with expected texts. Jobs, queue rows and the
 * change-of-watch reply are set up before an editor is built, because it reads them on opening.
 * Edits go through the grid, the name list and the command handlers, and cmdClose_Click then does
 * the saving. A DialogScript has to be in place before a command that raises a message box. The
 * last test needs no editor: it calls MakeODupload and examines the file written.
 */
#include "watch/tests/WatchFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OD_Currentwatch.h"
#include "watch/OfficerUpload.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;

namespace watchtest {

namespace {

// Grid rows of the squadron offices used here.
constexpr int kCommander = 1, kXO = 2, kSEO = 3, kAO = 4, kSecretary = 5;

// Column 6 reads "HQ" for a holder on file at headquarters, "Changed" after an edit, and is empty
// for a holder not on file.
QString status(OD_Currentwatch& editor, int row)
{
    return editor.Grid->TextMatrix(row, 6);
}

// Clicks a cell, as a user does before a command.
void click(OD_Currentwatch& editor, int row, int col = 4)
{
    editor.Grid->setRow(row);
    editor.Grid->setCol(col);
    // Setting the row and column is not a click in itself, so the handler is called once both are
    // in place.
    editor.Grid_Click();
}

void choose(OD_Currentwatch& editor, const QString& name)
{
    // The start of the name is enough, as in "Baker" for "Baker, Bob". A name that is not listed
    // gives index -1, which leaves the list with nothing selected.
    editor.cmbName->setCurrentIndex(editor.cmbName->findText(name, Qt::MatchStartsWith));
}

} // namespace

class CurrentWatchTest : public WatchTest {
protected:
    void typeDate(QLineEdit* box, const QString& text)
    {
        // The key filter judges each key by the text already in the box, so a date from the
        // opening has to go first. Real key events are sent because setText would pass the filter
        // by.
        box->clear();
        QTest::keyClicks(box, text);
    }
};

TEST_F(CurrentWatchTest, EditsAreSavedAsOneSlateAndTheChangedOfficesAreQueuedWithTheirHoldersCertificates)
{
    // The reply becomes 20250915, and as September belongs to the next year's watch, the editor's
    // year is 2026.
    serveCOW("COWDATE09/15/2025|");
    addJob(kBaker, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, false, true);
    // Two members hold the commander's office. Abbot has the lower Mem_ID and is shown although
    // Baker was added first; after the save only Abbot's row remains.
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, false, true);
    addJob(kCarver, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"));
    addJob(kBaker, QStringLiteral("S"), QStringLiteral("104"), QStringLiteral("7"), -1, false, true);
    // A holder outside the eligible list (under 18), not on file at HQ.
    addJob(kDent, QStringLiteral("S"), QStringLiteral("105"), QStringLiteral("7"));
    // Rows the editor leaves alone: another committee, the next watch.
    addJob(kAbbot, QStringLiteral("N"), QStringLiteral("101"), QStringLiteral("7"), 0);
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("106"), QStringLiteral("7"), -1, true);
    queue(QStringLiteral("51706"), QStringLiteral("2026"), QStringLiteral("20260515"), QStringLiteral("C100010"), false);
    // A current-watch row from an earlier save. It is missing from the queue checked at the end,
    // since saving replaces the current rows.
    queue(QStringLiteral("51799"), QStringLiteral("2025"), QStringLiteral("00000000"), QStringLiteral("C100020"), true);

    OD_Currentwatch editor;
    editor.show();
    EXPECT_EQ(editor.Frame1->title(), QStringLiteral("K-622 - Submit Changes to Current Office Holders"));
    EXPECT_EQ(editor.LastCOW->text(), QStringLiteral("20250915"));
    EXPECT_EQ(editor.WatchYear, QStringLiteral("2026"));
    // Opening drops the queued next-watch rows.
    EXPECT_TRUE(queued(false).isEmpty());
    EXPECT_EQ(editor.Grid->TextMatrix(kCommander, 1), QStringLiteral("Commander"));
    EXPECT_EQ(editor.Grid->TextMatrix(kCommander, 4), QStringLiteral("Abbot, Ann"));
    EXPECT_EQ(status(editor, kCommander), QStringLiteral("HQ"));
    EXPECT_EQ(editor.Grid->TextMatrix(kXO, 4), QStringLiteral("Carver, Cy"));
    EXPECT_EQ(editor.Grid->TextMatrix(kXO, 2), QStringLiteral("40001"));
    EXPECT_EQ(status(editor, kXO), QString());
    EXPECT_EQ(editor.Grid->TextMatrix(kSecretary, 4), QString());
    // The squadron column has no width in a squadron's own slate; the district test expects it to
    // be shown.
    EXPECT_EQ(editor.Grid->ColWidth(3), 0);
    EXPECT_EQ(editor.Grid->Rows(), 28);
    kbtest::grabShot(editor, QStringLiteral("OD_Currentwatch"));
    EXPECT_THAT(kbtest::layoutFaults(editor), IsEmpty());
    // The grid is as wide as the frame of commands above it.
    EXPECT_EQ(editor.Grid->geometry().right(), editor.Frame1->geometry().right());

    // The title row takes no command.
    click(editor, 0);
    editor.cmdRemove_Click();
    // Offices counts from 0 and the grid's offices from row 1, so Offices[0] is the commander's
    // row.
    EXPECT_EQ(editor.Offices[0].Holder, kAbbot);

    click(editor, kSEO);
    choose(editor, QStringLiteral("Baker"));
    editor.cmdAdd_Click();
    EXPECT_EQ(editor.Grid->TextMatrix(kSEO, 4), QStringLiteral("Baker, Bob"));
    EXPECT_EQ(status(editor, kSEO), QStringLiteral("Changed"));
    click(editor, kCommander);
    editor.cmdRemove_Click();
    EXPECT_EQ(status(editor, kCommander), QStringLiteral("Changed"));
    // Undo restores the on-file status as well as the holder, so the commander is not among the
    // queued offices below.
    editor.cmdUndo_Click();
    EXPECT_EQ(status(editor, kCommander), QStringLiteral("HQ"));
    click(editor, kAO);
    // This removal is not undone: office 104 is queued with a NULL certificate and has no row in
    // the saved slate.
    editor.cmdRemove_Click();

    // A click in the status column brings the row's holder up in the list.
    click(editor, kXO, 6);
    EXPECT_EQ(editor.cmbName->currentText(), QStringLiteral("Carver, Cy"));

    typeDate(editor.LastCOW, QStringLiteral("20260412"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Save changes to CURRENT office holders"), vbYes);
        editor.cmdClose_Click();
        EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Save Changes"));
    }
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(gODChanged);
    // The executive officer and the secretary were not edited, but they are queued because their
    // holders were not on file. The secretary's certificate is found although that holder is
    // outside the eligible list.
    EXPECT_EQ(queued(true),
        QStringList({QStringLiteral("51702|2026|00000000|C400001|1"), QStringLiteral("51703|2026|00000000|C100020|1"),
            QStringLiteral("51704|2026|00000000|NULL|1"), QStringLiteral("51705|2026|00000000|C100050|1")}));
    // Abbot's row under "N" is still there, and only the commander, whose office was not changed
    // in the end, keeps the on-file mark in the last column.
    EXPECT_EQ(slate(false),
        QStringList({QStringLiteral("10|101|7|N|0|0"), QStringLiteral("10|101|7|S|74|1"), QStringLiteral("40001|102|7|S|74|0"),
            QStringLiteral("20|103|7|S|74|0"), QStringLiteral("50|105|7|S|74|0")}));
    EXPECT_EQ(slate(true), QStringList({QStringLiteral("10|106|7|S|412|0")}));
    // The typed date is stored, not the one that the web page gave.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ODinstall FROM HomeSquad")).toString(), QStringLiteral("20260412"));
}

TEST_F(CurrentWatchTest, ClosingAsksOnlyForOfficesNotOnFileAndNoStoresOnlyTheDate)
{
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, false, true);
    {
        OD_Currentwatch editor;
        editor.show();
        // The script is left empty because no question is expected: the one holder is on file and
        // nothing was edited.
        kbtest::DialogScript script;
        editor.cmdClose_Click();
    }
    EXPECT_FALSE(gODChanged);

    // A holder not on file is enough to bring up the question at closing, without an edit.
    addJob(kBaker, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"));
    OD_Currentwatch editor;
    editor.show();
    QTest::keyClicks(editor.LastCOW, QStringLiteral("20260412"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Save changes to CURRENT office holders"), vbNo);
        editor.cmdClose_Click();
    }
    EXPECT_FALSE(gODChanged);
    EXPECT_TRUE(queued(true).isEmpty());
    // The answer No keeps the offices out of the queue, but the date has its own path and is
    // stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ODinstall FROM HomeSquad")).toString(), QStringLiteral("20260412"));
}

TEST_F(CurrentWatchTest, ADistrictSlateShowsTheSquadronAndIsWrittenAtDistrictLevel)
{
    useDistrict();
    gSquadNo = kbtest::HqSim::kUnit;
    gODFormNumber = QStringLiteral("K-621");
    addJob(kCarver, QStringLiteral("D"), QStringLiteral("101"), QStringLiteral("7"), 0, false, true);
    // A squadron-level row for the same office. The district editor must not show it, and the
    // slate at the end must still hold it unchanged.
    addJob(kBaker, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, false, true);
    OD_Currentwatch editor;
    editor.show();
    EXPECT_EQ(editor.Grid->TextMatrix(kCommander, 1), QStringLiteral("District Commander"));
    EXPECT_EQ(editor.Grid->TextMatrix(kCommander, 3), QStringLiteral("Tern Harbor"));
    EXPECT_GT(editor.Grid->ColWidth(3), 0);
    kbtest::grabShot(editor, QStringLiteral("OD_Currentwatch-district"));
    EXPECT_THAT(kbtest::layoutFaults(editor), IsEmpty());

    click(editor, kXO);
    choose(editor, QStringLiteral("Abbot"));
    editor.cmdAdd_Click();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Save changes to CURRENT office holders"), vbYes);
    editor.cmdClose_Click();
    // The year is empty because this test has no change-of-watch date from which to take it. The
    // commander is on file and unchanged, so only the new executive officer is queued.
    EXPECT_EQ(queued(true), QStringList({QStringLiteral("41702||00000000|C100010|1")}));
    EXPECT_EQ(slate(false),
        QStringList({QStringLiteral("20|101|7|S|412|1"), QStringLiteral("40001|101|7|D|0|1"),
            QStringLiteral("10|102|7|D|0|0")}));
}

TEST_F(CurrentWatchTest, AFailedSaveLeavesTheSlateAndQueueAsTheyWereAndTheEditorOpen)
{
    addJob(kBaker, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"));
    queue(QStringLiteral("51799"), QStringLiteral("2025"), QStringLiteral("00000000"), QStringLiteral("C100020"), true);
    OD_Currentwatch editor;
    editor.show();
    // Dropped only after the editor has opened, so that the loading succeeds and the failure comes
    // during the save.
    exec(QStringLiteral("DROP TABLE MemberCom"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Save changes to CURRENT office holders"), vbYes);
    // The second box is the error report; its text names the step that failed.
    script.msgBox(QStringLiteral("OD Form, SaveCurrent"));
    editor.cmdClose_Click();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(gODChanged);
    // The earlier row is still queued, whereas a successful save would have replaced it, as the
    // first test shows.
    EXPECT_EQ(queued(true), QStringList({QStringLiteral("51799|2025|00000000|C100020|1")}));
}

TEST_F(CurrentWatchTest, AnInstallationDateThatIsNoCalendarDateIsRefusedAtClosing)
{
    OD_Currentwatch editor;
    editor.show();
    // Each digit is allowed at its place, so the key filter lets February 31 through and the check
    // at closing has to catch it.
    QTest::keyClicks(editor.LastCOW, QStringLiteral("20260231"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Must have a valid installation date\nEnter as ccyymmdd"));
        editor.cmdClose_Click();
        EXPECT_EQ(script.seen().at(0).flags, vbInformation);
    }
    EXPECT_TRUE(editor.isVisible());
    // The refusal comes before anything is stored, so the database still has no installation date.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ODinstall FROM HomeSquad")).toString(), QString());
}

TEST_F(CurrentWatchTest, TheUploadFileKeepsEveryFieldAtItsPlace)
{
    // An empty year and certificate must not shift what follows them; this row checks that both
    // are padded.
    queue(QStringLiteral("51701"), QString(), QStringLiteral("00000000"), QString(), true);
    queue(QStringLiteral("51702"), QStringLiteral("2026"), QStringLiteral("00000000"), QStringLiteral("C4001"), true);
    gODUploadPath = dataFolder() + QStringLiteral("k6212_GWS.dat");
    gODUploadLog = dataFolder() + QStringLiteral("k6212_GWS.log");
    gUserID = QStringLiteral("1234567");
    gUserPW = QStringLiteral("PASSWORD");
    MakeODupload(true);
    QFile file(gODUploadPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The year fills four places and the certificate seven, so "C4001" is followed by two blanks
    // and the missing one by seven before the final 1. Only the end of the file is compared,
    // including the closing 0x1A byte.
    EXPECT_TRUE(text.endsWith("51701    00000000       1\r\n51702202600000000C4001  1\r\n\x1a")) << text.constData();
    // The file carries the unit password: the user's alone, as is its copy.
    for (const QString& written : {gODUploadPath, gODUploadLog})
        EXPECT_EQ(QFile::permissions(written) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A full disk is told and leaves no part of a file that would be sent.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(gODUploadPath));
    {
        // The full disk lasts only for this block, so the checks that follow run without it.
        kbtest::FullDisk full(40);
        MakeODupload(true);
    }
    // The first call had already written this file, so its absence shows that a failed write does
    // not leave the earlier upload behind either.
    EXPECT_FALSE(QFile::exists(gODUploadPath));
    // Names that start with a dot are listed only with the Hidden flag; without it a leftover
    // temporary file would go unnoticed.
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral(".k6212*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace watchtest
