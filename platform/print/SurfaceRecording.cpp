// The recording target and the printer's stand-in for tests.
#include "platform/print/SurfaceRecording.h"

#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterTarget.h"

namespace kb {

PageGeometry SurfaceRecording::letterPageForRecording()
{
    return letterPage(600, 0.25);
}

SurfaceRecording::SurfaceRecording(PageGeometry page, bool printer)
    : page_(page)
    , printer_(printer)
{
}

void SurfaceRecording::failOnCall(int n, Error error)
{
    failAt_ = n;
    failure_ = error;
}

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
    ops_.back().Page = pageNo_;
}

void SurfaceRecording::endDoc()
{
    record(Drawn::EndDoc);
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
    op.What = Drawn::KillDoc;
    op.Document = document_;
    op.Page = pageNo_;
    if (open_)
        ++killed_;
    open_ = false;
}

void SurfaceRecording::setOrientation(int orientation)
{
    if (orientation_ == orientation)
        return;
    orientation_ = orientation;
    page_.Page.transpose();
    page_.Printable = QRect(page_.Printable.y(), page_.Printable.x(), page_.Printable.height(),
        page_.Printable.width());
}

void SurfaceRecording::text(const TextRun& run)
{
    RecordedOp& op = record(Drawn::Text);
    op.Text = run.Text;
    op.Font = run.Font->style();
    op.Color = run.Color;
    op.Box = run.cell();
    op.From = run.Origin;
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
    op.Text = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
}

bool SurfaceRecording::floodFill(QPoint seed, QColor border, QColor fill)
{
    RecordedOp& op = record(Drawn::FloodFill);
    op.From = seed;
    op.Border = border;
    op.Color = fill;
    return true;
}

void SurfaceRecording::clear(QColor background)
{
    record(Drawn::Clear).Color = background;
}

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
{
    auto recording = std::make_unique<SurfaceRecording>(page, true);
    recording_ = recording.get();
    saved_ = Printer().replaceTarget(std::move(recording));
}

PrinterRecorder::~PrinterRecorder()
{
    Printer().replaceTarget(std::move(saved_));
}

} // namespace kb
