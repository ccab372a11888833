// The squadron history report's preview: the flyby and every page of a report
// whose activity texts run to 20 continuation pages, drawn into the recording
// target as Print All draws them, against the same texts drawn straight onto
// the print surface at the same places (target: at most 3x), in one run.
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "bench/BenchProgram.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/SurfaceRecording.h"

#include <memory>

namespace {

using namespace kbaddin;

// The report: the default office list with holders, four recognition lists
// and activity texts of numbered words that fill 20 continuation pages.
void fillReport()
{
    gOfficerList.resize(100);
    for (int i = 1; i <= 100; ++i) {
        OfficerRow& row = gOfficerList(i);
        row.Office = QStringLiteral("Office %1").arg(i);
        row.Last = QStringLiteral("Holder%1").arg(i);
        row.First = QStringLiteral("Pat");
        row.Rank = QStringLiteral("Lt");
        row.Grade = QStringLiteral("AP");
    }
    for (int c = 1; c <= 6; ++c)
        for (int k = 1; k <= 9; ++k)
            gRecognized[size_t(c)][size_t(k)].Last = QStringLiteral("Member%1").arg(c * 100 + k);
    Year = QStringLiteral("2014");
    int word = 0;
    for (size_t a = 0; a < ActivityText.size(); ++a) {
        QStringList paragraphs;
        for (int p = 0; p < 6; ++p) {
            QStringList words;
            for (int w = 0; w < 150; ++w)
                words << QStringLiteral("word%1").arg(++word);
            paragraphs << words.join(u' ');
        }
        ActivityText[a] = paragraphs.join(QStringLiteral("\r\n"));
    }
}

std::unique_ptr<SquadronPreview> form;

// The preview's run: the flyby, then every page into the recording.
void previewRun()
{
    form->Flyby();
    form->TargetFlag = QStringLiteral("P");
    kb::PrintSurface& printer = kb::Printer();
    for (int page = 1; page <= form->PageCount; ++page) {
        form->CurPage = page;
        form->DrawPage(printer, page);
        printer.NewPage();
    }
    printer.EndDoc();
    form->TargetFlag = QStringLiteral("S");
}

struct Placed {
    QString text;
    double x, y, points;
    bool bold;
    int page;
};
std::vector<Placed> placed;

void BM_K518PreviewAndPages(benchmark::State& state)
{
    kb::PrinterRecorder printer;
    for (auto _ : state) {
        previewRun();
        benchmark::DoNotOptimize(printer.recording().ops().size());
    }
    state.counters["pages"] = form->PageCount;
}

// The same texts at the same places, set and printed one by one.
void BM_SameTextsStraight(benchmark::State& state)
{
    kb::PrinterRecorder printer;
    kb::PrintSurface& surface = kb::Printer();
    for (auto _ : state) {
        surface.setScaleMode(kb::vbInches);
        surface.FontName = QStringLiteral("Arial");
        int page = 1;
        for (const Placed& p : placed) {
            if (p.page != page) {
                surface.NewPage();
                page = p.page;
            }
            surface.FontSize = p.points;
            surface.FontBold = p.bold;
            surface.CurrentX = p.x;
            surface.CurrentY = p.y;
            surface.Print(p.text, kb::Stay);
        }
        surface.EndDoc();
        benchmark::DoNotOptimize(printer.recording().ops().size());
    }
}

void setUp()
{
    fillReport();
    form = std::make_unique<SquadronPreview>();
    kb::PrinterRecorder printer;
    previewRun();
    const kb::SurfaceRecording& rec = printer.recording();
    for (const kb::RecordedOp& op : rec.texts())
        placed.push_back({op.Text, rec.inchesX(op.Box.left()), rec.inchesY(op.Box.top()), op.Font.Size, op.Font.Bold(), op.Page});
}

} // namespace

BENCHMARK(BM_K518PreviewAndPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameTextsStraight)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, setUp, [] { form.reset(); });
}
