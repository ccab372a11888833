#pragma once

// A page that keeps nothing drawn on it, the size of another target: a
// report window steps through its pages on it (the page model moves on,
// every text is measured as on the shown page) without drawing them, while
// it prints.

#include "platform/print/SurfaceTarget.h"

#include <functional>

namespace kb {

class BlankTarget : public SurfaceTarget {
public:
    // `geometry` gives the size of the page this one stands in for.
    explicit BlankTarget(std::function<PageGeometry()> geometry)
        : geometry_(std::move(geometry))
    {
    }

    bool isPrinter() const override { return false; }
    PageGeometry geometry() const override { return geometry_(); }
    void text(const TextRun&) override { }
    void line(QPointF, QPointF, const PenSpec&) override { }
    void rect(const QRectF&, const PenSpec*, const BrushSpec&, QSizeF) override { }
    void ellipse(const QRectF&, const PenSpec*, const BrushSpec&) override { }
    void arc(const QRectF&, double, double, const PenSpec&) override { }
    void pixel(QPoint, QColor) override { }
    void picture(const QImage&, const QRectF&) override { }
    bool floodFill(QPoint, QColor, QColor) override { return false; }
    void clear(QColor) override { }
    void refresh() override { }

private:
    std::function<PageGeometry()> geometry_;
};

} // namespace kb
