// The File menu's database commands on a started main window: switching
// databases through the chooser and back, Save Current DB As, Start New.
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/PrimaryClaim.h"
#include "dbfiles/ChangeDB.h"
#include "dbfiles/Copy2DB.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "dbfiles/DbFileSupport.h"
#include "dbfiles/SaveAs.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// Each test runs the File menu handlers directly against a started main window and then checks
// what they leave behind: the path globals, the menu items, the claims and the database files on
// disk. Because a handler blocks while its dialog is open, the answers are queued in a
// DialogScript before the call. The steps inside a test build on one another, as files and globals
// left by one block are the starting point of the next. Row counts in Members serve as
// fingerprints that tell which database a copy came from.
class FileCommandsTest : public dbfilestest::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        // The last argument is the number of Members rows, so a fresh copy of this database counts
        // 2 in the save test below.
        primary = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"),
            412, 4, 2);
        // Takes the bare file name, as the PrimaryDB setting holds it. It comes before startUnit
        // so that the started window has this database as its primary.
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        startUnit();
    }

    // The SaveAs dialog answered with one of its buttons.
    static std::function<void(QWidget*)> saveAsButton(int index)
    {
        // The index is captured by value because the handler runs later, when saveAsButton has
        // already returned.
        return [index](QWidget* form) {
            EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
            // Button 0 makes the dated copy, 1 asks for a name and 2 leaves without making a file.
            // The cast is unchecked, so this may only answer a dialog that really is a SaveAs.
            static_cast<SaveAs*>(form)->cmdSave[index]->click();
        };
    }

    // Full path of the primary database, unlike the bare name given to rememberPrimary.
    QString primary;
};

// Follows one flag through the switches: gDBchanged starts true, moves to the window's
// PrimaryChanged when the primary is left, and is back in gDBchanged once the primary is restored.
TEST_F(FileCommandsTest, ASecondaryDatabaseComesAndGoesWithThePrimarysChangedFlag)
{
    QFile::copy(primary, dataFolder() + QStringLiteral("A121526GWS.mdb"));
    exec(dataFolder() + QStringLiteral("A121526GWS.mdb"), QStringLiteral("DELETE FROM Members WHERE Mem_ID = 20"));
    // The copy was put in the folder after startUnit, so the menu state has to be worked out again
    // before the open command can be expected to be enabled.
    window().DBmenuControl();
    EXPECT_TRUE(window().mnuFileOpenBack->isEnabled());

    // Closing the chooser of Select Primary leaves the flag parked.
    gDBchanged = true;
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("ChangeDB"), [](QWidget* form) { static_cast<ChangeDB*>(form)->cmdExit_Click(); });
        mnuFileSelectDB_Click(window());
    }
    EXPECT_FALSE(gDBchanged);
    EXPECT_TRUE(window().PrimaryChanged);

    {
        kbtest::DialogScript script;
        // No row is picked here, so the test relies on the chooser's own starting selection being
        // the copy.
        script.modal(QStringLiteral("ChangeDB"), [](QWidget* form) { static_cast<ChangeDB*>(form)->cmdOpen_Click(); })
            .msgBox(QStringLiteral("postline.dll file not found"));
        mnuFileOpenBack_Click(window());
    }
    EXPECT_EQ(gCurDBPath, dataFolder() + QStringLiteral("A121526GWS.mdb"));
    EXPECT_EQ(gUnitKind, QStringLiteral("GWS"));
    // The two commands exclude each other: with the copy current only the way back is enabled, and
    // after the restore it is disabled again.
    EXPECT_TRUE(window().mnuFileRestorePri->isEnabled());
    EXPECT_FALSE(window().mnuFileOpenBack->isEnabled());

    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("postline.dll file not found"));
        mnuFileRestorePri_Click(window());
    }
    EXPECT_EQ(gCurDBPath, primary);
    // The backup path belongs to the primary again: same folder and base name, with .bak in place
    // of .mdb.
    EXPECT_EQ(gBackupDBPath, dataFolder() + QStringLiteral("DBGWS.bak"));
    EXPECT_TRUE(gDBchanged);
    EXPECT_FALSE(window().mnuFileRestorePri->isEnabled());
}

