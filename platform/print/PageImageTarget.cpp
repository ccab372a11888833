// The kept page image: drawing on a QImage, dot for dot where pictures are
// drawn in pixels.
#include "platform/print/PageImageTarget.h"

#include "platform/print/FloodFill.h"

#include <cmath>
#include <cstdlib>

namespace kb {

namespace {

// Keeps a picture in memory and draws on it, writing thin solid lines, single dots and fills
// straight into its pixels and leaving other shapes to PainterTarget. Before a drawing or a
// reading, follow() brings the picture to the size followSize gives; after a drawing, changed()
// reports through onChange. The direct writes take each pixel as a 32-bit QRgb, so image_ must
// stay in the RGB32 format that blankImage gives it.
QImage blankImage(QSize size, int dpiX, int dpiY, QColor background)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Qt keeps the resolution in dots per metre: 96 dpi is stored as 3780, which logicalDpiX()
    // turns back into 96.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    image.fill(background);
    return image;
}

} // namespace

PageImageTarget::PageImageTarget(QSize size, int dpiX, int dpiY, QColor background)
    : image_(blankImage(size, dpiX, dpiY, background))
    , background_(background)
{
}

const QImage& PageImageTarget::image() const
{
    follow();
    return image_;
}

// Shrinking drops what lies outside the new size for good. This does not call changed(), so
// image() can run inside a paint without queuing another.
void PageImageTarget::follow() const
{
    if (!followSize)
        return;
    const QSize size = followSize().expandedTo(QSize(1, 1));
    if (size == image_.size())
        return;
    QImage resized = blankImage(size, image_.logicalDpiX(), image_.logicalDpiY(), background_);
    QPainter p(&resized);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = resized;
}

void PageImageTarget::changed() const
{
    if (onChange)
        onChange();
}

void PageImageTarget::resize(QSize size)
{
    followSize = [size] { return size; };
    follow();
}

PageGeometry PageImageTarget::geometry() const
{
    follow();
    PageGeometry g;
    g.DpiX = image_.logicalDpiX();
    g.DpiY = image_.logicalDpiY();
    g.Page = image_.size();
    g.Printable = image_.rect();
    return g;
}

QPainter& PageImageTarget::openPainter()
{
    // follow() may replace image_, so it has to run before the painter begins on it.
    follow();
    painter_.begin(&image_);
    painterBegun();
    return painter_;
}

void PageImageTarget::closePainter()
{
    painter_.end();
    changed();
}

void PageImageTarget::line(QPointF from, QPointF to, const PenSpec& pen)
{
    if (pen.Width > 1 || pen.Style != 0) {
        PainterTarget::line(from, to, pen);
        return;
    }
    // A thin solid line dot by dot, without its last dot.
    follow();
    int x0 = static_cast<int>(std::lround(from.x()));
    int y0 = static_cast<int>(std::lround(from.y()));
    const int x1 = static_cast<int>(std::lround(to.x()));
    const int y1 = static_cast<int>(std::lround(to.y()));
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    const QRgb ink = 0xFF000000 | (pen.Color.rgb() & 0xFFFFFF);
    // Bresenham's steps: err decides whether x, y or both move. From (0,0) to (3,1) err starts at
    // 2 and the dots are (0,0), (1,0) and (2,1). A line whose ends round to the same dot draws
    // nothing.
    while (x0 != x1 || y0 != y1) {
        // Dots outside the picture are skipped but the walk goes on, so a line that starts outside
        // still shows where it enters.
        if (image_.rect().contains(x0, y0))
            reinterpret_cast<QRgb*>(image_.scanLine(y0))[x0] = ink;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    changed();
}

void PageImageTarget::pixel(QPoint at, QColor color)
{
    follow();
    if (image_.rect().contains(at))
        reinterpret_cast<QRgb*>(image_.scanLine(at.y()))[at.x()] = 0xFF000000 | (color.rgb() & 0xFFFFFF);
    changed();
}

bool PageImageTarget::floodFill(QPoint seed, QColor border, QColor fill)
{
    follow();
    const bool filled = borderFill(image_, seed, border, fill);
    changed();
    return filled;
}

void PageImageTarget::clear(QColor background)
{
    follow();
    background_ = background;
    image_.fill(background);
    changed();
}

void PageImageTarget::refresh()
{
    if (onRefresh)
        onRefresh();
}

} // namespace kb
