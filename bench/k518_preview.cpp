// The squadron history report's preview as the user reads it: opened (the
// flyby, which plans the pages and draws the first on the page image) and
// stepped with Next to its last page, each page drawn on the page image,
// for a report whose activity texts run to 20 continuation pages; against
// the same texts, lines and boxes painted with plain QPainter on a page image
// of the same size and resolution, cleared for each page (target: at most
// 3x), the texts painted checked against the preview's, page by page.
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "bench/BenchProgram.h"
#include "bench/PlainReplay.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/SurfaceRecording.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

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

// The preview opened and read to its last page.
void previewRun()
{
    form->Flyby();
    while (form->CurPage < form->PageCount)
        form->cmdNext_Click();
}

// What the preview draws on its page image, page by page, in its dots.
std::vector<std::vector<kb::RecordedOp>> shownPages;
kb::PageGeometry shownGeometry;

void BM_K518PreviewAndPages(benchmark::State& state)
{
    benchprogram::timePasses(state, [] { previewRun(); });
    state.counters["pages"] = form->PageCount;
    if (form->CurPage != form->PageCount || form->PageCount != int(shownPages.size()))
        state.SkipWithError("the preview did not show every page");
}

// A page's texts, lines and boxes painted on `image`, cleared first; the
// texts painted.
long paintPage(QImage& image, const std::vector<kb::RecordedOp>& ops)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    benchprogram::PlainPainter plain(painter);
    for (const kb::RecordedOp& op : ops)
        plain.paint(op);
    return plain.texts;
}

// The same pages painted plainly on one page image, kept as the preview
// keeps its own.
void BM_SameTextsPlainQPainter(benchmark::State& state)
{
    QImage image(shownGeometry.Page.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(shownGeometry.DpiX / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(shownGeometry.DpiY / 0.0254)));
    std::vector<long> texts;
    benchprogram::timePasses(state, [&] {
        texts.clear();
        for (const std::vector<kb::RecordedOp>& page : shownPages)
            texts.push_back(paintPage(image, page));
        benchmark::DoNotOptimize(image.constBits());
    });
    state.counters["pages"] = double(texts.size());
    for (size_t page = 0; page < shownPages.size(); ++page)
        if (page >= texts.size() || texts[page] != benchprogram::recordedTexts(shownPages[page]))
            return state.SkipWithError(qPrintable(
                QStringLiteral("page %1: painted other texts than the preview drew").arg(page + 1)));
    if (texts.empty())
        state.SkipWithError("the preview drew no page");
}

// The report filled, its preview made, and what the preview draws on its
// page image recorded a page at a time, on a recording of the image's size
// and resolution.
void setUp()
{
    fillReport();
    form = std::make_unique<SquadronPreview>();
    form->Flyby();
    const kb::PrintSurface& image = form->PicPage()->surface();
    shownGeometry = image.Geometry();
    auto* recording = new kb::SurfaceRecording(shownGeometry, false);
    kb::PrintSurface shown {std::unique_ptr<kb::SurfaceTarget>(recording)};
    shown.Scale(image.ScaleLeft(), image.ScaleTop(), image.ScaleLeft() + image.ScaleWidth(),
        image.ScaleTop() + image.ScaleHeight());
    form->TargetFlag = QStringLiteral("S");
    for (int page = 1; page <= form->PageCount; ++page) {
        const size_t before = recording->ops().size();
        form->CurPage = page;
        form->DrawPage(shown, page);
        shownPages.emplace_back(recording->ops().begin() + long(before), recording->ops().end());
    }
    form->CurPage = 1;
}

} // namespace

TIMED_BENCHMARK(BM_K518PreviewAndPages, 10);
TIMED_BENCHMARK(BM_SameTextsPlainQPainter, 10);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, setUp, [] { form.reset(); });
}
