// The watch year's counts on a real squadron database: course completions
// at the year's edges, members only, and the new senior members.
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/WatchYearCounts.h"
#include "addins/squadron_history/tests/ReportFixture.h"

namespace {

using namespace kbaddin;

class WatchYearCountsTest : public addintest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A watch year no member of the template touches: Jul 1990 to Jun 1991.
        const char* members[] = {"(901, '199007', '199106', NULL, '1990', NULL)",
            "(902, '199006', '199107', '199012', '1990', NULL)", "(903, '199010', NULL, NULL, '1990', 'Affiliate')",
            "(904, '199101', NULL, NULL, '1989', NULL)", "(905, NULL, NULL, '199103', '1990', NULL)"};
        for (const char* row : members)
            exec(squadPath(),
                QStringLiteral("INSERT INTO Members (Mem_ID, GH_S, GH_P, GH_AP, GH_Senior, OtherMember) VALUES ")
                    + QLatin1String(row));
        From_Date = QStringLiteral("Jul 1, 1990");
        To_Date = QStringLiteral("Jun 30, 1991");
    }
};

TEST_F(WatchYearCountsTest, EachCourseIsCountedInTheWatchYearForMembersOnly)
{
    // The first and last months count, the months either side and the
    // affiliate do not; a column the table lacks reads 0 alone.
    EXPECT_EQ(CourseCompletions({QStringLiteral("GH_S"), QStringLiteral("GH_P"), QStringLiteral("GH_AP"),
                  QStringLiteral("GH_JN")}),
        (std::vector<int> {2, 1, 2, 0}));
    EXPECT_EQ(CourseCompletions({QStringLiteral("GH_S"), QStringLiteral("NoSuchCourse"), QStringLiteral("GH_AP")}),
        (std::vector<int> {2, 0, 2}));
    EXPECT_EQ(CourseCompletions({QStringLiteral("GH_S")}), std::vector<int> {2});
    To_Date.clear();
    EXPECT_EQ(CourseCompletions({QStringLiteral("GH_S"), QStringLiteral("GH_P")}), (std::vector<int> {0, 0}));
}

TEST_F(WatchYearCountsTest, NewSeniorsAreTheMembersOfTheWatchYearsFirstYear)
{
    EXPECT_EQ(NewSeniorIds(), (std::vector<long> {901, 902, 905}));
    From_Date.clear();
    EXPECT_TRUE(NewSeniorIds().empty());
}

} // namespace
