// Scanline border fill: fills whole runs of a row at a time and looks for
// unfilled runs in the rows above and below each run.
#include "platform/print/FloodFill.h"

#include <QImage>
#include <vector>

namespace kb {

bool borderFill(QImage& image, QPoint seed, QColor border, QColor fill)
{
    if (!image.rect().contains(seed))
        return false;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const QRgb edge = border.rgb() & 0xFFFFFF;
    const QRgb paint = 0xFF000000 | (fill.rgb() & 0xFFFFFF);
    auto row = [&](int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); };
    auto isBorder = [&](int x, int y) { return (row(y)[x] & 0xFFFFFF) == edge; };
    if (isBorder(seed.x(), seed.y()))
        return false;

    // Filled dots are marked, since the fill colour may already be in the
    // picture and is not a border.
    std::vector<unsigned char> done(static_cast<size_t>(w) * h, 0);
    auto open = [&](int x, int y) { return !done[static_cast<size_t>(y) * w + x] && !isBorder(x, y); };
    std::vector<QPoint> pending{seed};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!open(p.x(), p.y()))
            continue;
        int left = p.x();
        int right = p.x();
        while (left > 0 && open(left - 1, p.y()))
            --left;
        while (right < w - 1 && open(right + 1, p.y()))
            ++right;
        QRgb* line = row(p.y());
        for (int x = left; x <= right; ++x) {
            line[x] = paint;
            done[static_cast<size_t>(p.y()) * w + x] = 1;
        }
        for (const int y : {p.y() - 1, p.y() + 1}) {
            if (y < 0 || y >= h)
                continue;
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool o = open(x, y);
                if (o && !inRun)
                    pending.push_back({x, y});
                inRun = o;
            }
        }
    }
    return true;
}

} // namespace kb
