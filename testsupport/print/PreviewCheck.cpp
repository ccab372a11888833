// A preview page's texts read as they are drawn (PreviewCheck.h).
#include "testsupport/print/PreviewCheck.h"

#include "platform/print/DrawingBox.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/SurfaceTarget.h"
#include "testsupport/print/PaperCheck.h"

namespace kbtest {

// Draws on the picture it stands for, and keeps each text's cell.
class PreviewRecorder::Tee : public kb::SurfaceTarget {
public:
    // The target that was installed before, owned here while the recorder lives; every drawing
    // call is passed on to it, so it must be set before anything is drawn.
    std::unique_ptr<kb::SurfaceTarget> shown;
    std::vector<PdfText> texts;
    QStringList pastEdge;
    // Counts the calls of clear(), so texts drawn before the first one carry page 0.
    int page = 0;

    bool isPrinter() const override { return shown->isPrinter(); }
    kb::PageGeometry geometry() const override { return shown->geometry(); }
    // Notes the cell before passing the run on; Size stays 0, which overlaps() does not read.
    void text(const kb::TextRun& run) override
    {
        const QRectF cell = run.cell();
        PdfText t;
        t.Text = run.Text;
        t.Page = page;
        t.Left = cell.left();
        t.Top = cell.top();
        t.Right = cell.right();
        t.Bottom = cell.bottom();
        texts.push_back(t);
        // Half a unit is allowed for: on a page 600 wide, a cell ending at 600.4 passes and one
        // ending at 600.6 is listed.
        if (cell.right() > geometry().Page.width() + 0.5)
            pastEdge << QStringLiteral("%1 (page %2)").arg(run.Text).arg(page);
        shown->text(run);
    }
    void line(QPointF from, QPointF to, const kb::PenSpec& pen) override { shown->line(from, to, pen); }
    void rect(const QRectF& box, const kb::PenSpec* pen, const kb::BrushSpec& brush, QSizeF corner) override
    {
        shown->rect(box, pen, brush, corner);
    }
    void ellipse(const QRectF& box, const kb::PenSpec* pen, const kb::BrushSpec& brush) override
    {
        shown->ellipse(box, pen, brush);
    }
    void arc(const QRectF& box, double start, double span, const kb::PenSpec& pen) override
    {
        shown->arc(box, start, span, pen);
    }
    void pixel(QPoint at, QColor color) override { shown->pixel(at, color); }
    void picture(const QImage& image, const QRectF& box) override { shown->picture(image, box); }
    bool floodFill(QPoint seed, QColor border, QColor fill) override
    {
        return shown->floodFill(seed, border, fill);
    }
    // A page drawn again gets a new number, so overlaps(), which compares boxes of one page only,
    // does not set its texts against those of the earlier drawing.
    void clear(QColor background) override
    {
        ++page;
        shown->clear(background);
    }
    void refresh() override { shown->refresh(); }
};

PreviewRecorder::PreviewRecorder(kb::DrawingBox& page)
    : page_(page)
{
    auto tee = std::make_unique<Tee>();
    // The plain pointer is taken before the move empties `tee`; from then on the surface owns the
    // object.
    tee_ = tee.get();
    tee_->shown = page_.surface().replaceTarget(std::move(tee));
}

PreviewRecorder::~PreviewRecorder()
{
    // Puts the earlier target back, so the drawing box must outlive the recorder.
    page_.surface().replaceTarget(std::move(tee_->shown));
}

const std::vector<PdfText>& PreviewRecorder::texts() const
{
    return tee_->texts;
}

const QStringList& PreviewRecorder::pastEdge() const
{
    return tee_->pastEdge;
}

QStringList previewFaults(const PreviewRecorder& shown)
{
    return overlaps(shown.texts()) + shown.pastEdge();
}

void showEveryPage(kb::PreviewPane& pane, int pages, const std::function<void()>& first,
    const std::function<void()>& next)
{
    // With 3 pages, each pass calls first() once and next() twice, then switches the scale; with 1
    // page next() is not called.
    for (int scale = 0; scale < 2; ++scale) {
        first();
        for (int page = 2; page <= pages; ++page)
            next();
        pane.SwitchScale();
    }
    first();
}

} // namespace kbtest
