// The council look-up on a real district database: each squadron's active
// members and its commander of this district.
#include "addins/district_history/CouncilLookup.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/tests/DistrictFixture.h"
#include "addins/common/AddinStart.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>

namespace {

using namespace kbaddin;

class CouncilLookupTest : public addintest::DistrictTest {
protected:
    void SetUp() override
    {
        DistrictTest::SetUp();
        // Beside the fixture's members: Heron Quay's second commander (after
        // Clark in the table) and one of another district, a third active
        // member of Briarport, and a commander of a squadron outside the
        // council.
        const char* members[] = {"(7, 'E100007', 'Gray', 'Gus', 'P', 'Cdr', 'ACTI', '2324', '23')",
            "(8, 'E100008', 'Hale', 'Hal', 'S', 'Cdr', 'ACTI', '2318', '24')",
            "(9, 'E100009', 'Ives', 'Ida', '', '', 'ACTI', '2330', '23')",
            "(10, 'E100010', 'Jones', 'Jo', '', 'Cdr', 'ACTI', '9999', '23')"};
        for (const char* row : members)
            exec(districtPath(),
                QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Last, First, Grade, SquadRank, MemTypeStat, "
                               "Squadron, District) VALUES ")
                    + QLatin1String(row));
        startWithReportDB();
        LoadDistrictReportValues();
        LoadSqdCdr();
    }
    int row(const QString& squadron) const
    {
        for (int i = 1; i <= gCouncilList.Count(); ++i)
            if (gCouncilList(i).Squadron == squadron)
                return i;
        return 0;
    }
};

TEST_F(CouncilLookupTest, EachSquadronGetsItsActiveCountAndItsCommander)
{
    // A squadron with no active member keeps the count it had.
    const int empty = row(QStringLiteral("Mistral Harbor"));
    ASSERT_GT(empty, 0);
    gCouncilList(empty).ActMem = QStringLiteral("7");
    LookUpCouncil();
    struct Case {
        const char* squadron;
        const char* active; // in the list and in SqdCdr, of any district
        const char* commander;
    } cases[] = {{"Briarport", "3", "Adams"}, {"Heron Quay", "2", "Clark"}, {"Stonereach", "3", ""}};
    for (const Case& c : cases) {
        const int i = row(QLatin1String(c.squadron));
        ASSERT_GT(i, 0) << c.squadron;
        EXPECT_EQ(gCouncilList(i).ActMem, QLatin1String(c.active)) << c.squadron;
        EXPECT_EQ(stored(QStringLiteral("SELECT ActMem FROM SqdCdr WHERE Squadron = '%1'").arg(QLatin1String(c.squadron)))
                      .toString(),
            QLatin1String(c.active))
            << c.squadron;
        EXPECT_EQ(gCouncilList(i).Last, QLatin1String(c.commander)) << c.squadron;
    }
    const CouncilRow& briarport = gCouncilList(row(QStringLiteral("Briarport")));
    EXPECT_EQ(briarport.Cert, QStringLiteral("E100001"));
    EXPECT_EQ(briarport.Rank, QStringLiteral("Cdr"));
    EXPECT_EQ(briarport.Grade, QStringLiteral("AP"));
    EXPECT_EQ(gCouncilList(empty).ActMem, QStringLiteral("7"));
    EXPECT_TRUE(gCouncilList(empty).Last.isEmpty());
}

// A refresh that cannot open the district database, or opens it but not
// its views, is told and keeps what was read before: the look-ups still
// answer.
TEST_F(CouncilLookupTest, ARefusedRefreshLeavesTheLookUpWorking)
{
    const auto lookUpsAnswer = [&](const char* refusal) {
        ASSERT_TRUE(gSquadDB && gMembersRS && gMemberComRS) << refusal;
        LookUpCouncil();
        EXPECT_EQ(gCouncilList(row(QStringLiteral("Briarport"))).Last, QStringLiteral("Adams")) << refusal;
        EXPECT_TRUE(TakeMemberAsSubO(5)) << refusal;
        EXPECT_EQ(SubO_Last, QStringLiteral("Evans")) << refusal;
        EXPECT_EQ(Home_Dist, 23) << refusal;
    };
    const QString aside = districtPath() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(districtPath(), aside));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Cannot open the district database"));
        EXPECT_FALSE(LoadSquadronData(true));
    }
    lookUpsAnswer("no database");
    ASSERT_TRUE(QFile::rename(aside, districtPath()));
    exec(districtPath(), QStringLiteral("UPDATE HomeSquad SET Home_Dist = 24"));
    exec(districtPath(), QStringLiteral("SELECT * INTO MemberKept FROM MemberCom"));
    exec(districtPath(), QStringLiteral("DROP TABLE MemberCom"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("could not be read; the data read before stay in use"));
        EXPECT_FALSE(LoadSquadronData(true));
    }
    exec(districtPath(), QStringLiteral("SELECT * INTO MemberCom FROM MemberKept"));
    lookUpsAnswer("no views");
}

} // namespace
