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

// A fill's one pass gives what the counts give apart, also when a course
// is missing or the watch year has no end.
TEST_F(WatchYearCountsTest, AFillCountsTheActiveMembersWithTheCourses)
{
    const char* statuses[][2] = {{"901", " ACT"}, {"902", "acti"}, {"903", "ACTI"}, {"905", "AC"}};
    for (const auto& s : statuses)
        exec(squadPath(),
            QStringLiteral("UPDATE Members SET MemTypeStat = '%1' WHERE Mem_ID = %2")
                .arg(QLatin1String(s[1]), QLatin1String(s[0])));
    const long active = ActiveMemberCount();
    const QStringList courses[] = {{QStringLiteral("GH_S"), QStringLiteral("GH_P"), QStringLiteral("GH_AP")},
        {QStringLiteral("GH_S"), QStringLiteral("NoSuchCourse"), QStringLiteral("GH_AP")}};
    for (const QStringList& columns : courses) {
        const MemberCounts counts = FillCounts(columns);
        EXPECT_EQ(counts.Active, active) << columns.join(u' ').toStdString();
        EXPECT_EQ(counts.Courses, CourseCompletions(columns)) << columns.join(u' ').toStdString();
    }
    EXPECT_EQ(FillCounts(courses[0]).Courses, (std::vector<int> {2, 1, 2}));
    To_Date.clear();
    const MemberCounts undated = FillCounts(courses[0]);
    EXPECT_EQ(undated.Active, active);
    EXPECT_EQ(undated.Courses, (std::vector<int> {0, 0, 0}));
}

TEST_F(WatchYearCountsTest, NewSeniorsAreTheMembersOfTheWatchYearsFirstYear)
{
    EXPECT_EQ(NewSeniorIds(), (std::vector<long> {901, 902, 905}));
    From_Date.clear();
    EXPECT_TRUE(NewSeniorIds().empty());
}

} // namespace
