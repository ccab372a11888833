// Shapes, text and pictures drawn with Qt's painter, for the page image and
// the printer alike.
#include "platform/print/PainterTarget.h"

#include <QPainter>
#include <cmath>

namespace kb {

namespace {

// Draws each shape in the same steps: open the painter, set pen and brush, draw, close. toPen and
// applyBrush turn the surface's pen and brush specs into Qt's. A target may keep its painter from
// one shape to the next, so a shape that turns on clipping, an opaque background or smoothing
// turns it off again. text() also remembers the font and spacing it last set, until painterBegun()
// clears textFont_.
QPen toPen(const PenSpec* spec)
{
    if (!spec || spec->Style == 5)
        return QPen(Qt::NoPen);
    QPen pen(spec->Color);
    // At least one unit wide, since Qt treats a width of 0 as a cosmetic pen that ignores scaling.
    pen.setWidthF(std::max(1.0, spec->Width));
    static const Qt::PenStyle styles[]
        = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    // Dashes are for thin lines only; a wide pen draws solid, as it did on
    // the old printers.
    pen.setStyle(spec->Width <= 1 && spec->Style >= 0 && spec->Style <= 4 ? styles[spec->Style] : Qt::SolidLine);
    switch (spec->Cap) {
    case LineCap::Round:
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case LineCap::Square:
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    case LineCap::Flat:
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    }
    return pen;
}

QBrush toBrush(const BrushSpec& spec)
{
    switch (spec.Style) {
    case BrushSpec::Solid:
        return QBrush(spec.Color);
    case BrushSpec::Hatched: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // A hatch number past either end takes the nearest pattern, so 7 draws as 5, and the index
        // stays inside the table.
        return QBrush(spec.Color, hatches[std::clamp(spec.HatchStyle, 0, 5)]);
    }
    default:
        return QBrush(Qt::NoBrush);
    }
}

void applyBrush(QPainter& p, const BrushSpec& spec)
{
    p.setBrush(toBrush(spec));
    // Opaque mode fills the gaps between the hatch lines with Background; otherwise what was drawn
    // before shows through them.
    if (spec.Style == BrushSpec::Hatched && spec.Opaque) {
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(spec.Background);
    } else {
        p.setBackgroundMode(Qt::TransparentMode);
    }
}

// A text's cell widened by how far its first and last glyphs reach past
// their advance.
QRectF inkBox(const QPainter& p, const TextRun& run)
{
    if (run.Text.isEmpty())
        return run.cell();
    const QFontMetricsF metrics(p.font(), p.device());
    // A bearing is negative where the glyph reaches past its advance: -2 on the left widens the
    // box by 2, while a positive bearing widens nothing.
    const double left = std::max(0.0, -metrics.leftBearing(run.Text.front()));
    const double right = std::max(0.0, -metrics.rightBearing(run.Text.back()));
    return run.cell().adjusted(-left, 0, right, 0);
}

} // namespace

// Origin is the left end of the baseline: at y 100, with ascent 12 and height 15, the cell runs
// from 88 to 103. A negative Width means the text is measured with its extra spacing.
QRectF TextRun::cell() const
{
    const double w = Width >= 0 ? Width : Font ? Font->width(Text, CharExtra, BreakExtra) : 0;
    const double ascent = Font ? Font->ascent() : 0;
    const double height = Font ? Font->height() : 0;
    return QRectF(Origin.x(), Origin.y() - ascent, w, height);
}

void PainterTarget::text(const TextRun& run)
{
    QPainter& p = openPainter();
    // After painterBegun() textFont_ is null and differs from any real font, so a new painter gets
    // its font even when both spacings match the last run.
    if (run.Font != textFont_ || run.CharExtra != textCharExtra_ || run.BreakExtra != textBreakExtra_) {
        QFont font = run.Font->font();
        if (run.CharExtra != 0)
            font.setLetterSpacing(QFont::AbsoluteSpacing, run.CharExtra);
        if (run.BreakExtra != 0)
            font.setWordSpacing(run.BreakExtra);
        // Has to come before inkBox(), which measures with the painter's own font.
        p.setFont(font);
        textFont_ = run.Font;
        textCharExtra_ = run.CharExtra;
        textBreakExtra_ = run.BreakExtra;
    }
    if (run.Opaque)
        p.fillRect(run.cell(), run.Background);
    // A clip costs a saved and restored state in a PDF for every text; a
    // text whose ink lies inside its rectangle is drawn the same without it.
    const bool clip = run.Clipped && !run.Clip.contains(inkBox(p, run));
    if (clip)
        p.setClipRect(run.Clip);
    p.setPen(run.Color);
    p.drawText(run.Origin, run.Text);
    if (clip)
        p.setClipping(false);
    closePainter();
}

void PainterTarget::line(QPointF from, QPointF to, const PenSpec& pen)
{
    QPainter& p = openPainter();
    p.setPen(toPen(&pen));
    p.drawLine(from, to);
    closePainter();
}

void PainterTarget::rect(const QRectF& box, const PenSpec* pen, const BrushSpec& brush, QSizeF corner)
{
    QPainter& p = openPainter();
    p.setPen(toPen(pen));
    applyBrush(p, brush);
    // corner holds the full width and height of the corner's ellipse while Qt wants radii: 20 x 10
    // gives 10 and 5. If either is 0 the corners are square.
    if (corner.width() > 0 && corner.height() > 0)
        p.drawRoundedRect(box, corner.width() / 2, corner.height() / 2);
    else
        p.drawRect(box);
    // Left opaque, the same painter would also fill the gaps of later dashed lines and the
    // background of later texts.
    p.setBackgroundMode(Qt::TransparentMode);
    closePainter();
}

void PainterTarget::ellipse(const QRectF& box, const PenSpec* pen, const BrushSpec& brush)
{
    QPainter& p = openPainter();
    p.setPen(toPen(pen));
    applyBrush(p, brush);
    p.drawEllipse(box);
    p.setBackgroundMode(Qt::TransparentMode);
    closePainter();
}

void PainterTarget::arc(const QRectF& box, double startDegrees, double spanDegrees, const PenSpec& pen)
{
    QPainter& p = openPainter();
    p.setPen(toPen(&pen));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so 22.5 degrees becomes 360.
    p.drawArc(box, static_cast<int>(std::lround(startDegrees * 16)), static_cast<int>(std::lround(spanDegrees * 16)));
    closePainter();
}

void PainterTarget::pixel(QPoint at, QColor color)
{
    QPainter& p = openPainter();
    p.fillRect(QRect(at, QSize(1, 1)), color);
    closePainter();
}

void PainterTarget::picture(const QImage& picture, const QRectF& box)
{
    QPainter& p = openPainter();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(box, picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    closePainter();
}

} // namespace kb
