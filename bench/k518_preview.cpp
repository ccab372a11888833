// The squadron history report's preview as the user reads it: opened (the
// flyby, which plans the pages and draws the first on the page image) and
// stepped with Next to its last page, each page drawn on the page image,
// for a report whose activity texts run to 20 continuation pages; against
// the same texts, lines and boxes painted with plain QPainter on a page image
// of the same size and resolution, cleared for each page (target: at most
// 3x). Each side's check holds what it drew, text by text with its page and
// place, to what the other drew.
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

// The preview opened and read to its last page; `shown` runs after each
// page is drawn.
template<typename Shown> void previewRun(Shown shown)
{
    form->Flyby();
    shown();
    while (form->CurPage < form->PageCount) {
        form->cmdNext_Click();
        shown();
    }
}

using Pages = std::vector<std::vector<kb::RecordedOp>>;

// What the preview draws on its page image as it is opened and read to its
// last page, page by page, in its dots: the image's place taken by a
// recording of its size and resolution for the run.
Pages recordPreviewRun()
{
    kb::PrintSurface& surface = form->PicPage()->surface();
    auto* recording = new kb::SurfaceRecording(surface.Geometry(), false);
    std::unique_ptr<kb::SurfaceTarget> image = surface.replaceTarget(std::unique_ptr<kb::SurfaceTarget>(recording));
    Pages pages;
    size_t before = 0;
    previewRun([&] {
        pages.emplace_back(recording->ops().begin() + long(before), recording->ops().end());
        before = recording->ops().size();
    });
    surface.replaceTarget(std::move(image));
    return pages;
}

// What the preview drew when setting up: what the plain side paints.
Pages shownPages;
kb::PageGeometry shownGeometry;

// The texts of recorded pages with their pages, at their origins.
std::vector<benchprogram::PlacedText> textsDrawn(const Pages& pages)
{
    std::vector<benchprogram::PlacedText> texts;
    for (size_t page = 0; page < pages.size(); ++page)
        for (const kb::RecordedOp& op : pages[page])
            if (op.What == kb::Drawn::Text)
                texts.push_back({int(page) + 1, op.Text, op.From});
    return texts;
}

// The first difference between what the preview drew and what the plain
// side painted, their pages counted too; empty when there is none.
QString sidesDiffer(const Pages& preview, size_t plainPages, const std::vector<benchprogram::PlacedText>& plain)
{
    if (preview.size() != plainPages)
        return QStringLiteral("the preview drew %1 pages, the plain side %2").arg(preview.size()).arg(plainPages);
    return benchprogram::firstDifference(textsDrawn(preview), plain);
}

// The plain side: a page image of the preview's size and resolution, the
// pages painted on it and the texts it painted.
struct PlainPages {
    QImage image;
    size_t pages = 0;
    std::vector<benchprogram::PlacedText> texts;

    PlainPages()
        : image(shownGeometry.Page.expandedTo(QSize(1, 1)), QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(int(std::lround(shownGeometry.DpiX / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(shownGeometry.DpiY / 0.0254)));
    }

    // Every page's texts, lines and boxes painted on the image, cleared
    // for each page.
    void paintAll()
    {
        texts.clear();
        pages = 0;
        for (const std::vector<kb::RecordedOp>& ops : shownPages) {
            image.fill(Qt::white);
            QPainter painter(&image);
            benchprogram::PlainPainter plain(painter);
            plain.keepTexts(texts, int(++pages));
            for (const kb::RecordedOp& op : ops)
                plain.paint(op);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
};

void BM_K518PreviewAndPages(benchmark::State& state)
{
    benchprogram::timePasses(state, [] { previewRun([] {}); });
    state.counters["pages"] = form->PageCount;
    PlainPages plain;
    plain.paintAll();
    const QString difference = sidesDiffer(recordPreviewRun(), plain.pages, plain.texts);
    if (!difference.isEmpty())
        state.SkipWithError(qPrintable(difference));
}

// The same pages painted plainly on one page image, kept as the preview
// keeps its own.
void BM_SameTextsPlainQPainter(benchmark::State& state)
{
    PlainPages plain;
    benchprogram::timePasses(state, [&] { plain.paintAll(); });
    state.counters["pages"] = double(plain.pages);
    const QString difference = sidesDiffer(recordPreviewRun(), plain.pages, plain.texts);
    if (!difference.isEmpty())
        state.SkipWithError(qPrintable(difference));
}

// The report filled, its preview made and what it draws on its page image
// as it is read recorded, for the plain side to paint.
void setUp()
{
    fillReport();
    form = std::make_unique<SquadronPreview>();
    form->Flyby();
    shownGeometry = form->PicPage()->surface().Geometry();
    shownPages = recordPreviewRun();
}

} // namespace

TIMED_BENCHMARK(BM_K518PreviewAndPages, 10);
TIMED_BENCHMARK(BM_SameTextsPlainQPainter, 10);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, setUp, [] { form.reset(); });
}
