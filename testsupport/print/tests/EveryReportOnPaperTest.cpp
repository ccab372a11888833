// Every fixed report of Keelbook, of the historians' add-ins and Tabulo's
// data view, printed on A4 and on Letter from full-length unit databases
// and read back from the PDF file: each text it prints from the database,
// and its headers, footers and column heads, is on the paper whole or cut
// with the mark, no word is smaller than 6 points, past the printable area
// or printed over another, and the sheet is the paper the report prints on.
#include "platform/print/TextFit.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/print/tests/ReportPrints.h"

#include <QPageSize>
#include <QPrinter>

namespace {

using papertest::PrintReport;
namespace keelbook = papertest::keelbook;
namespace addins = papertest::addins;

struct Report {
    const char* Name;
    PrintReport Print;
    // Prints on its Letter stock whatever paper the printer has: the label
    // sheets and the add-ins' forms.
    bool Letter;
};

const Report Reports[] = {
    {"RosterTable", keelbook::printRosterTable, false},
    {"SixRowRosterTableAt12Points", keelbook::printSixRowRosterTableAt12Points, false},
    {"RosterList", keelbook::printRosterList, false},
    {"Labels", keelbook::printLabels, true},
    {"LabelsAt14Points", keelbook::printLabelsAt14Points, true},
    {"SixRowLabelsAt12Points", keelbook::printSixRowLabelsAt12Points, true},
    {"OrganizationTable", keelbook::printOrgTable, false},
    {"OrganizationList", keelbook::printOrgList, false},
    {"SquadronsK622Page", keelbook::printSquadronK622, false},
    {"SquadronOfficerListing", keelbook::printSquadronOfficers, false},
    {"DistrictOfficerListing", keelbook::printDistrictOfficers, false},
    {"MeritMarkReport", keelbook::printMeritMarks, false},
    {"K518Pages", addins::printK518, true},
    {"K539Pages", addins::printK539, true},
    {"TabuloDataView", papertest::designer::printDataView, false},
};

using kbtest::Paper;

void PrintTo(const Report& report, std::ostream* os)
{
    *os << report.Name;
}

class EveryReportOnPaperTest : public kbtest::TempHomeTest,
                               public ::testing::WithParamInterface<std::tuple<Report, Paper>> {
protected:
    void TearDown() override
    {
        kb::programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        TempHomeTest::TearDown();
    }
};

std::string rowName(const ::testing::TestParamInfo<std::tuple<Report, Paper>>& info)
{
    return std::string(std::get<0>(info.param).Name) + "On" + std::get<1>(info.param).Name;
}

TEST_P(EveryReportOnPaperTest, EachTextWholeOrMarkedAtSixPointsOrMoreInsideThePrintableAreaOverNoOther)
{
    const auto& [report, paper] = GetParam();
    const QString name = QString::fromLatin1(rowName({GetParam(), 0}).c_str());
    kb::programPrinter().setPageSize(QPageSize(paper.Id));
    const QString pdf = path(name + QStringLiteral(".pdf"));
    QStringList onScreen;
    const QStringList texts = report.Print(dataFolder(), pdf, onScreen);
    ASSERT_FALSE(texts.isEmpty()) << "the report prints nothing of the database";
    const kbtest::PdfWords read = kbtest::readWords(pdf);
    ASSERT_GT(read.Pages, 0) << "nothing printed";
    // Every page kept as a picture, where pictures are kept.
    for (int page = 1; page <= read.Pages && qEnvironmentVariableIsSet("KB_SHOT_DIR"); ++page)
        kbtest::keepShot(
            kbtest::pdfPage(pdf, page, 70, path(name)), QStringLiteral("paper-%1-%2").arg(name).arg(page));
    kbtest::expectWholeOrMarked(
        read, texts, QPageSize(report.Letter ? QPageSize::Letter : paper.Id).size(QPageSize::Point));
    // Its preview too: every page at both scales, no text over another nor
    // past the page's edge.
    EXPECT_EQ(onScreen, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Reports, EveryReportOnPaperTest,
    ::testing::Combine(::testing::ValuesIn(Reports), ::testing::ValuesIn(kbtest::Papers)), rowName);

} // namespace
