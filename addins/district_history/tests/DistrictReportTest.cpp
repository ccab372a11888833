// The district report database and data on real files: restore and
// re-creation, a file in use, the upgrade of an older file, and the load and
// save of the report values, officers, activity texts and council.
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/tests/DistrictFixture.h"
#include "testsupport/ui/DialogScript.h"

namespace {

using namespace kbaddin;

// Every test starts from a report database that startWithReportDB puts in place. The tests keep
// two places apart: storeSql and stored work on the file, while gOfficerList, gCouncilList,
// PubName and the like hold the report in memory. Only load() and SaveDistrictReport() carry
// values between the two, so a check of one says nothing about the other.
class DistrictReportTest : public addintest::DistrictTest {
protected:
    void SetUp() override
    {
        DistrictTest::SetUp();
        startWithReportDB();
    }
    // Brings the whole report from the file into memory. A test calls it again after changing rows
    // with storeSql, since the values in memory do not follow the file by themselves.
    void load()
    {
        LoadOfficers();
        LoadDistrictReportValues();
        LoadSqdCdr();
    }
};

// Both files damaged is told (they are kept aside); the rest is silent.
TEST_F(DistrictReportTest, MissingOrDamagedFilesAreRestoredOrMadeAgain)
{
    // The mark tells a restored file from a newly made one, where PubName comes back empty.
    storeSql(QStringLiteral("UPDATE Misc SET PubName = 'Kept'"));
    // The backup must carry the mark before the loop, as the first case deletes the report and
    // leaves the backup as its only source.
    ASSERT_TRUE(CopyOver(districtReport(), districtBak()));
    struct Case {
        const char* what;
        bool removeReport, damageReport, damageBackup;
        const char* pubName;
    } cases[] = {{"deleted report", true, false, false, "Kept"}, {"damaged report", false, true, false, "Kept"},
        {"both damaged", false, true, true, ""}};
    // The cases share one pair of files and build on each other: the report restored by the first
    // is the one damaged in the second. The case that damages both must stay last, because no
    // 'Kept' is left after it.
    for (const Case& c : cases) {
        if (c.removeReport)
            QFile::remove(districtReport());
        if (c.damageReport)
            damage(districtReport());
        if (c.damageBackup)
            damage(districtBak());
        kbtest::DialogScript script;
        if (c.damageBackup)
            script.msgBox(QStringLiteral("both damaged. The damaged files were kept as"));
        ASSERT_TRUE(CreateDistrictReportDB({})) << c.what;
        EXPECT_EQ(stored(QStringLiteral("SELECT PubName FROM Misc")).toString(), QLatin1String(c.pubName)) << c.what;
        // A file made from nothing must have its council filled in too, so five rows are expected
        // even when both files were damaged.
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM SqdCdr")).toInt(), 5) << c.what;
    }
}

TEST_F(DistrictReportTest, AReportInUseIsToldAndKept)
{
    storeSql(QStringLiteral("UPDATE Misc SET PubName = 'Kept'"));
    // The second connection holds the file open during the call, which is what makes it count as
    // in use.
    const jet::DatabasePtr other = jet::OpenDatabase(districtReport());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The report database ") + districtReport() + QStringLiteral(" is in use"));
        EXPECT_FALSE(CreateDistrictReportDB({}));
    }
    other->Close();
    // The refusal must not swap the report for its backup or for a new file, so the mark is still
    // there.
    EXPECT_EQ(stored(QStringLiteral("SELECT PubName FROM Misc")).toString(), QStringLiteral("Kept"));
}

TEST_F(DistrictReportTest, AnOlderFileGainsItsFieldsAndTheAddress)
{
    // Without these two columns the file looks like one from before they were added.
    storeSql(QStringLiteral("ALTER TABLE Misc DROP COLUMN SubmitURL"));
    storeSql(QStringLiteral("ALTER TABLE Misc DROP COLUMN Year"));
    // Set before the upgrade, which copies this value into Misc.
    gHistorianURL = QStringLiteral("http://127.0.0.1:1/new?");
    UpgradeDistrictReportDB();
    EXPECT_EQ(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).toString(), gHistorianURL);
    EXPECT_TRUE(stored(QStringLiteral("SELECT Year FROM Misc")).isNull());
    // A current file only gets the address again.
    gHistorianURL = QStringLiteral("http://127.0.0.1:1/newer?");
    // Both columns exist by now, so this run must get by without adding them a second time.
    UpgradeDistrictReportDB();
    EXPECT_EQ(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).toString(), gHistorianURL);
}

