// The report held in memory and the report database: save and load, a new
// report and its archive, the report year and the squadron's values.
#include "addins/common/ReportCommon.h"
#include "addins/common/AddinStart.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/common/tests/StaleJournal.h"
#include "addins/squadron_history/tests/ReportFixture.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>

namespace {

using namespace kbaddin;

// Drives the saving, loading, archiving and dating of a report, which is held in global variables,
// and checks both those globals and what ends up in the database files. The fixture makes a new
// report database for each test, so whatever a test finds there was put there by the test or by
// that first creation. A test sets globals, calls the procedure, then either reads a value
// straight from the file with SQL or clears the globals and loads them again. Expected messages
// are given to a DialogScript before the call that shows them.
class ReportDataTest : public addintest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        makeReportDB();
    }
    // Clearing first ensures that the values checked afterwards come from the database and are not
    // left over from what the test set.
    void loadAll()
    {
        ClearReportData();
        LoadOfficers();
        LoadRecognized();
        LoadReportValues();
    }
};

TEST_F(ReportDataTest, ASavedReportComesBackAsStored)
{
    SubO_City = QStringLiteral("A town whose name runs past thirty letters");
    SubO_Email = QStringLiteral("hist@example.test");
    From_Date = QStringLiteral("9/1/2013");
    To_Date = QStringLiteral("8/31/2014");
    AG = {1, 2, 3, 4, 5};
    OC = {6, 7, 8, 9};
    Incorp = true;
    No_Active = 120;
    // Trailing line breaks are dropped on the way to the database and back, and a text made of
    // line breaks alone, as in VSC, is stored as null.
    Activity("Meetings") = QStringLiteral("Ten meetings.\r\n\r\n");
    Activity("VSC") = QStringLiteral("\r\n");
    gOfficerList(2).Last = QStringLiteral("Helm");
    auto& district = gRecognized[1];
    district[1].Last = QStringLiteral("Young");
    district[3].Last = QStringLiteral("Abbot");
    district[5].Last = QStringLiteral("Marsh");
    district[5].Office = QStringLiteral("D/Lt/C");

    {
        // Cut to the column, and told.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("SubO_City: A town whose name runs past thirty letters"));
        ASSERT_TRUE(SaveReport());
    }
    // The save shortens the global as well as the stored value, from 42 characters to the 30 kept,
    // so memory and file agree before any reload.
    EXPECT_EQ(SubO_City, QStringLiteral("A town whose name runs past th"));
    // A value that was never set is stored as null.
    EXPECT_TRUE(stored(QStringLiteral("SELECT SubO_State FROM Misc")).isNull());
    EXPECT_TRUE(stored(QStringLiteral("SELECT VSC FROM Activities")).isNull());

    loadAll();
    EXPECT_EQ(SubO_City, QStringLiteral("A town whose name runs past th"));
    // The test never sets Year. It follows from the start date: 9/1/2013 falls in the report year
    // 2014.
    EXPECT_EQ(Year, QStringLiteral("2014"));
    EXPECT_EQ(AG, (std::array<long, 5> {1, 2, 3, 4, 5}));
    EXPECT_EQ(OC, (std::array<long, 4> {6, 7, 8, 9}));
    EXPECT_TRUE(Incorp);
    EXPECT_EQ(No_Active, 120);
    EXPECT_EQ(Activity("Meetings"), QStringLiteral("Ten meetings."));
    EXPECT_EQ(gOfficerList(2).Last, QStringLiteral("Helm"));
    // Places 1, 3 and 5 come back packed from place 1 by last name, and a
    // reload keeps them.
    EXPECT_EQ(gRecognized[1][1].Last, QStringLiteral("Abbot"));
    EXPECT_EQ(gRecognized[1][2].Last, QStringLiteral("Marsh"));
    // The office moves with its name, here from place 5 to place 2.
    EXPECT_EQ(gRecognized[1][2].Office, QStringLiteral("D/Lt/C"));
    EXPECT_EQ(gRecognized[1][3].Last, QStringLiteral("Young"));
    LoadRecognized();
    EXPECT_EQ(gRecognized[1][3].Last, QStringLiteral("Young"));
}

TEST_F(ReportDataTest, ASaveThatCannotBeStoredIsToldAndKeepsNothing)
{
    PubName = QStringLiteral("The Log");
    // While this second connection is open the save must fail, and the message names the database
    // path.
    const jet::DatabasePtr other = jet::OpenDatabase(reportPath());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The report could not be saved in ") + reportPath());
        EXPECT_FALSE(SaveReport());
    }
    other->Close();

    // A write that fails half-way (an officer's name into a date column)
    // leaves the tables written before it as they were.
    storeSql(QStringLiteral("ALTER TABLE Officers DROP COLUMN Last"));
    storeSql(QStringLiteral("ALTER TABLE Officers ADD COLUMN Last DATETIME"));
    gOfficerList(2).Last = QStringLiteral("Helm");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("The report could not be saved"));
    EXPECT_FALSE(SaveReport());
    // PubName is still set in memory from the first attempt, so null here shows that neither
    // failed save left it in Misc.
    EXPECT_TRUE(stored(QStringLiteral("SELECT PubName FROM Misc")).isNull());
}

