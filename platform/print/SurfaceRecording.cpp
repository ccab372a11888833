// The recording target and the printer's stand-in for tests.
#include "platform/print/SurfaceRecording.h"

#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterTarget.h"

#include <QPageLayout>
#include <QPrinter>
#include <cmath>

namespace kb {

namespace {

// Draws into a recording that the PrinterRecorder keeps. On a printer chosen
// in a dialog the sheet is that printer's paper, turned as the printer is,
// with the recording's resolution and margins (turned with it).
class SharedRecording : public SurfaceTarget {
public:
    // A null printer stands for the program's own printer, whose page and orientation the
    // recording then keeps. A given printer is only borrowed and must outlive this target, while
    // the recording is shared and lives as long as any holder.
    SharedRecording(std::shared_ptr<SurfaceRecording> recording, PageGeometry upright, QPrinter* printer)
        : recording_(std::move(recording))
        , upright_(upright)
        , printer_(printer)
    {
    }

    bool isPrinter() const override { return recording_->isPrinter(); }
    PageGeometry geometry() const override
    {
        if (!printer_)
            return recording_->geometry();
        // The layout's page size is upright even when the printer is turned, so the landscape
        // branch below swaps the sides itself.
        const QSizeF inches = printer_->pageLayout().pageSize().size(QPageSize::Inch);
        const QRect& p = upright_.Printable;
        const int left = p.x(), top = p.y();
        // The strips are kept as dots from each edge, so that they can be applied to paper of
        // another size than the recording's.
        const int right = upright_.Page.width() - p.x() - p.width();
        const int bottom = upright_.Page.height() - p.y() - p.height();
        PageGeometry g = upright_;
        if (orientation() == 1) {
            g.Page = QSize(
                int(std::lround(inches.width() * g.DpiX)), int(std::lround(inches.height() * g.DpiY)));
            g.Printable = QRect(left, top, g.Page.width() - left - right, g.Page.height() - top - bottom);
        } else {
            g.Page = QSize(
                int(std::lround(inches.height() * g.DpiX)), int(std::lround(inches.width() * g.DpiY)));
            // Turning swaps the axes: the upright top strip becomes the left one and the left
            // becomes the top. Letter at 600 dots per inch with strips of 150 gives 6600 x 5100
            // with 6300 x 4800 printable, as SurfaceRecording::setOrientation does for its own
            // page.
            g.Printable = QRect(top, left, g.Page.width() - top - bottom, g.Page.height() - left - right);
        }
        return g;
    }
    void startDoc(const QString& title) override { recording_->startDoc(title); }
    void newPage() override { recording_->newPage(); }
    void endDoc() override { recording_->endDoc(); }
    void killDoc() override { recording_->killDoc(); }
    void setOrientation(int orientation) override
    {
        // A chosen printer is turned itself, so its owner sees the change and geometry() follows
        // it; the recording's page stays as it was.
        if (printer_)
            printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        else
            recording_->setOrientation(orientation);
    }
    int orientation() const override
    {
        if (!printer_)
            return recording_->orientation();
        return printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    }
    // Unlike the orientation, the duplex mode goes to the recording even when a printer was
    // chosen, so that printer's setting does not change.
    void setDuplex(int mode) override { recording_->setDuplex(mode); }
    int duplex() const override { return recording_->duplex(); }
    void text(const TextRun& run) override { recording_->text(run); }
    void line(QPointF from, QPointF to, const PenSpec& pen) override { recording_->line(from, to, pen); }
    void rect(const QRectF& box, const PenSpec* pen, const BrushSpec& brush, QSizeF corner) override
    {
        recording_->rect(box, pen, brush, corner);
    }
    void ellipse(const QRectF& box, const PenSpec* pen, const BrushSpec& brush) override
    {
        recording_->ellipse(box, pen, brush);
    }
    void arc(const QRectF& box, double startDegrees, double spanDegrees, const PenSpec& pen) override
    {
        recording_->arc(box, startDegrees, spanDegrees, pen);
    }
    void pixel(QPoint at, QColor color) override { recording_->pixel(at, color); }
    void picture(const QImage& picture, const QRectF& box) override { recording_->picture(picture, box); }
    bool floodFill(QPoint seed, QColor border, QColor fill) override
    {
        return recording_->floodFill(seed, border, fill);
    }
    void clear(QColor background) override { recording_->clear(background); }
    void refresh() override { }

private:
    std::shared_ptr<SurfaceRecording> recording_;
    PageGeometry upright_;
    QPrinter* printer_;
};

} // namespace

PageGeometry SurfaceRecording::letterPageForRecording()
{
    return letterPage(600, 0.25);
}

SurfaceRecording::SurfaceRecording(PageGeometry page, bool printer)
    : page_(page)
    , printer_(printer)
{
}

// The number is compared with the running total of record() calls, so operations before this call
// count too, while killDoc does not. The totals must be equal, so the error is raised once, and a
// number already passed has no effect.
void SurfaceRecording::failOnCall(int n, Error error)
{
    failAt_ = n;
    failure_ = error;
}

// The failing call throws before its entry is added, so it leaves no trace in the list. The
// returned entry is to be filled in before the next is recorded. Operations outside a document
// carry document 0 and page 0.
RecordedOp& SurfaceRecording::record(Drawn kind)
{
    ++calls_;
    if (failure_ && calls_ == failAt_)
        throw *failure_;
    RecordedOp& op = ops_.emplace_back();
    op.What = kind;
    op.Document = open_ ? document_ : 0;
    op.Page = open_ ? pageNo_ : 0;
    return op;
}

void SurfaceRecording::startDoc(const QString& title)
{
    if (open_)
        return;
    // Recorded before the state changes, so a planned failure leaves the document closed and its
    // number unused. The entry was therefore made with zeros and gets its document and page
    // afterwards.
    record(Drawn::StartDoc).Text = title;
    open_ = true;
    ++document_;
    pageNo_ = 1;
    ops_.back().Document = document_;
    ops_.back().Page = 1;
}

void SurfaceRecording::newPage()
{
    record(Drawn::NewPage);
    ++pageNo_;
    // The entry was made under the page being left; it is moved to the page it opens.
    ops_.back().Page = pageNo_;
}

void SurfaceRecording::endDoc()
{
    record(Drawn::EndDoc);
    // An end without an open document is recorded but not counted. A finished document of three
    // pages adds 3 to the pages printed; an abandoned one adds none.
    if (open_) {
        ++ended_;
        pagesPrinted_ += pageNo_;
    }
    open_ = false;
}

void SurfaceRecording::killDoc()
{
    // Abandoning never fails: it is what the error paths call.
    RecordedOp& op = ops_.emplace_back();
    // Filled in by hand instead of through record(), which could throw the planned error. An
    // endDoc that failed leaves the document open, so the killDoc after it counts as an abandoned
    // document.
    op.What = Drawn::KillDoc;
    op.Document = document_;
    op.Page = pageNo_;
    if (open_)
        ++killed_;
    open_ = false;
}

void SurfaceRecording::setOrientation(int orientation)
{
    // Asking for the present orientation must do nothing, since a second swap of the axes would
    // turn the page back.
    if (orientation_ == orientation)
        return;
    orientation_ = orientation;
    // A page of 5100 x 6600 becomes 6600 x 5100, and the printable area swaps position and size
    // alike, so its top strip becomes its left one.
    page_.Page.transpose();
    page_.Printable = QRect(page_.Printable.y(), page_.Printable.x(), page_.Printable.height(),
        page_.Printable.width());
}

void SurfaceRecording::text(const TextRun& run)
{
    RecordedOp& op = record(Drawn::Text);
    op.Text = run.Text;
    // The style is taken at once, so later changes to the font do not alter the entry. The run
    // must have a font.
    op.Font = run.Font->style();
    op.Color = run.Color;
    op.Box = run.cell();
    op.From = run.Origin;
    // Text that was not clipped leaves the clip at its default.
    if (run.Clipped)
        op.Clip = run.Clip;
}

void SurfaceRecording::line(QPointF from, QPointF to, const PenSpec& pen)
{
    RecordedOp& op = record(Drawn::Line);
    op.From = from;
    op.To = to;
    op.Pen = pen;
    op.Color = pen.Color;
}

// The corner size is not recorded, so rounded and square boxes look the same in the list. Color is
// the outline's, or the fill's when there is no outline.
void SurfaceRecording::rect(const QRectF& box, const PenSpec* pen, const BrushSpec& brush, QSizeF)
{
    RecordedOp& op = record(Drawn::Rect);
    op.Box = box;
    if (pen)
        op.Pen = *pen;
    op.Brush = brush;
    op.Color = pen ? pen->Color : brush.Color;
}

void SurfaceRecording::ellipse(const QRectF& box, const PenSpec* pen, const BrushSpec& brush)
{
    RecordedOp& op = record(Drawn::Ellipse);
    op.Box = box;
    if (pen)
        op.Pen = *pen;
    op.Brush = brush;
    // As for a box, the outline's colour comes first and the fill's serves only without a pen.
    op.Color = pen ? pen->Color : brush.Color;
}

void SurfaceRecording::arc(const QRectF& box, double startDegrees, double spanDegrees, const PenSpec& pen)
{
    RecordedOp& op = record(Drawn::Arc);
    op.Box = box;
    op.Start = startDegrees;
    op.Span = spanDegrees;
    op.Pen = pen;
    op.Color = pen.Color;
}

void SurfaceRecording::pixel(QPoint at, QColor color)
{
    RecordedOp& op = record(Drawn::Pixel);
    op.From = at;
    op.Color = color;
}

void SurfaceRecording::picture(const QImage& picture, const QRectF& box)
{
    RecordedOp& op = record(Drawn::Picture);
    op.Box = box;
    // The pixels are not kept; an image of 640 by 480 is known only by the text "640x480" and its
    // box.
    op.Text = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
}

bool SurfaceRecording::floodFill(QPoint seed, QColor border, QColor fill)
{
    RecordedOp& op = record(Drawn::FloodFill);
    op.From = seed;
    op.Border = border;
    op.Color = fill;
    // Reports success though no area is filled, whereas PrinterTarget answers false.
    return true;
}

void SurfaceRecording::clear(QColor background)
{
    record(Drawn::Clear).Color = background;
}

// Gives copies in the order of drawing, which stay valid while the recording goes on.
std::vector<RecordedOp> SurfaceRecording::of(Drawn kind) const
{
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : ops_) {
        if (op.What == kind)
            found.push_back(op);
    }
    return found;
}