TEST_F(DistrictReportTest, SaveAndLoadRoundTrip)
{
    // Short squadron numbers are filled with zeros to four digits on loading: '5' becomes 0005 and
    // '123' becomes 0123. The save then writes the long form back.
    storeSql(QStringLiteral("UPDATE SqdCdr SET SqdNo = '5' WHERE Squadron = 'Briarport'"));
    storeSql(QStringLiteral("UPDATE SqdCdr SET SqdNo = '123' WHERE Squadron = 'Heron Quay'"));
    load();
    EXPECT_EQ(gCouncilList(1).SqdNo, QStringLiteral("0005"));
    EXPECT_EQ(gCouncilList(2).SqdNo, QStringLiteral("0123"));
    gCouncilList(2).Last = QStringLiteral("Clark");
    // The text has 42 characters. The save tells of it, cuts it to 25 in memory as well, and still
    // returns true.
    gOfficerList(2).Last = QStringLiteral("A name longer than the twenty-five letters");
    // The blank lines at the end belong to the text and must survive, so neither save nor load may
    // trim it.
    DistrictActivityText[0] = QStringLiteral("Dinner\r\n\r\n");
    PubName = QStringLiteral("Signal");
    Incorp = true;
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Last: A name longer than the twenty-five letters"));
        ASSERT_TRUE(SaveDistrictReport());
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT SqdNo FROM SqdCdr WHERE Squadron = 'Heron Quay'")).toString(),
        QStringLiteral("0123"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Squadron FROM Misc")).toString(), QStringLiteral("District"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Squad_No FROM Misc")).toInt(), 2300);
    EXPECT_EQ(stored(QStringLiteral("SELECT District FROM Misc")).toInt(), 23);
    EXPECT_EQ(gOfficerList(2).Last.size(), 25);
    // Emptied so that the values checked below can only have come from the file.
    gCouncilList.clear();
    DistrictActivityText = {};
    PubName.clear();
    load();
    EXPECT_EQ(gCouncilList(2).Last, QStringLiteral("Clark"));
    EXPECT_EQ(DistrictActivityText[0], QStringLiteral("Dinner\r\n\r\n"));
    EXPECT_EQ(PubName, QStringLiteral("Signal"));
    EXPECT_TRUE(Incorp);
}

TEST_F(DistrictReportTest, ACouncilShorterThanItsCountLoadsTheRowsThereAre)
{
    storeSql(QStringLiteral("DELETE * FROM SqdCdr WHERE Squadron = 'Stonereach'"));
    // A NULL count loads as 0 although four rows are stored; a count of 5 is then brought down to
    // those four.
    storeSql(QStringLiteral("UPDATE Misc SET SquadCount = NULL"));
    load();
    EXPECT_EQ(SquadCount, 0);
    storeSql(QStringLiteral("UPDATE Misc SET SquadCount = 5"));
    load();
    EXPECT_EQ(SquadCount, 4);
    EXPECT_EQ(gCouncilList.Count(), 4);
}

TEST_F(DistrictReportTest, ANewReportArchivesTheOldOne)
{
    load();
    // The years of the two dates name the archive: 2013 and 2014 give 1314.
    From_Date = QStringLiteral("Sep 1, 2013");
    To_Date = QStringLiteral("Aug 31, 2014");
    // Set in memory only. Finding it in the archive shows that the report is saved before it is
    // copied.
    PubName = QStringLiteral("Old");
    kbtest::DialogScript silent;
    ASSERT_TRUE(NewDistrictReport());
    const QString archive = dataFolder() + QStringLiteral("k539_DTT_1314A.mdb");
    EXPECT_EQ(scalar(archive, QStringLiteral("SELECT PubName FROM Misc"), false).toString(), QStringLiteral("Old"));
    EXPECT_TRUE(stored(QStringLiteral("SELECT PubName FROM Misc")).isNull());
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM SqdCdr")).toInt(), 5);
    EXPECT_TRUE(QFile::exists(districtBak()));
}

TEST_F(DistrictReportTest, ASaveIntoAFileInUseIsToldAndReturnsFalse)
{
    load();
    const jet::DatabasePtr other = jet::OpenDatabase(districtReport());
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("The report could not be saved in ") + districtReport());
    EXPECT_FALSE(SaveDistrictReport());
    other->Close();
}

} // namespace
