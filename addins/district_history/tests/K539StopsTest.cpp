// K539form's report files stopped at every change of every command that
// writes them, then the next start stopped at every change of its own (see
// StopGenerator.h); the stops it found, as named cases (StopCases.h).
#include "addins/common/tests/StopCases.h"
#include "addins/common/tests/StopGenerator.h"
#include "addins/district_history/K536grid.h"
#include "addins/district_history/K539Main.h"
#include "addins/district_history/tests/DistrictFixture.h"

#include <string>

namespace {

using namespace kbaddin;

// Tests that need no command use this fixture directly and run once. K539StopsTest adds the
// command as a parameter, so both kinds share one clean-up and one description of the add-in.
class K539Stops : public addintest::DistrictTest {
protected:
    void TearDown() override
    {
        delete gDistrictWindow;
        gDistrictWindow = nullptr;
        DistrictTest::TearDown();
    }
    // Describes the district add-in to the shared tests: its folder, the names of its report,
    // archives and upload file, and how to start it, reach its window and drop it. The window is
    // fetched by a function because each start makes a new one.
    addintest::StopsOf stops() const
    {
        return {dataFolder(), QStringLiteral("k539_D23"), QStringLiteral("k539_DTT_"),
            QStringLiteral("k539_upload.txt"), [] { return K539Main(districtLine()); },
            []() -> ReportWindow* { return gDistrictWindow; },
            [] {
                // Clearing the pointer lets the shared test start again, and keeps TearDown from
                // deleting the same window twice.
                delete gDistrictWindow;
                gDistrictWindow = nullptr;
            }};
    }
};

class K539StopsTest : public K539Stops, public ::testing::WithParamInterface<addintest::CommandName> { };

TEST_P(K539StopsTest, EveryStopOfTheCommandAndTheNextStart)
{
    addintest::EveryStopOfTheCommandAndTheNextStart(stops(), GetParam());
}

TEST_F(K539Stops, ANewReportCutShortIsFinishedAtTheNextStart)
{
    addintest::ANewReportCutShortIsFinishedAtTheNextStart(stops());
}

TEST_F(K539Stops, WhatAnOpenArchiveLeftGoesAtTheNextStart)
{
    addintest::WhatAnOpenArchiveLeftGoesAtTheNextStart(stops());
}

TEST_F(K539Stops, AStartThatOpensNoReportLosesNoSave)
{
    addintest::AStartThatOpensNoReportLosesNoSave(stops());
}

TEST_F(K539Stops, AbandonBringsBackTheReportAsItWasOpened)
{
    addintest::AbandonBringsBackTheReportAsItWasOpened(stops());
}

TEST_F(K539Stops, ANewReportThatCannotBeMadeLeavesTheReportAsSaved)
{
    addintest::ANewReportThatCannotBeMadeLeavesTheReportAsSaved(stops());
}

INSTANTIATE_TEST_SUITE_P(Commands, K539StopsTest, ::testing::ValuesIn(addintest::kCommandsThatWrite),
    [](const ::testing::TestParamInfo<addintest::CommandName>& info) {
        // The command's name becomes the end of the test's name, so it must be unique in the list
        // and valid in a googletest name.
        return std::string(info.param.name);
    });

} // namespace