// The blocks must stay in this order. DBGWS_mine is made from the primary and emptied, DBGWS_two
// is made from the emptied file, and finally DBGWS_mine is overwritten from the primary.
TEST_F(FileCommandsTest, SaveAsMakesADatedOrAUserNamedCopyAfterRefusingBadNames)
{
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("SaveAs"), saveAsButton(0));
        mnuFileSaveAs_Click(window());
    }
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("A121526GWS.mdb")));

    {
        kbtest::DialogScript script;
        // The first six characters are compared without regard to case and written as shown in the
        // prompt: "dbgws_mine" is accepted and becomes DBGWS_mine.mdb.
        script.modal(QStringLiteral("SaveAs"), saveAsButton(1))
            .input(QStringLiteral("Filename must begin with the 6 characters shown."), QStringLiteral("dbgws_mine"));
        mnuFileSaveAs_Click(window());
        // Dialogs are recorded in the order they appear, so index 0 is the SaveAs form and index 1
        // the name prompt.
        EXPECT_EQ(script.seen()[1].defaultText, QStringLiteral("DBGWS_"));
        EXPECT_EQ(script.seen()[1].title, QStringLiteral("Save Database As:"));
    }
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DBGWS_mine.mdb")));
    // Emptying the copy makes the sources distinguishable: a file made from it counts 0 members,
    // one made from the primary counts 2.
    exec(dataFolder() + QStringLiteral("DBGWS_mine.mdb"), QStringLiteral("DELETE FROM Members"));

    // With the copy as the current database: each refusal asks again.
    gCurDBPath = dataFolder() + QStringLiteral("DBGWS_mine.mdb");
    {
        kbtest::DialogScript script;
        // Each prompt gives the reason for refusing the answer before it. "DBGWS" has 5 characters
        // and fails the length rule, the next name contains slashes, and DBGWS_MINE.mdb is the
        // current database in other case; DBGWS_two is then accepted.
        script.modal(QStringLiteral("SaveAs"), saveAsButton(1))
            .input(QStringLiteral("Filename must begin"), QStringLiteral("DBGWS"))
            .input(QStringLiteral("Name must have 7 characters or more,\nand begin with the 6 characters shown."),
                QStringLiteral("DBGWS_x/../../evil"))
            .input(QStringLiteral("Name must not contain a folder"), QStringLiteral("DBGWS_MINE.mdb"))
            .input(QStringLiteral("Cannot use squadron database name."), QStringLiteral("DBGWS_two"));
        mnuFileSaveAs_Click(window());
    }
    // Zero rows show that the source was the current database, not the primary with its 2 members.
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("DBGWS_two.mdb"), QStringLiteral("SELECT Count(*) FROM Members")),
        QStringList {QStringLiteral("0")});

    // An existing copy: No asks again with an empty prompt, Yes replaces it;
    // one held open by another program is never replaced.
    gCurDBPath = primary;
    {
        // The hold lasts for the whole block, so the refusal for DBGWS_two comes although the
        // overwrite was answered with Yes.
        const kbtest::OtherProgramHolds other(dataFolder() + QStringLiteral("DBGWS_two.mdb"));
        kbtest::DialogScript script;
        script.modal(QStringLiteral("SaveAs"), saveAsButton(1))
            .input(QStringLiteral("Filename must begin"), QStringLiteral("dbgws_two"))
            .msgBox(QStringLiteral("Overwrite existing file?"), vbNo)
            .input(QString(), QStringLiteral("dbgws_two"))
            .msgBox(QStringLiteral("Make Backup File"), vbYes)
            .msgBox(QStringLiteral("is open in another program of Keelbook"))
            .input(QString(), QStringLiteral("DBGWS_Mine"))
            .msgBox(QStringLiteral("Overwrite existing file?"), vbYes);
        mnuFileSaveAs_Click(window());
        // Index 0 is the form, 1 the first prompt and 2 the overwrite question answered No, so 3
        // is the prompt that follows that No.
        EXPECT_TRUE(script.seen()[3].text.isEmpty());
    }
    // The count went from 0 to 2, so the emptied file was really replaced by the primary's
    // contents.
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("DBGWS_mine.mdb"), QStringLiteral("SELECT Count(*) FROM Members")),
        QStringList {QStringLiteral("2")});
    // Still 0, although the current database now has 2 members: the held file was not touched.
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("DBGWS_two.mdb"), QStringLiteral("SELECT Count(*) FROM Members")),
        QStringList {QStringLiteral("0")});
    // Where file names are case-sensitive, this shows that the name refused earlier left no second
    // file differing only in case.
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("DBGWS_MINE.mdb")));

    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("SaveAs"), saveAsButton(2));
        // Listed just before the command, so that the copies made by the earlier blocks don't
        // count as a change.
        const QStringList before = dataFiles();
        mnuFileSaveAs_Click(window());
        EXPECT_EQ(dataFiles(), before);
    }
}

