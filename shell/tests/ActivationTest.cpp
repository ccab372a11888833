/*
 * Tests what the main window does when it is first activated on a database: the unit's globals,
 * the menus, the squadron filter, the set-up of a new database and the compaction. A test usually
 * builds files in the data folder, stores the database's name in the settings, lists the message
 * boxes it expects and only then starts the program. Results are read from globals, widgets,
 * settings and the files themselves. The globals outlive a window, so tests that start several
 * times reset them and close the databases in between.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MainGlobals.h"
#include "core/MeritMarkGlobals.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "dbfiles/ChangeDB.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "hqexchange/ExchangeState.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/jet/JetSql.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "shell/Mainsub.h"
#include "shell/tests/FolderEvents.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/StepStops.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <sqlite3.h>

using namespace kb;
using namespace shelltest;

namespace {

// Stores the bare file name, without its folder, as the start-up database. It has to be called
// before the start that should find it.
void remember(const QString& name)
{
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"), name);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker instead of empty content, so a missing file
    // differs from an empty one, while two readings of a missing file still compare equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Adds three ways to begin: on a given unit database, on a new empty one, or on a district one.
// The expected boxes are listed inside these helpers, so a test names only those that come later.
class ActivationTest : public ShellTest {
protected:
    // The program started afresh on a unit database of the data folder.
    // `upgradeFailures`: how many times the schema upgrade of a damaged
    // database tells that it failed.
    void startAfresh(const QString& file, int upgradeFailures = 0)
    {
        remember(file);
        // Both globals keep their values from an earlier start. Without the reset, a second case
        // in the same test would not count as a first activation and could pass on the unit kind
        // of the case before.
        gFirstActivation = true;
        gUnitKind = QStringLiteral("   ");
        main_.reset();
        Boxes boxes;
        // The upgrade's messages are listed ahead of the postline.dll one, in the order in which
        // they are to appear. With zero failures none is added.
        for (int i = 0; i < upgradeFailures; ++i)
            boxes.expect(QStringLiteral("Error updating database"));
        boxes.expect(QStringLiteral("postline.dll file not found"));
        start();
    }

    // The program started on a new database from the template, which tells
    // that it is empty.
    void startNew()
    {
        // Loading must succeed before activation makes sense. ASSERT_TRUE leaves the function with
        // a plain return, so the helper has to stay void.
        ASSERT_TRUE(window().Form_Load());
        Boxes boxes;
        boxes.expect(QStringLiteral("This Keelbook database is empty"));
        window().Form_Activate();
    }

    // The program started on a district database, whose squadron filter
    // lists the reference file's squadrons of district 4.
    void startDistrict()
    {
        // After the file come the unit's name, code, number and district, and last the count of
        // members, here 2.
        makeUnitDatabase(
            QStringLiteral("DBD4.mdb"), QStringLiteral("District"), QStringLiteral("D4"), 6409, 4, 2);
        startAfresh(QStringLiteral("DBD4.mdb"));
    }
};

TEST_F(ActivationTest, NewDatabaseShowsTheStartMenuAndTheEmptyNotice)
{
    ASSERT_TRUE(window().Form_Load());
    Boxes boxes;
    // This longer piece of the notice checks more of its wording than startNew() does.
    boxes.expect(QStringLiteral("This Keelbook database is empty and appears to be"));
    window().Form_Activate();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Making a new database"));
    EXPECT_FALSE(gFirstActivation);
    EXPECT_TRUE(window().mnuStart->isVisible());
    EXPECT_TRUE(window().mnuStart->isEnabled());
    EXPECT_FALSE(window().mnuReports->isVisible());
    EXPECT_FALSE(window().mnuWeb->isVisible());
    // The compaction made the backup.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("newdb.bak")));
    // The compaction's temporary file must be gone once it has finished.
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("CompactKeelbook.mdb")));
}

TEST_F(ActivationTest, SquadronDatabaseIsSetUpWithItsMenusAndCompacted)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 3);
    remember(QStringLiteral("DBGWS.mdb"));
    // A temporary file left by an interrupted compaction goes first.
    QFile leftover(dataFolder() + QStringLiteral("CompactKeelbook.mdb"));
    // The content is no database at all, so a compaction that tried to go on from this file,
    // instead of starting over, could not give the three members counted below.
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("partial");
    leftover.close();
    Boxes boxes;
    boxes.expect(QStringLiteral("postline.dll file not found"));
    start();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("KORV Gullwing Sound Primary database, DBGWS.mdb"));
    EXPECT_EQ(gUnitKind, QStringLiteral("GWS"));
    EXPECT_EQ(gSquadNo, 412);
    EXPECT_EQ(gODFormNumber, QStringLiteral("K-622"));
    // The unit code GWS goes into the merit mark file's name, just as it stands in DBGWS.mdb.
    EXPECT_EQ(gMMFilePath, dataFolder() + QStringLiteral("MMGWS.dat"));
    // The directory key: the unit code, then the installation's fixed piece.
    EXPECT_EQ(gUnitKey.size(), 15);
    EXPECT_TRUE(gUnitKey.startsWith(QStringLiteral("GWS")));
    EXPECT_FALSE(window().mnuStart->isVisible());
    EXPECT_TRUE(window().mnuWebSquad->isVisible());
    EXPECT_FALSE(window().mnuSettingsSquadDisbanded->isVisible());
    EXPECT_TRUE(window().mnuGetMQ->isVisible());
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(window().Button1[i]->isEnabled()) << i;
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DBGWS.bak")));
    EXPECT_FALSE(leftover.exists());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 3);
    // The backup is counted as well as the database: the compaction must leave all three members
    // in both.
    EXPECT_EQ(
        scalar(dataFolder() + QStringLiteral("DBGWS.bak"), QStringLiteral("SELECT Count(*) FROM Members"))
            .toInt(),
        3);
    // Compacting rewrites the file but must not count as a change the user has to save.
    EXPECT_FALSE(gDBchanged);
}

TEST_F(ActivationTest, MenusFollowTheKindOfDatabase)
{
    // Each row gives a database and the visibility its menus must have. The two rows differ in the
    // district web menu, the print command and the form number in the export caption.
    const struct {
        QString file, name, code;
        long number, district;
        bool web, webDistrict, webSquad, disband, printOD;
        QString odCaption;
    } cases[] = {
        {QStringLiteral("DBD4.mdb"), QStringLiteral("District"), QStringLiteral("D4"), 6409, 4, true, true,
            false, true, true, QStringLiteral("K-621 current changes")},
        {QStringLiteral("dbd60.mdb"), QStringLiteral("MM Only"), QStringLiteral("D60"), 9960, 60, true, false,
            false, true, false, QStringLiteral("K-622 current changes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        makeUnitDatabase(c.file, c.name, c.code, c.number, c.district, 2);
        startAfresh(c.file);
        EXPECT_EQ(gUnitName, c.name);
        EXPECT_EQ(window().mnuWeb->isVisible(), c.web);
        EXPECT_EQ(window().mnuWebDist->isVisible(), c.webDistrict);
        EXPECT_EQ(window().mnuWebSquad->isVisible(), c.webSquad);
        EXPECT_EQ(window().mnuReportsPrintOD->isVisible(), c.printOD);
        EXPECT_EQ(window().mnuSettingsSquadDisbanded->isVisible(), c.disband);
        EXPECT_EQ(window().mnuExportOD->text(), c.odCaption);
        EXPECT_FALSE(window().mnuExport->isVisible());
        // The databases are held in globals, so they are closed here before the next case builds
        // and opens its own.
        CloseDBObjects();
        gRefDB->Close();
    }
}

// Damages the row that names the unit in two ways, by dropping its table and by leaving a table
// without the expected columns. The members stay intact, so the program must still offer the
// member commands.
TEST_F(ActivationTest, UnreadableUnitRowIsPassedOverAndTheSetUpGoesOn)
{
    const struct {
        const char* name;
        QStringList statements;
        int upgradeFailures;
    } cases[] = {
        // The upgrade cannot stamp the build: told once for each of its two runs.
        {"no HomeSquad table", {QStringLiteral("DROP TABLE HomeSquad")}, 2},
        {"HomeSquad without its columns",
            {QStringLiteral("DROP TABLE HomeSquad"), QStringLiteral("CREATE TABLE HomeSquad (Note TEXT(10))"),
                QStringLiteral("INSERT INTO HomeSquad (Note) VALUES ('x')")},
            0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString db = makeUnitDatabase(
            QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
        // The damage is done after the database is built and before the program opens it, so the
        // start itself meets it.
        for (const QString& statement : c.statements)
            exec(db, statement);
        startAfresh(QStringLiteral("DBGWS.mdb"), c.upgradeFailures);
        EXPECT_FALSE(gFirstActivation);
        // Still the blanks that startAfresh() put there: nothing was read, and nothing may be made
        // up in its place.
        EXPECT_TRUE(gUnitKind.trimmed().isEmpty());
        EXPECT_TRUE(window().HasMembers);
        EXPECT_FALSE(window().mnuStart->isVisible());
        EXPECT_TRUE(window().mnuReports->isVisible());
        EXPECT_TRUE(window().Button1[1]->isEnabled());
        CloseDBObjects();
        gRefDB->Close();
    }
}

TEST_F(ActivationTest, DistrictDatabaseOffersItsSquadronFilter)
{
    startDistrict();
    // The second entry is read below, so the test stops here if the list holds only the district
    // line.
    ASSERT_GE(window().Combo3->count(), 2);
    EXPECT_EQ(window().Combo3->itemText(0), QStringLiteral("District 4 All Squadrons"));
    EXPECT_FALSE(window().Combo3->isHidden());
    EXPECT_EQ(window().Combo3->itemText(1), QStringLiteral("Gullwing Sound"));
    // A value other than 1, so that the reset to the first row after a new filter can be seen.
    gGridTopRow = 40;
    window().Combo3->setCurrentIndex(1);
    // The handler is called directly after the index is set, and works on the entry that is
    // current at that moment.
    window().Combo3_Click();
    EXPECT_EQ(gGridTopRow, 1);
    // Compared character by character, including the missing space before OR and the one at the
    // end. A tidied filter text needs this line changed too.
    EXPECT_EQ(gSquadFilterSQL, QStringLiteral("WHERE (squadron = '412'OR OtherMember IS NOT NULL) "));
    EXPECT_EQ(gSquadFilterNo, 412);
    // With one squadron chosen, this button and the print command are off; going back to the first
    // entry clears the filter and brings the button back.
    EXPECT_FALSE(window().Button1[8]->isEnabled());
    EXPECT_FALSE(window().mnuReportsPrintOD->isEnabled());
    window().Combo3->setCurrentIndex(0);
    window().Combo3_Click();
    EXPECT_TRUE(gSquadFilterSQL.isEmpty());
    EXPECT_TRUE(window().Button1[8]->isEnabled());
}

TEST_F(ActivationTest, SquadronFilterTakesTheNumberNeverTheReferenceText)
{
    // A reference file whose squadron number holds SQL text instead.
    sqlite3* ref = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dataFolder() + QStringLiteral("hqref.mdb")).constData(), &ref),
        SQLITE_OK);
    jet::registerJetFunctions(ref);
    // Doubled quotes stand for single ones inside an SQL string, so the stored value is 412' OR
    // '1'='1.
    EXPECT_EQ(
        sqlite3_exec(ref, "UPDATE AllSquadrons SET Squad_No = '412'' OR ''1''=''1' WHERE Squad_No = 412",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(ref);
    startDistrict();
    // The name is still listed, so the altered row is really the one chosen next.
    ASSERT_EQ(window().Combo3->itemText(1), QStringLiteral("Gullwing Sound"));
    window().Combo3->setCurrentIndex(1);
    window().Combo3_Click();
    // Built from the number the program took, whatever that is for such a text. The check is that
    // nothing but this number stands between the quotes.
    EXPECT_EQ(gSquadFilterSQL,
        QStringLiteral("WHERE (squadron = '%1'OR OtherMember IS NOT NULL) ").arg(gSquadFilterNo));
}

TEST_F(ActivationTest, DatabaseWithoutMembersDisablesMemberCommands)
{
    // The last argument makes a unit with no members, while its name and number are in order. What
    // is disabled below therefore follows from the empty member table.
    makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 0);
    remember(QStringLiteral("DBGWS.mdb"));
    Boxes boxes;
    boxes.expect(QStringLiteral("postline.dll file not found"));
    start();
    EXPECT_FALSE(window().mnuReports->isEnabled());
    EXPECT_FALSE(window().mnuForms->isEnabled());
    for (int i = 1; i <= 8; ++i)
        EXPECT_FALSE(window().Button1[i]->isEnabled()) << i;
    // The one button of the nine that stays usable without members.
    EXPECT_TRUE(window().Button1[9]->isEnabled());
}

// Walks through the set-up as a user would: the start menu opens the first frame, a district
// chosen there opens the second, and the unit chosen in that one names the database. Each choice
// is confirmed with Yes.
TEST_F(ActivationTest, StartMenuSetsUpADistrictDatabase)
{
    startNew();
    window().mnuStart_Click();
    EXPECT_FALSE(window().Frame1->isHidden());
    ASSERT_GE(window().Combo1->count(), 2);
    EXPECT_EQ(window().Combo1->itemText(0), QStringLiteral("National MM"));
    // District numbers below ten carry a leading blank in this list, so other tests search for "
    // 4" and not "4".
    EXPECT_EQ(window().Combo1->itemText(1), QStringLiteral(" 4"));
    EXPECT_FALSE(window().mnuFile->isEnabled());

    window().Combo1->setCurrentIndex(1);
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("You have selected District 4"), vbYes);
        window().Combo1_Click();
    }
    ASSERT_FALSE(window().Frame2->isHidden());
    EXPECT_EQ(window().Combo2->itemText(0), QStringLiteral("District 4"));
    // The first entry is the district itself; its squadrons are chosen from the same list.
    window().Combo2->setCurrentIndex(0);
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("You have selected District 4"), vbYes)
            .expect(QStringLiteral("postline.dll file not found"));
        window().Combo2_Click();
    }
    const QString db = dataFolder() + QStringLiteral("DBD4.mdb");
    EXPECT_EQ(gPrimaryDBPath, db);
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DBD4.bak")));
    // The new database lives on as DBD4.mdb, so nothing may be left under the name it started
    // with.
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("newdb.mdb")));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Home_No FROM HomeSquad")).toInt(), 6409);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Home_Code FROM HomeSquad")).toString().trimmed(),
        QStringLiteral("D4"));
    // The setting holds the file name alone, while gPrimaryDBPath above holds the full path.
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB")),
        QStringLiteral("DBD4.mdb"));
    EXPECT_EQ(gUnitName, QStringLiteral("District"));
    EXPECT_FALSE(window().mnuStart->isVisible());
}

// A squadron's unit code names its database and backup files: a code from
// the reference file that is not letters and digits only is refused and
// told, with nothing set up; an ordinary squadron is then set up as ever.
TEST_F(ActivationTest, AUnitCodeThatCannotNameAFileIsRefused)
{
    sqlite3* ref = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dataFolder() + QStringLiteral("hqref.mdb")).constData(), &ref),
        SQLITE_OK);
    // The two codes fail in different ways: a slash would point into another folder, and a blank
    // is an ordinary character in a file name yet still not a letter or digit.
    EXPECT_EQ(sqlite3_exec(ref, "UPDATE AllSquadrons SET Squad_Code = 'G/S' WHERE Squad_No = 412", nullptr,
                  nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(ref, "UPDATE AllSquadrons SET Squad_Code = 'M C' WHERE Squad_No = 425", nullptr,
                  nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(ref);
    startNew();
    // Both are noted before the first attempt, so each refusal can be compared with the state the
    // set-up began from.
    const QString primary = gPrimaryDBPath;
    const QString remembered = GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"));
    window().mnuStart_Click();
    window().Combo1->setCurrentIndex(window().Combo1->findText(QStringLiteral(" 4")));
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("You have selected District 4"), vbYes);
        window().Combo1_Click();
    }
    for (const char* name : {"Gullwing Sound", "Marrow Cove"}) {
        window().Combo2->setCurrentIndex(window().Combo2->findText(QString::fromLatin1(name)));
        Boxes boxes;
        boxes.expect(QStringLiteral("You have selected ") + QString::fromLatin1(name), vbYes)
            .expect(QStringLiteral("which is not letters and digits only"));
        window().Combo2_Click();
        EXPECT_EQ(gPrimaryDBPath, primary) << name;
        EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB")), remembered)
            << name;
        // The second frame stays open after a refusal, so the next squadron can be chosen without
        // going through the start menu again.
        EXPECT_FALSE(window().Frame2->isHidden());
    }
    EXPECT_TRUE(gUnitName.isEmpty());
    // No file of either refused squadron exists. The new database does not match the pattern,
    // since its name begins with "newdb".
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("DB*")}), QStringList());

    // A third squadron, whose code was left alone, shows that the refusals did not block the
    // set-up.
    window().Combo2->setCurrentIndex(window().Combo2->findText(QStringLiteral("Tern Harbor")));
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("You have selected Tern Harbor"), vbYes)
            .expect(QStringLiteral("postline.dll file not found"));
        window().Combo2_Click();
    }
    EXPECT_EQ(gPrimaryDBPath, dataFolder() + QStringLiteral("DBTNH.mdb"));
    EXPECT_EQ(gUnitName, QStringLiteral("Tern Harbor"));
}

// Setting up a new database, for a squadron or the national committees,
// whose file another Keelbook has as its primary: the set-up says that the
// database is in use and stops; that file keeps its name and content, no
// earlier version is kept aside, and the new database stays this Keelbook's
// primary, remembered as before.
TEST_F(ActivationTest, ANewDatabaseWhoseFileIsAnotherKeelbooksIsToldAndStops)
{
    startNew();
    const QString primary = gPrimaryDBPath;
    const QString remembered = GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"));
    struct Case {
        const char* unit;
        const char* file;
        int district; // the Start menu's district, or -1 for the national committees
    };
    for (const Case& c : {Case {"Tern Harbor", "DBTNH.mdb", 4}, Case {"National Committees", "dbd60.mdb", -1}}) {
        SCOPED_TRACE(c.unit);
        const QString theirs = makeUnitDatabase(
            QString::fromLatin1(c.file), QString::fromLatin1(c.unit), QStringLiteral("TNH"), 418, 4, 2);
        // The claim lasts until the end of this pass, so it covers the whole set-up and is gone
        // before the next case.
        const kbtest::OtherProgramClaims other(theirs, PrimaryClaimName);
        // Listed after their database is made. The same list afterwards means that no file was
        // added, removed or renamed.
        const QStringList before = QDir(dataFolder()).entryList(QDir::Files, QDir::Name);
        window().mnuStart_Click();
        Boxes boxes;
        if (c.district < 0) {
            window().Combo1->setCurrentIndex(0);
            boxes.expect(QStringLiteral("You have selected National Committees"), vbYes)
                .expect(QStringLiteral("The database ") + theirs + QStringLiteral(" is in use in another Keelbook."));
            window().Combo1_Click();
        } else {
            window().Combo1->setCurrentIndex(window().Combo1->findText(QStringLiteral(" 4")));
            // All three boxes are listed first, because they appear across two handler calls: the
            // district's question in the first, the squadron's question and the refusal in the
            // second.
            boxes.expect(QStringLiteral("You have selected District 4"), vbYes)
                .expect(QStringLiteral("You have selected ") + QString::fromLatin1(c.unit), vbYes)
                .expect(QStringLiteral("The database ") + theirs + QStringLiteral(" is in use in another Keelbook."));
            window().Combo1_Click();
            window().Combo2->setCurrentIndex(window().Combo2->findText(QString::fromLatin1(c.unit)));
            window().Combo2_Click();
        }
        // The national set-up asks one question and a squadron's asks two; the refusal adds one to
        // each, and nothing may follow it.
        EXPECT_EQ(boxes.seen.size(), c.district < 0 ? 2 : 3);
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files, QDir::Name), before);
        EXPECT_EQ(scalar(theirs, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 2);
        EXPECT_EQ(gPrimaryDBPath, primary);
        // This Keelbook must still hold the claim on its own new database after the refused
        // change.
        EXPECT_TRUE(jet::ProgramClaimed(primary, PrimaryClaimName));
        EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB")), remembered);
        EXPECT_EQ(gUnitKind.trimmed(), QString());
    }
}

TEST_F(ActivationTest, NationalSetUpKeepsAnEarlierDatabaseUnderABackupName)
{
    startNew();
    // Made only after the program has started on the new database, so the set-up finds a file that
    // already has the name it needs. Its four members tell it apart from the empty one.
    const QString earlier = makeUnitDatabase(
        QStringLiteral("dbd60.mdb"), QStringLiteral("MM Only"), QStringLiteral("D60"), 9960, 60, 4);
    window().mnuStart_Click();
    window().Combo1->setCurrentIndex(0);
    Boxes boxes;
    boxes.expect(QStringLiteral("You have selected National Committees"), vbYes)
        .expect(QStringLiteral("A previous version of this database was found and saved as "))
        .expect(QStringLiteral("postline.dll file not found"));
    window().Combo1_Click();
    // The second box names the kept file. Taking everything after the first " saved as " gives the
    // whole path, which is then opened to count its members.
    const QString kept = boxes.seen.at(1).section(QStringLiteral(" saved as "), 1);
    EXPECT_TRUE(kept.startsWith(dataFolder()));
    EXPECT_TRUE(kept.endsWith(QStringLiteral("D60.mdb")));
    EXPECT_EQ(scalar(kept, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 4);
    EXPECT_EQ(gPrimaryDBPath, earlier);
    // The old name now belongs to the new, empty database: 0 members here against 4 in the kept
    // file.
    EXPECT_EQ(scalar(earlier, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 0);
    EXPECT_EQ(gUnitName, QStringLiteral("MM Only"));
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB")),
        QStringLiteral("dbd60.mdb"));
}

TEST_F(ActivationTest, AfterANewNationalDatabaseTitleAndChooserFollowIt)
{
    makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 3);
    startAfresh(QStringLiteral("DBGWS.mdb"));
    // Leaves the squadron database for a new one while the program is running, so the title and
    // the list must change without a restart.
    mnuFileStartNew_Click(window());
    window().mnuStart_Click();
    window().Combo1->setCurrentIndex(0);
    {
        Boxes boxes;
        boxes.expect(QStringLiteral("You have selected National Committees"), vbYes)
            .expect(QStringLiteral("postline.dll file not found"));
        window().Combo1_Click();
    }
    EXPECT_EQ(window().windowTitle(), QStringLiteral("KORV National Merit Marks Database, dbd60.mdb"));
    // Set before the form loads, because the list is read straight after Form_Load().
    gFormResult = QStringLiteral("P");
    ChangeDB chooser;
    chooser.Form_Load();
    QStringList listed;
    for (int i = 0; i < chooser.List1->count(); ++i)
        listed << chooser.List1->item(i)->text();
    EXPECT_EQ(listed, QStringList {QStringLiteral("DBGWS.mdb")}) << "the old squadron database, not the current one";
}

TEST_F(ActivationTest, CompactionLeavesADatabaseHeldByAnotherProgramAlone)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    remember(QStringLiteral("DBGWS.mdb"));
    // Loaded before the other connection opens, so that only the activation meets a database in
    // use.
    ASSERT_TRUE(window().Form_Load());
    const jet::DatabasePtr other = jet::OpenDatabase(db, false, true, SystemConnect());
    // The other program's compaction in progress.
    const QString compacting = dataFolder() + QStringLiteral("CompactKeelbook.mdb");
    QFile copy(compacting);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // This text stands for a copy still being written. Unlike the leftover of an interrupted
    // compaction, it must survive, because the database is in use.
    copy.write("half compacted");
    copy.close();
    Boxes boxes;
    // The message about the open database comes last: the set-up goes through, and just the
    // compaction is given up.
    boxes.expect(QStringLiteral("postline.dll file not found"))
        .expect(QStringLiteral("is open in another program of Keelbook"));
    window().Form_Activate();
    other->Close();
    EXPECT_TRUE(QFile::exists(compacting));
    // No backup either, as the compaction must stop before it renews one.
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("DBGWS.bak")));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 2);
}

// A second start at each step of the compaction, from the opening of the
// database for the copy to the compacted copy taking the database's name,
// finds the database in use and leaves the copy alone; the compaction then
// finishes whole: the backup is the file as it was, the database its
// compacted copy.
TEST_F(ActivationTest, ASecondStartAtEachStepOfTheCompactionLeavesItsCopyAlone)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 3);
    remember(QStringLiteral("DBGWS.mdb"));
    startUnit();
    // Pages for the compaction to give back.
    for (int i = 0; i < 6; ++i)
        exec(db,
            QStringLiteral("INSERT INTO Members (Cert, [Last], Address) SELECT Cert, [Last], "
                           "'Harbour Road 12, Upper Deck' FROM Members"));
    exec(db, QStringLiteral("DELETE FROM Members WHERE Address = 'Harbour Road 12, Upper Deck'"));
    // Read after the rows are deleted, so it is the exact file that the backup must match byte for
    // byte.
    const QByteArray before = contentOf(db);
    const QString temporary = dataFolder() + QStringLiteral("CompactKeelbook.mdb");

    // The database opened for the copy, the copy begun and half-way through
    // (its journal opened), the copy opened for its check, the renewed
    // backup and the compacted copy about to take their names.
    const QStringList steps {QStringLiteral("open DBGWS.mdb"), QStringLiteral("open CompactKeelbook.mdb"),
        QStringLiteral("open CompactKeelbook.mdb-journal"), QStringLiteral("open CompactKeelbook.mdb"),
        QStringLiteral("name DBGWS.bak"), QStringLiteral("name DBGWS.mdb")};
    QStringList reached;
    Boxes boxes;
    // One refusal for each of the six stops, since each runs a second compaction that must turn
    // back.
    for (int i = 0; i < steps.size(); ++i)
        boxes.expect(QStringLiteral("is open in another program of Keelbook"));
    {
        // Runs inside the outer CompactDB(), which waits at the step until this returns. The inner
        // call must reach no step of its own, or the list compared below would grow.
        const kbtest::StepStops stops([&](const QString& step) {
            SCOPED_TRACE(step.toStdString());
            reached << step;
            EXPECT_TRUE(jet::DatabaseInUse(db));
            // At the first stop the copy may not exist yet; the marker from contentOf() then has
            // to come back the same.
            const QByteArray copy = contentOf(temporary);
            window().CompactDB();
            // EXPECT_TRUE on the comparison keeps whole database files out of the failure message.
            EXPECT_TRUE(contentOf(temporary) == copy) << "the second start touched the copy";
        });
        window().CompactDB();
    }
    EXPECT_EQ(reached, steps);
    EXPECT_EQ(boxes.seen.size(), steps.size()) << boxes.seen.join(u'\n').toStdString();
    EXPECT_FALSE(jet::DatabaseInUse(db));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(contentOf(dataFolder() + QStringLiteral("DBGWS.bak")) == before)
        << "the backup is not the file as it was";
    // The compacted file must be smaller, which shows that the free pages were given back and that
    // it is not just a plain copy.
    EXPECT_LT(QFileInfo(db).size(), before.size());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 3);
    EXPECT_FALSE(gDBchanged);
}

TEST_F(ActivationTest, UnreadableRecordsAreSetAsideAndTheBackupTakesTheirPlace)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 3);
    remember(QStringLiteral("DBGWS.mdb"));
    // This start also makes the backup with the three members, which has to take the damaged
    // file's place later.
    startUnit();
    // The page that holds the members' records, wherever the file's layout
    // puts it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &raw), SQLITE_OK);
    sqlite3_stmt* where = nullptr;
    // Asks SQLite for the table's first page and the page size instead of assuming a layout.
    sqlite3_prepare_v2(raw,
        "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = 'Members'", -1,
        &where, nullptr);
    ASSERT_EQ(sqlite3_step(where), SQLITE_ROW);
    const qint64 pageSize = sqlite3_column_int64(where, 1);
    // Pages are numbered from 1, hence the minus one: page 5 with pages of 4096 bytes starts at
    // byte 16384.
    const qint64 at = (sqlite3_column_int64(where, 0) - 1) * pageSize;
    // The statement is finalized before the close, because SQLite refuses to close a connection
    // with one pending. The connection must be gone before the file is overwritten.
    sqlite3_finalize(where);
    sqlite3_close(raw);
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(at);
    // Overwrites the whole page, its header included, so SQLite cannot read it as a table page.
    // The rest of the file stays as it was.
    file.write(QByteArray(pageSize, '\xA5'));
    file.close();
    // An older set-aside file stays until the new one replaces it.
    const QString setAside = dataFolder() + QStringLiteral("DBGWS.bad");
    QFile older(setAside);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();

    // Watching starts after the older file is written, so the events are those of CompactDB().
    FolderEvents events(dataFolder());
    Boxes boxes;
    boxes.expect(QStringLiteral("could not be read"));
    window().CompactDB();
    const QStringList seen = events.read();
    // The damaged file must arrive under the name by a rename. A delete first would leave a moment
    // with no set-aside file at all.
    EXPECT_TRUE(seen.contains(QStringLiteral("to DBGWS.bad"))) << seen.join(u',').toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("delete DBGWS.bad"))) << seen.join(u',').toStdString();
    // The older file held five bytes, so a larger size shows that it was replaced.
    EXPECT_GT(QFileInfo(setAside).size(), 5);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 3);
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("CompactKeelbook.mdb")));
}

TEST_F(ActivationTest, SquadronNameChangeRenamesOnlyThatSquadronsMeritMarks)
{
    // The reference list calls squadron 412 "Gullwing Sound"; the database
    // still has its old name, which holds an apostrophe.
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Captain's Cove"), QStringLiteral("GWS"), 412, 4, 2);
    // The doubled quote stores one apostrophe. The program has to cope with the same apostrophe
    // when it looks for the old name.
    exec(db,
        QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Squadron) VALUES (10, 'Captain''s Cove')"));
    // A mark from another squadron, which must keep its name.
    exec(db, QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Squadron) VALUES (20, 'Harbor Light')"));
    remember(QStringLiteral("DBGWS.mdb"));
    Boxes boxes;
    // The change of name is told before the postline.dll message.
    boxes.expect(QStringLiteral("From Captain's Cove to Gullwing Sound"));
    boxes.expect(QStringLiteral("postline.dll file not found"));
    start();
    EXPECT_EQ(gUnitName, QStringLiteral("Gullwing Sound"));
    EXPECT_TRUE(boxes.seen.first().contains(QStringLiteral("merit mark data has been saved")));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT MM_Squadron FROM MeritMarks WHERE Mem_ID = 10")).toString(),
        QStringLiteral("Gullwing Sound"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT MM_Squadron FROM MeritMarks WHERE Mem_ID = 20")).toString(),
        QStringLiteral("Harbor Light"));
}

TEST_F(ActivationTest, FirstSetUpTakesTheUsersAddressFromTheirMemberRow)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    exec(db, QStringLiteral("UPDATE Members SET Email = 'ann@example.org' WHERE Cert = 'C000002'"));
    remember(QStringLiteral("DBGWS.mdb"));
    const QString section = QStringLiteral("DBGWS");
    // The stored ID has a blank at its end and the member's Cert does not, yet the two must match.
    SaveSetting(gAppName, section, QStringLiteral("UserID"), QStringLiteral("C000002 "));
    // An outdated address, so the test can tell a value taken from the member row from one left as
    // it was.
    SaveSetting(gAppName, section, QStringLiteral("UserEM"), QStringLiteral("old@example.org"));
    // Stored only to show that the set-up removes it; an absent setting reads as empty at the end.
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("MQcon"), QStringLiteral("1"));
    startUnit();
    EXPECT_EQ(gUserEM, QStringLiteral("ann@example.org"));
    EXPECT_EQ(GetSetting(gAppName, section, QStringLiteral("UserEM")), QStringLiteral("ann@example.org"));
    EXPECT_TRUE(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("MQcon")).isEmpty());
}
