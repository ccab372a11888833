// The add-ins' shared small procedures and start-up steps.
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/tests/AddinFixture.h"
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

namespace {

using namespace kbaddin;

// GetField takes the index by reference and may write it back: pieces count from 1, so 0 reads the
// first piece and comes back as 1, while 4 on "a,b,c" gives an empty piece and stays 4.
TEST(FormSubs, GetFieldCutsAtTheDelimiter)
{
    struct Case {
        const char* text;
        int index;
        const char* piece;
        int indexAfter;
    } cases[] = {{"a,b,c", 2, "b", 2}, {"a,b,c", 0, "a", 1}, {"a,b,c", 3, "c", 3}, {"a,b,c", 4, "", 4},
        {"", 1, "", 1}, {"one", 1, "one", 1}};
    for (const Case& c : cases) {
        // A fresh copy for each case, since the call can change it and the table is const.
        int index = c.index;
        EXPECT_EQ(GetField(QLatin1String(c.text), QStringLiteral(","), index), QLatin1String(c.piece)) << c.text;
        EXPECT_EQ(index, c.indexAfter);
    }
}

TEST(FormSubs, MakeFullNamePutsRankFirstAndGradeLast)
{
    // The arguments run last name, first name, grade, rank, unlike the order in the result.
    EXPECT_EQ(MakeFullName("Smith", "John", "", "Lt"), QStringLiteral("Lt John Smith"));
    EXPECT_EQ(MakeFullName("Smith", "John", "AP", "Lt"), QStringLiteral("Lt John Smith, AP"));
    // Only the comma depends on the grade being there; the spaces after rank and first name stay
    // even when those are empty, so four empty strings give two spaces.
    EXPECT_EQ(MakeFullName("Smith", "John", "", ""), QStringLiteral(" John Smith"));
    EXPECT_EQ(MakeFullName("", "", "", ""), QStringLiteral("  "));
}

TEST(AddinStart, CommasAndTheNameTest)
{
    EXPECT_EQ(CountCommas(QStringLiteral("a,b,c,d")), 3);
    EXPECT_EQ(CountCommas(QStringLiteral("Keelbookv3")), 0);
    // Each refused name has a digit after "DB", directly as in DB1 or after a letter as in DBD12;
    // the accepted ones have none.
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {{"DBD12.mdb", true}, {"DB12D.mdb", true}, {"DBGWS.mdb", false}, {"DBDAB.mdb", false},
        {"dbxyz.mdb", false}, {"DB1.mdb", true}};
    for (const Case& c : cases)
        EXPECT_EQ(RefusedByNameTest(QLatin1String(c.name)), c.refused) << c.name;
}

class DataFolderTest : public addintest::AddinTest { };

TEST_F(DataFolderTest, GetDataFolderCompletesThePathsOnlyWithADataPath)
{
    // Bare file names, which a successful GetDataFolder turns into full paths.
    gPrimaryDBPath = QStringLiteral("DBGWS.mdb");
    gRefDBPath = QStringLiteral("hqref.mdb");
    gUploadFileName = QStringLiteral("K518_Upload.txt");
    kb::DeleteSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"));
    EXPECT_FALSE(GetDataFolder());
    // A failed call must leave the names bare, because the second call below starts from these
    // same values.
    EXPECT_EQ(gPrimaryDBPath, QStringLiteral("DBGWS.mdb"));
    EXPECT_TRUE(gUploadPath.isEmpty());

    kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("Datapath"), documents());
    ASSERT_TRUE(GetDataFolder());
    EXPECT_EQ(gDataFolder, dataFolder());
    EXPECT_EQ(gPrimaryDBPath, squadPath());
    EXPECT_EQ(gRefDBPath, refPath());
    // The folder already ends in its separator, so the file name is appended directly.
    EXPECT_EQ(gUploadPath, dataFolder() + QStringLiteral("K518_Upload.txt"));
}

TEST_F(DataFolderTest, RegisterAddinMakesItsRowOnceAndLeavesOthers)
{
    const auto exe = [&](const char* name) {
        return scalar(squadPath(), QStringLiteral("SELECT COUNT(*) FROM FormsAddin WHERE Addinexe = '%1'").arg(QLatin1String(name))).toInt();
    };
    // The global database is open only around the registration calls; it is closed before the
    // checks reach the same file by path.
    gSquadDB = OpenSystemDatabase(squadPath());
    ASSERT_TRUE(RegisterAddin(QStringLiteral("k518form.exe")));
    // The repeat must find the first call's row, so the count below stays 1.
    ASSERT_TRUE(RegisterAddin(QStringLiteral("k518form.exe")));
    gSquadDB->Close();
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT COUNT(*) FROM FormsAddIn")).toInt(), 1);
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT ComLine FROM FormsAddin WHERE Addinexe = 'k518form.exe'")).toString(),
        QStringLiteral("2,4,18,22"));

    // A row the older add-in wrote without ".exe" is found and renamed.
    exec(squadPath(), QStringLiteral("UPDATE FormsAddin SET Addinexe = 'k518form'"));
    gSquadDB = OpenSystemDatabase(squadPath());
    ASSERT_TRUE(RegisterAddin(QStringLiteral("k518form.exe")));
    gSquadDB->Close();
    // Both counts are needed: a second row added beside the old one would pass the first check
    // alone.
    EXPECT_EQ(exe("k518form.exe"), 1);
    EXPECT_EQ(exe("k518form"), 0);

    // The only row becomes another add-in's, with "x" as a marker, so registering must add a
    // second row and leave this one's ComLine alone.
    exec(squadPath(), QStringLiteral("UPDATE FormsAddin SET Addinexe = 'k539form.exe', ComLine = 'x'"));
    gSquadDB = OpenSystemDatabase(squadPath());
    ASSERT_TRUE(RegisterAddin(QStringLiteral("k518form.exe")));
    gSquadDB->Close();
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT COUNT(*) FROM FormsAddin")).toInt(), 2);
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT ComLine FROM FormsAddin WHERE Addinexe = 'k539form.exe'")).toString(),
        QStringLiteral("x"));
    EXPECT_EQ(scalar(squadPath(), QStringLiteral("SELECT MenuName FROM FormsAddin WHERE Addinexe = 'k518form.exe'")).toString(),
        QStringLiteral("Historian Form"));
}

} // namespace