// The started program's own connections (a grid's, a kept recordset) are no
// other program: only another process holding the file refuses it.
TEST_F(FileCommandsTest, OnlyAnotherProcessCountsAsHoldingAFileOpen)
{
    const jet::DatabasePtr mine = jet::OpenDatabase(primary, false, false, SystemConnect());
    // Kept in scope so that a live recordset, and not just a connection, is open during the
    // checks. Inside this test the name hides the fixture's rows helper.
    const jet::RecordsetPtr rows = mine->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    EXPECT_FALSE(FileHeldOpen(primary));
    {
        const kbtest::OtherProgramHolds other(primary);
        kbtest::DialogScript script;
        // FileHeldOpen tells the user itself when it finds another holder, so the answer must be
        // queued before the call.
        script.msgBox(QStringLiteral("is open in another program of Keelbook"));
        EXPECT_TRUE(FileHeldOpen(primary));
    }
    // The other program's hold ended with the block above, while this program's own connection is
    // still open.
    EXPECT_FALSE(FileHeldOpen(primary));
    mine->Close();
}

// The started Keelbook's claim follows its primary: Select Primary Database
// takes it to the chosen file and gives the old primary up. A database that
// another Keelbook has as its primary is neither taken as this one's, nor
// made anew by Start a New Database, nor written by Copy Tagged Records:
// each says that it is in use in another Keelbook and leaves the files, the
// paths and the remembered primary as they were.
TEST_F(FileCommandsTest, TheClaimFollowsThePrimaryAndLeavesAnotherKeelbooksAlone)
{
    // One member only, so that records added by Copy Tagged Records would show in the count
    // checked later.
    const QString theirs = makeUnitDatabase(
        QStringLiteral("DBHLT.mdb"), QStringLiteral("Harbor Light"), QStringLiteral("HLT"), 413, 4, 1);
    const QString newdb = dataFolder() + QStringLiteral("newdb.mdb");
    // This is the name Start New uses. The file is put there beforehand so that another program
    // can have a claim on it.
    ASSERT_TRUE(QFile::copy(templatePath(), newdb));
    // Tags every member so that the copy command has something to copy; otherwise an unchanged
    // target would prove nothing.
    exec(primary, QStringLiteral("UPDATE Members SET Tag = True"));
    EXPECT_TRUE(jet::ProgramClaimed(primary, PrimaryClaimName));
    const auto choose = [](const QString& name) {
        return [name](QWidget* form) {
            auto* chooser = static_cast<ChangeDB*>(form);
            // If the name is not listed, value(0) gives a null item and the selection is cleared
            // instead of moved.
            chooser->List1->setCurrentItem(chooser->List1->findItems(name, Qt::MatchExactly).value(0));
            chooser->cmdOpen_Click();
        };
    };
    const auto inUse = [](const QString& path) {
        return QStringLiteral("The database ") + path + QStringLiteral(" is in use in another Keelbook.");
    };
    {
        // Both claims must outlast the three attempts below; they end with this block, which is
        // what lets the same choice succeed afterwards.
        const kbtest::OtherProgramClaims other(theirs, PrimaryClaimName);
        const kbtest::OtherProgramClaims fresh(newdb, PrimaryClaimName);
        // Taken after the claims, so that the comparison covers only what the three commands do.
        const QStringList before = dataFiles();
        {
            kbtest::DialogScript script;
            script.modal(QStringLiteral("ChangeDB"), choose(QStringLiteral("DBHLT.mdb")))
                .msgBox(inUse(theirs))
                .msgBox(QStringLiteral("postline.dll file not found"));
            mnuFileSelectDB_Click(window());
        }
        EXPECT_EQ(gPrimaryDBPath, primary);
        EXPECT_EQ(gCurDBPath, primary);
        EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB")),
            QStringLiteral("DBGWS.mdb"));
        {
            kbtest::DialogScript script;
            script.msgBox(inUse(newdb));
            mnuFileStartNew_Click(window());
        }
        EXPECT_EQ(gPrimaryDBPath, primary);
        {
            Copy2DB form;
            kbtest::DialogScript script;
            script.msgBox(inUse(theirs));
            form.List1->setCurrentItem(form.List1->findItems(QStringLiteral("DBHLT.mdb"), Qt::MatchExactly).value(0));
            form.cmdCopy_Click();
        }
        EXPECT_EQ(rows(theirs, QStringLiteral("SELECT Count(*) FROM Members")), QStringList {QStringLiteral("1")});
        // The copied template has no HomeSquad row, so 0 means that nothing was entered in the
        // claimed file.
        EXPECT_EQ(rows(newdb, QStringLiteral("SELECT Count(*) FROM HomeSquad")), QStringList {QStringLiteral("0")});
        EXPECT_EQ(dataFiles(), before);
        EXPECT_TRUE(jet::ProgramClaimed(primary, PrimaryClaimName));
    }
    {
        kbtest::DialogScript script;
        // The same choice as before, now with the claim released: no in-use message is expected
        // and the switch goes through.
        script.modal(QStringLiteral("ChangeDB"), choose(QStringLiteral("DBHLT.mdb")))
            .msgBox(QStringLiteral("postline.dll file not found"));
        mnuFileSelectDB_Click(window());
    }
    EXPECT_EQ(gPrimaryDBPath, theirs);
    EXPECT_TRUE(jet::ProgramClaimed(theirs, PrimaryClaimName));
    // The old primary must be given up, or another Keelbook could not take it.
    EXPECT_FALSE(jet::ProgramClaimed(primary, PrimaryClaimName));
}