std::vector<RecordedOp> SurfaceRecording::texts() const
{
    return of(Drawn::Text);
}

std::vector<RecordedOp> SurfaceRecording::texts(int page) const
{
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : ops_) {
        // Looks only at the document started last, since page numbers begin at 1 in each; texts
        // drawn outside a document carry document 0 and are left out once one has started.
        if (op.What == Drawn::Text && op.Document == document_ && op.Page == page)
            found.push_back(op);
    }
    return found;
}

QStringList SurfaceRecording::textStrings() const
{
    QStringList strings;
    for (const RecordedOp& op : ops_) {
        if (op.What == Drawn::Text)
            strings << op.Text;
    }
    return strings;
}

PrinterRecorder::PrinterRecorder(PageGeometry page)
    : recording_(std::make_shared<SurfaceRecording>(page, true))
{
    saved_ = Printer().replaceTarget(std::make_unique<SharedRecording>(recording_, page, nullptr));
    // The function holds its own share of the recording and a copy of the page, so it does not
    // depend on this object.
    savedStandIn_ = setPrinterStandIn([recording = recording_, page](QPrinter& printer) {
        return std::make_unique<SharedRecording>(recording, page, &printer);
    });
}

// Puts back what the constructor found, so nested recorders must end in the reverse order of their
// making, or a former recording would be put in place again.
PrinterRecorder::~PrinterRecorder()
{
    setPrinterStandIn(std::move(savedStandIn_));
    Printer().replaceTarget(std::move(saved_));
}

} // namespace kb
