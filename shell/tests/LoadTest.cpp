/*
 * Runs the main window's Form_Load against data folders in different states and checks which
 * database it settles on. Each test lays out files and, where needed, the remembered primary name,
 * queues the boxes it expects, then calls Form_Load and inspects the window's flags, the path
 * globals, the saved setting or the files on disk. True means that a remembered, found, restored
 * or new database is ready.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QFile>
#include <QPushButton>

using namespace kb;
using namespace shelltest;

namespace {

// The default marks a name that was never saved, so a test can tell that Form_Load left the
// setting alone.
QString remembered()
{
    return GetSetting(
        gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"), QStringLiteral("<none>"));
}

void remember(const QString& name)
{
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"), name);
}

// Truncating drops the old content for good, so any members found later must come from the backup.
void damage(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("this is no database");
}

} // namespace

class LoadTest : public ShellTest { };

TEST_F(LoadTest, EmptyDataFolderMakesANewDatabaseFromTheTemplate)
{
    ASSERT_TRUE(window().Form_Load());
    EXPECT_TRUE(window().NewDatabase);
    EXPECT_EQ(gPrimaryDBPath, dataFolder() + QStringLiteral("newdb.mdb"));
    EXPECT_TRUE(QFile::exists(gPrimaryDBPath));
    // The new file made from the template is not remembered as the primary.
    EXPECT_EQ(remembered(), QStringLiteral("<none>"));
    EXPECT_TRUE(gRefDB != nullptr);
    // Until the first activation the grid buttons (but Exit) and menus wait.
    EXPECT_TRUE(window().Button1[0]->isEnabled());
    EXPECT_FALSE(window().Button1[1]->isEnabled());
    EXPECT_FALSE(window().mnuFile->isEnabled());
    EXPECT_FALSE(window().mnuFileSaveCur->isEnabled());
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Path")), programFolder());
}

TEST_F(LoadTest, RememberedPrimaryDatabaseIsOpenedAndLeftClosed)
{
    makeUnitDatabase(
        QStringLiteral("DB1234.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    remember(QStringLiteral("DB1234.mdb"));
    ASSERT_TRUE(window().Form_Load());
    EXPECT_FALSE(window().NewDatabase);
    EXPECT_EQ(gCurDBPath, dataFolder() + QStringLiteral("DB1234.mdb"));
    // Closed: it can be opened exclusively again.
    jet::OpenDatabase(gCurDBPath, true, false, SystemConnect())->Close();
}

TEST_F(LoadTest, FirstDataFolderDatabaseIsFoundAndRemembered)
{
    makeUnitDatabase(
        QStringLiteral("DB0412.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 1);
    ASSERT_TRUE(window().Form_Load());
    EXPECT_EQ(remembered(), QStringLiteral("DB0412.mdb"));
    // The backup path keeps the folder and base name and swaps only the ending, DB0412.mdb to
    // DB0412.bak.
    EXPECT_EQ(gBackupDBPath, dataFolder() + QStringLiteral("DB0412.bak"));
}

TEST_F(LoadTest, PasswordlessDatabaseIsRefusedAndTheTemplateUsed)
{
    makeUnprotected(QStringLiteral("DB0001.mdb"));
    Boxes boxes;
    boxes.expect(QStringLiteral("has no password protection"));
    ASSERT_TRUE(window().Form_Load());
    // The refused file is named here and stays on disk, but is not remembered; loading goes on as
    // with an empty folder.
    EXPECT_EQ(window().RefusedDB, dataFolder() + QStringLiteral("DB0001.mdb"));
    EXPECT_TRUE(window().NewDatabase);
    EXPECT_EQ(remembered(), QStringLiteral("<none>"));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DB0001.mdb")));
}

TEST_F(LoadTest, DamagedDatabaseIsReplacedByItsBackupAndSetAside)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DB1234.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 3);
    // The copy has to be made before the damage, as it is what Form_Load restores from.
    ASSERT_TRUE(QFile::copy(db, dataFolder() + QStringLiteral("DB1234.bak")));
    damage(db);
    remember(QStringLiteral("DB1234.mdb"));
    Boxes boxes;
    boxes.expect(QStringLiteral(" is damaged and could not be repaired."));
    ASSERT_TRUE(window().Form_Load());
    // The damaged file becomes .bad and the .bak takes its place, so no .bak remains; the backup's
    // three members are read back under the primary name.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DB1234.bad")));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("DB1234.bak")));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM Members")).toInt(), 3);
}

TEST_F(LoadTest, MissingPrimaryWithBackupTakesTheBackup)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DB1234.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 1);
    // Renaming leaves no primary at all, only the backup. With no damaged file to set aside, no
    // .bad may appear.
    ASSERT_TRUE(QFile::rename(db, dataFolder() + QStringLiteral("DB1234.bak")));
    remember(QStringLiteral("DB1234.mdb"));
    Boxes boxes;
    boxes.expect(QStringLiteral(" could not be found."));
    ASSERT_TRUE(window().Form_Load());
    EXPECT_TRUE(QFile::exists(db));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("DB1234.bad")));
}

TEST_F(LoadTest, DatabaseHeldByAnotherProgramIsToldAndNotRenamed)
{
    const QString db = makeUnitDatabase(
        QStringLiteral("DB1234.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 1);
    ASSERT_TRUE(QFile::copy(db, dataFolder() + QStringLiteral("DB1234.bak")));
    remember(QStringLiteral("DB1234.mdb"));
    // Held exclusively until Form_Load has returned, so the load meets a whole file it cannot
    // open. It must not take this for damage and swap in the waiting .bak.
    const jet::DatabasePtr other = jet::OpenDatabase(db, true, false, SystemConnect());
    Boxes boxes;
    boxes.expect(QStringLiteral("KV_Main LoadSQDB."));
    EXPECT_FALSE(window().Form_Load());
    EXPECT_TRUE(window().Unloaded);
    other->Close();
    EXPECT_TRUE(QFile::exists(db));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("DB1234.bak")));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("DB1234.bad")));
}

TEST_F(LoadTest, NoDatabaseAndNoTemplateEndsTheProgram)
{
    QFile::remove(templatePath());
    Boxes boxes;
    boxes.expect(QStringLiteral("No current database and cannot find template file "));
    EXPECT_FALSE(window().Form_Load());
    EXPECT_TRUE(window().Unloaded);
    // The text queued above is only the start of the message; the template path follows it, so the
    // end is checked apart.
    EXPECT_TRUE(boxes.seen.first().endsWith(QStringLiteral(" to create new. Program ends.")));
}

TEST_F(LoadTest, MissingReferenceDatabaseEndsWithoutTouchingThePrimary)
{
    QFile::remove(dataFolder() + QStringLiteral("hqref.mdb"));
    Boxes boxes;
    boxes.expect(QStringLiteral("Cannot open ") + dataFolder() + QStringLiteral("hqref.mdb database."));
    EXPECT_FALSE(window().Form_Load());
    // An empty data folder would otherwise get a newdb.mdb, so its absence shows that the
    // reference database is tried before a primary is made.
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("newdb.mdb")));
}