TEST_F(FileCommandsTest, StartNewTwiceBeginsAgainFromTheTemplate)
{
    {
        // No answers are queued, as the command is expected to ask nothing, neither here nor when
        // newdb.mdb already exists.
        kbtest::DialogScript script;
        mnuFileStartNew_Click(window());
    }
    const QString newdb = dataFolder() + QStringLiteral("newdb.mdb");
    EXPECT_EQ(gCurDBPath, newdb);
    EXPECT_EQ(gPrimaryDBPath, newdb);
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("newdb.bak")));
    EXPECT_TRUE(window().mnuStart->isVisible());
    // Leaves a mark in the new database: had the second start kept the file, the count below would
    // be 1 instead of 0.
    exec(newdb, QStringLiteral("INSERT INTO Members (Mem_ID, Cert) VALUES (5, 'C000005')"));

    {
        kbtest::DialogScript script;
        mnuFileStartNew_Click(window());
    }
    EXPECT_EQ(rows(newdb, QStringLiteral("SELECT Count(*) FROM Members")), QStringList {QStringLiteral("0")});
    EXPECT_TRUE(QFile::exists(primary));

    // With the template gone there is nothing to begin from, and the command is expected to say
    // so.
    QFile::remove(templatePath());
    gTemplatePath = templatePath();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral(" template to create a new database."));
    mnuFileStartNew_Click(window());
}

} // namespace
