// K518form's report files stopped at every change of every command that
// writes them, then the next start stopped at every change of its own (see
// StopGenerator.h); the stops it found, as named cases (StopCases.h).
#include "addins/common/tests/StopCases.h"
#include "addins/common/tests/StopGenerator.h"
#include "addins/squadron_history/K518Main.h"
#include "addins/squadron_history/K518grid.h"

#include <string>

namespace {

using namespace kbaddin;

class K518Stops : public addintest::AddinTest {
protected:
    void TearDown() override
    {
        delete gReportWindow;
        gReportWindow = nullptr;
        AddinTest::TearDown();
    }
    addintest::StopsOf stops() const
    {
        return {dataFolder(), QStringLiteral("k518_GWS"), QStringLiteral("k518_GWS_"),
            QStringLiteral("K518_Upload.txt"), [] { return Main(commandLine()); },
            []() -> ReportWindow* { return gReportWindow; },
            [] {
                delete gReportWindow;
                gReportWindow = nullptr;
            }};
    }
};

class K518StopsTest : public K518Stops, public ::testing::WithParamInterface<addintest::CommandName> { };

TEST_P(K518StopsTest, EveryStopOfTheCommandAndTheNextStart)
{
    addintest::EveryStopOfTheCommandAndTheNextStart(stops(), GetParam());
}

TEST_F(K518Stops, ANewReportCutShortIsFinishedAtTheNextStart)
{
    addintest::ANewReportCutShortIsFinishedAtTheNextStart(stops());
}

TEST_F(K518Stops, WhatAnOpenArchiveLeftGoesAtTheNextStart)
{
    addintest::WhatAnOpenArchiveLeftGoesAtTheNextStart(stops());
}

TEST_F(K518Stops, AStartThatOpensNoReportLosesNoSave)
{
    addintest::AStartThatOpensNoReportLosesNoSave(stops());
}

TEST_F(K518Stops, AbandonBringsBackTheReportAsItWasOpened)
{
    addintest::AbandonBringsBackTheReportAsItWasOpened(stops());
}

TEST_F(K518Stops, ANewReportThatCannotBeMadeLeavesTheReportAsSaved)
{
    addintest::ANewReportThatCannotBeMadeLeavesTheReportAsSaved(stops());
}

INSTANTIATE_TEST_SUITE_P(Commands, K518StopsTest, ::testing::ValuesIn(addintest::kCommandsThatWrite),
    [](const ::testing::TestParamInfo<addintest::CommandName>& info) {
        return std::string(info.param.name);
    });

} // namespace
