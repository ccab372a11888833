// K539form's start: the district name tests of both runs, the first start
// for a district, registration, and the district database that cannot be
// opened.
#include "addins/district_history/K536grid.h"
#include "addins/district_history/K539Main.h"
#include "addins/common/tests/StopTable.h"
#include "addins/district_history/tests/DistrictFixture.h"
#include "platform/settings/Settings.h"
#include "testsupport/ui/DialogScript.h"

#include <QDir>
#include <QFile>

namespace {

using namespace kbaddin;

// Most tests here call K539Main, which leaves its window in the global gDistrictWindow. The
// fixture therefore owns the clean-up, and a test may end at a failed ASSERT without leaving a
// window behind.
class K539MainTest : public addintest::DistrictTest {
protected:
    void TearDown() override
    {
        // The window goes before the base fixture's own clean-up runs. Where a start was refused
        // the pointer is null, and deleting null does nothing.
        delete gDistrictWindow;
        DistrictTest::TearDown();
    }
};

TEST(K539NameTests, BothRunsAsATable)
{
    // The flags tell whether a name is accepted, while the functions tested answer whether it is
    // refused, hence the negations below. DBABC.mdb, DBADE.mdb and DBAD1.mdb are the rows where
    // the runs differ: refused for registration, accepted for a start.
    struct Case {
        const char* name;
        bool registration, start;
    } cases[] = {{"DBD27.mdb", true, true}, {"DBD5.mdb", true, true}, {"DB-D5.mdb", true, true},
        {"DB :D5.mdb", true, true}, {"DB27D.mdb", false, false}, {"DB5D.mdb", false, false},
        {"DBABC.mdb", false, true}, {"DBADE.mdb", false, true}, {"DBDX1.mdb", false, false},
        {"DBAD1.mdb", false, true}, {"DBDAB.mdb", false, false}};
    for (const Case& c : cases) {
        const QString name = QLatin1String(c.name);
        EXPECT_EQ(!RefusedForDistrictRegistration(name), c.registration) << c.name;
        EXPECT_EQ(!RefusedForDistrictStart(name), c.start) << c.name;
    }
}

TEST_F(K539MainTest, TheFirstStartMakesTheDistrictReport)
{
    ASSERT_TRUE(K539Main(districtLine()));
    ASSERT_NE(gDistrictWindow, nullptr);
    EXPECT_TRUE(gDistrictWindow->isVisible());
    EXPECT_EQ(Home_Dist, 23);
    EXPECT_EQ(gReportDBPath, districtReport());
    EXPECT_EQ(gHelpFile, dataFolder() + QStringLiteral("K539form.chm"));
    EXPECT_EQ(gUploadPath, dataFolder() + QStringLiteral("k539_upload.txt"));
    // The backup is there from the first start on, before any save.
    EXPECT_TRUE(QFile::exists(districtBak()));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Officers")).toInt(), 120);
    EXPECT_EQ(stored(QStringLiteral("SELECT Office FROM Officers WHERE Forder = 100")).toString(),
        QStringLiteral("EDUCATION DEPT:"));
    // District 23's five squadrons in name order; the disbanded one left out.
    EXPECT_EQ(stored(QStringLiteral("SELECT SquadCount FROM Misc")).toInt(), 5);
    EXPECT_TRUE(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).toString().endsWith(QStringLiteral("submit.cgi?")));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM SqdCdr WHERE Squadron = 'Lowtide Sound'")).toInt(), 0);
    // The list counts from 1, so entry 5 is the last squadron and not one past the end.
    EXPECT_EQ(gCouncilList.Count(), 5);
    EXPECT_EQ(gCouncilList(1).Squadron, QStringLiteral("Briarport"));
    EXPECT_EQ(gCouncilList(1).SqdNo, QStringLiteral("2330"));
    EXPECT_EQ(gCouncilList(5).Squadron, QStringLiteral("Stonereach"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Activities")).toInt(), 1);
    // The historian at district level is the submitting officer.
    EXPECT_EQ(gDistrictWindow->lblSubO->text(), QStringLiteral("Lt Eve Evans, JN"));
}

TEST_F(K539MainTest, RefusalsEndSilentlyAndAnUnreadableDistrictIsTold)
{
    {
        // The block ends this empty script before the one below, which expects a message, is made.
        kbtest::DialogScript silent;
        // The lines carry no value, three values, and four values with a district file name that
        // does not fit.
        for (const char* line : {"", "Keelbookv3,DBD23.mdb,hqref.mdb", "Keelbookv3,DBX.mdb,hqref.mdb,color"})
            EXPECT_FALSE(K539Main(QLatin1String(line))) << line;
        // The stored name and the command line agree here, so no mismatch between them can end the
        // start. DBDAB.mdb is a name the table above refuses for a start.
        kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("PrimaryDB"),
            QStringLiteral("DBDAB.mdb"));
        EXPECT_FALSE(K539Main(QStringLiteral("Keelbookv3,DBDAB.mdb,hqref.mdb,color")));
    }
    // The accepted name is put back so that the next start gets past the name test and reaches the
    // damaged file.
    kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("PrimaryDB"),
        QStringLiteral("DBD23.mdb"));
    damage(districtPath());
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot open the district database ") + districtPath());
    EXPECT_FALSE(K539Main(districtLine()));
    // With district number 0 in place of 23 the report would be called k539_D0.mdb; the failed
    // start must not leave such a file.
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("k539_D0.mdb")));
}

