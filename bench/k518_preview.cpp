// The squadron history report's preview: the flyby and every page of a report
// whose activity texts run to 20 continuation pages, drawn into the recording
// target as Print All draws them, against the same texts painted with plain
// QPainter at the same places into a QPicture a page (target: at most 3x),
// in one run.
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "bench/BenchProgram.h"
#include "platform/print/PrintFonts.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/SurfaceRecording.h"

#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <deque>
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

std::deque<kb::RecordedOp> recorded;

void BM_K518PreviewAndPages(benchmark::State& state)
{
    kb::PrinterRecorder printer;
    for (auto _ : state) {
        previewRun();
        benchmark::DoNotOptimize(printer.recording().ops().size());
    }
    state.counters["pages"] = form->PageCount;
}

// The same texts at the same places in their fonts, painted with plain
// QPainter into a QPicture a page (Qt's own recording of drawing); the
// texts painted checked against the preview's.
void BM_SameTextsPlainQPainter(benchmark::State& state)
{
    long texts = 0;
    for (auto _ : state) {
        std::vector<QPicture> pages(1);
        auto painter = std::make_unique<QPainter>(&pages.back());
        int page = 1;
        texts = 0;
        kb::TextStyle style;
        bool styled = false;
        for (const kb::RecordedOp& op : recorded) {
            if (op.What != kb::Drawn::Text)
                continue;
            if (op.Page != page) {
                painter.reset();
                pages.emplace_back();
                painter = std::make_unique<QPainter>(&pages.back());
                page = op.Page;
                styled = false;
            }
            if (!styled || !(op.Font == style)) {
                QFont font(kb::resolveFontFamily(op.Font.Name));
                font.setPointSizeF(op.Font.Size);
                font.setBold(op.Font.Bold());
                painter->setFont(font);
                style = op.Font;
                styled = true;
            }
            painter->drawText(op.From, op.Text);
            ++texts;
        }
        painter.reset();
        benchmark::DoNotOptimize(pages.back().size());
    }
    if (texts != long(std::count_if(recorded.begin(), recorded.end(),
                     [](const kb::RecordedOp& op) { return op.What == kb::Drawn::Text; })))
        state.SkipWithError("painted other texts than the preview drew");
}

void setUp()
{
    fillReport();
    form = std::make_unique<SquadronPreview>();
    kb::PrinterRecorder printer;
    previewRun();
    recorded = printer.recording().ops();
}

} // namespace

BENCHMARK(BM_K518PreviewAndPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameTextsPlainQPainter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, setUp, [] { form.reset(); });
}