TEST_F(ReportDataTest, ATableWithoutItsRowIsLeftOut)
{
    storeSql(QStringLiteral("DELETE * FROM Education"));
    PubName = QStringLiteral("The Log");
    // No message is scripted: the missing Education row neither stops the save nor is reported.
    kbtest::DialogScript silent;
    EXPECT_TRUE(SaveReport());
    EXPECT_EQ(stored(QStringLiteral("SELECT PubName FROM Misc")).toString(), QStringLiteral("The Log"));
}

TEST_F(ReportDataTest, ReportYearAndArchiveNames)
{
    struct Case {
        const char* from;
        // The report year turns on September 1: 8/31/2013 stays in 2013, while 9/1/2013 already
        // counts as 2014. A two-digit year is read too, so 12/31/13 also gives 2014.
        const char* year;
    } years[] = {{"9/1/2013", "2014"}, {"8/31/2013", "2013"}, {"12/31/13", "2014"}};
    for (const auto& y : years) {
        From_Date = QLatin1String(y.from);
        SetReportYear();
        EXPECT_EQ(kbaddin::Year, QLatin1String(y.year)) << y.from;
    }
    // Without a start date there is nothing to work from, and Year keeps its earlier value.
    From_Date.clear();
    kbaddin::Year = QStringLiteral("1999");
    SetReportYear();
    EXPECT_EQ(kbaddin::Year, QStringLiteral("1999"));

    int letter = 0;
    // With both dates empty, ff and tt stay in the name where the two-digit years, 13 and 14, go
    // below.
    EXPECT_EQ(ArchiveFileName(letter, QStringLiteral("k518_")), QStringLiteral("k518_GWS_ffttA"));
    From_Date = QStringLiteral("9/1/2013");
    To_Date = QStringLiteral("8/31/2014");
    EXPECT_EQ(ArchiveFileName(letter, QStringLiteral("k518_")), QStringLiteral("k518_GWS_1314A"));
    // The letter is handed back as its character code, 65 for A.
    EXPECT_EQ(letter, 65);
    // An empty file is enough to take the name ending in A, so the next call moves on to B, code
    // 66.
    QFile(dataFolder() + QStringLiteral("k518_GWS_1314A.mdb")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ArchiveFileName(letter, QStringLiteral("k518_")), QStringLiteral("k518_GWS_1314B"));
    EXPECT_EQ(letter, 66);
}

TEST_F(ReportDataTest, ANewReportArchivesTheOldOneOnlyWhenItCan)
{
    From_Date = QStringLiteral("9/1/2013");
    To_Date = QStringLiteral("8/31/2014");
    gOfficerList(2).Last = QStringLiteral("Helm");
    const QString archive = dataFolder() + QStringLiteral("k518_GWS_1314A.mdb");
    {
        // The open connection makes the save inside NewReport fail, and NewReport must then stop
        // before it makes an archive.
        const jet::DatabasePtr other = jet::OpenDatabase(reportPath());
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The report could not be saved in ") + reportPath());
        EXPECT_FALSE(NewReport());
        other->Close();
    }
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_TRUE(QFile::exists(bakPath()));

    // A journal left under the archive's name by an archive deleted since
    // is not played into the new archive.
    addintest::writeStaleJournal(archive, bakPath());
    kbtest::DialogScript silent;
    ASSERT_TRUE(NewReport());
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral("-journal")));
    // The test itself never saves Helm, so finding the name in the archive shows that NewReport
    // stores the values in memory before archiving.
    EXPECT_EQ(scalar(archive, QStringLiteral("SELECT Last FROM Officers WHERE Forder = 2"), false).toString(),
        QStringLiteral("Helm"));
    // The current report database starts afresh: the name for officer 2 is null again, and the
    // globals are cleared with it.
    EXPECT_TRUE(stored(QStringLiteral("SELECT Last FROM Officers WHERE Forder = 2")).isNull());
    EXPECT_TRUE(QFile::exists(bakPath()));
    EXPECT_TRUE(From_Date.isEmpty());
}

TEST_F(ReportDataTest, SquadronNumbersAreFourDigits)
{
    // A number longer than four digits is kept whole in the text form, not cut.
    exec(squadPath(), QStringLiteral("UPDATE HomeSquad SET Home_No = 12345"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Data tables and variables derived from Keelbook have been refreshed"));
    // Passing true brings up the message that the data was refreshed; the fixture's own call
    // passes false and scripts none.
    ASSERT_TRUE(LoadSquadronData(true));
    EXPECT_EQ(gSquadNoText, QStringLiteral("12345"));
    EXPECT_NE(gMembersRS, nullptr);
    EXPECT_NE(gSquadronsRS, nullptr);
}

} // namespace