TEST_F(K539MainTest, RegistrationWritesTheDistrictRow)
{
    // A single value asks for registration. The result is false although the row is written,
    // because true is kept for a start that shows the window.
    EXPECT_FALSE(K539Main(QStringLiteral("Keelbookv3")));
    EXPECT_EQ(scalar(districtPath(), QStringLiteral("SELECT ComLine FROM FormsAddin WHERE Addinexe = 'k539form.exe'")),
        QVariant(QStringLiteral("2,4,18,22")));
}

// Save and the close killed at each of their steps: see StopTable.h.
TEST_F(K539MainTest, EveryStopOfSaveAndCloseLeavesOnePairAtTheNextStart)
{
    addintest::EveryStopOfSaveAndCloseLeavesOnePair({dataFolder(), QStringLiteral("k539_D23"),
        QStringLiteral("k539_DTT_"), QStringLiteral("k539_upload.txt"), [] { return K539Main(districtLine()); },
        []() -> ReportWindow* { return gDistrictWindow; },
        [] {
            // The pointer is cleared after the delete, so neither the next start nor TearDown
            // meets a window that is gone.
            delete gDistrictWindow;
            gDistrictWindow = nullptr;
        }});
}

// "Replace Current With Archive" stopped between the backup's rename and the
// report's: the next start finishes it, and "Abandon Current Changes" brings
// back the archive's report shown, not this year's.
TEST_F(K539MainTest, AReplaceStoppedBetweenItsRenamesIsFinishedAtTheNextStart)
{
    const QString pub = QStringLiteral("SELECT PubName FROM Misc");
    const QString archive = dataFolder() + QStringLiteral("k539_DTT_1617A.mdb");
    {
        kbtest::DialogScript silent;
        ASSERT_TRUE(K539Main(districtLine()));
        gDistrictWindow->close();
    }
    // The order matters: the archive is copied while the report says "Old year", then the report
    // alone is changed. The two files now differ in PubName, which tells below which one was
    // opened.
    exec(districtReport(), QStringLiteral("UPDATE Misc SET PubName = 'Old year'"), false);
    ASSERT_TRUE(QFile::copy(districtReport(), archive));
    exec(districtReport(), QStringLiteral("UPDATE Misc SET PubName = 'This year'"), false);
    // QFile::copy does not overwrite, so the backup must be gone before the archive is copied to
    // its name.
    QFile::remove(districtBak());
    ASSERT_TRUE(QFile::copy(districtReport(), districtBak() + QStringLiteral(".replace-old")));
    ASSERT_TRUE(QFile::copy(archive, districtBak()));
    // This is the half-done state: the backup already holds the archive, while the report's new
    // content still waits under its .replace-new name.
    ASSERT_TRUE(QFile::copy(archive, districtReport() + QStringLiteral(".replace-new")));
    QFile note(districtReport() + QStringLiteral(".replace-note"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("k539_D23.bak.replace-new -> k539_D23.bak\nk539_D23.mdb.replace-new -> k539_D23.mdb\n");
    note.close();
    QFile archiveFile(archive);
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    const QByteArray archiveBytes = archiveFile.readAll();
    archiveFile.close();
    addintest::resetAddinState();

    kbtest::DialogScript silent;
    ASSERT_TRUE(K539Main(districtLine()));
    EXPECT_EQ(gDistrictWindow->txtPub->text(), QStringLiteral("Old year"));
    EXPECT_EQ(stored(pub).toString(), QStringLiteral("Old year"));
    EXPECT_EQ(scalar(districtBak(), pub, false).toString(), QStringLiteral("Old year"));
    // The leading star and the Hidden flag also catch files with a prefix or a hidden mark. The
    // exact list proves that the note and the .replace-old and .replace-new files are gone.
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("*k539_D23.*")}, QDir::Files | QDir::Hidden),
        QStringList({QStringLiteral("k539_D23.bak"), QStringLiteral("k539_D23.mdb")}));
    gDistrictWindow->mnuFileRevert->trigger();
    EXPECT_EQ(gDistrictWindow->txtPub->text(), QStringLiteral("Old year"));
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    // Neither finishing the replace nor the abandon may write to the archive, so its bytes are
    // compared with those read before the start.
    EXPECT_EQ(archiveFile.readAll(), archiveBytes);
}

} // namespace
