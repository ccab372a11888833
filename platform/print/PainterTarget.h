#pragma once

// The drawing shared by the targets that paint with Qt: the page image and
// the printer. Each gives the painter for one drawing and takes it back.

#include "platform/print/SurfaceTarget.h"

class QPainter;

namespace kb {

class PainterTarget : public SurfaceTarget {
public:
    void text(const TextRun& run) override;
    void line(QPointF from, QPointF to, const PenSpec& pen) override;
    void rect(const QRectF& box, const PenSpec* pen, const BrushSpec& brush, QSizeF corner = {}) override;
    void ellipse(const QRectF& box, const PenSpec* pen, const BrushSpec& brush) override;
    void arc(const QRectF& box, double startDegrees, double spanDegrees, const PenSpec& pen) override;
    void pixel(QPoint at, QColor color) override;
    void picture(const QImage& picture, const QRectF& box) override;

protected:
    // The painter to draw one shape with, and its return after the shape.
    virtual QPainter& openPainter() = 0;
    virtual void closePainter() = 0;
    // A painter was begun: it has none of the font and colour set before.
    void painterBegun() { textFont_ = nullptr; }

private:
    // What the painter was last given for text, so that a page of texts in
    // one font sets it once.
    const FontMetrics* textFont_ = nullptr;
    double textCharExtra_ = 0;
    double textBreakExtra_ = 0;
    QColor textColor_;
};

} // namespace kb
