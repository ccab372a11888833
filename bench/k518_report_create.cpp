// Making a new K-518 report database, as the first start, "Start a New
// K-518" and a recovery do: the five tables and their 270 first rows
// (100 offices, 168 recognition places), written in one transaction, and the
// backup copy beside it. Target: within 0.5 s.
#include "addins/common/AddinGlobals.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportDB.h"
#include "bench/BenchProgram.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace kbaddin;

void BM_CreateReportDB(benchmark::State& state)
{
    QTemporaryDir folder;
    gProgramName = QStringLiteral("K518form");
    gDataFolder = folder.path() + u'/';
    gCurrentReportPath = gReportDBPath = gDataFolder + QStringLiteral("k518_GWS.mdb");
    gCurrentBakPath = gReportBakPath = gDataFolder + QStringLiteral("k518_GWS.bak");
    gHistorianURL = QStringLiteral("https://historian.example.org/submit.cgi?");
    benchprogram::timePasses(state, [&] {
        if (!CreateReportDB(QStringLiteral("NewDB")))
            state.SkipWithError("the report database was not made");
    });
    if (!QFile::exists(gReportBakPath))
        state.SkipWithError("no backup was made");
}
TIMED_BENCHMARK(BM_CreateReportDB, 10);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
