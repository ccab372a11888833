#pragma once

// The kept page image: a picture that holds what was drawn on it, so that a
// preview page or a drawn picture repaints without being drawn again.

#include "platform/print/PainterTarget.h"

#include <QImage>
#include <QPainter>
#include <functional>

namespace kb {

class PageImageTarget : public PainterTarget {
public:
    // A picture of `size` pixels at dpiX x dpiY dots per inch, painted
    // `background`.
    PageImageTarget(QSize size, int dpiX, int dpiY, QColor background = Qt::white);

    const QImage& image() const;
    // A new size; what was drawn stays at the top-left corner, the rest is
    // painted in the colour of the last clear().
    void resize(QSize size);
    // The size the picture follows (the widget that shows it), asked before
    // every use, so a picture resized while hidden draws at its new size.
    std::function<QSize()> followSize;
    // Called by refresh() (the widget that shows the picture repaints).
    std::function<void()> onRefresh;
    // Called after each change of the picture, so the widget that shows it
    // can ask to be painted again once the program is idle.
    std::function<void()> onChange;

    bool isPrinter() const override { return false; }
    PageGeometry geometry() const override;

    void line(QPointF from, QPointF to, const PenSpec& pen) override;
    void pixel(QPoint at, QColor color) override;
    bool floodFill(QPoint seed, QColor border, QColor fill) override;
    void clear(QColor background) override;
    void refresh() override;

protected:
    QPainter& openPainter() override;
    void closePainter() override;

private:
    void follow() const;
    void changed() const;

    mutable QImage image_;
    mutable QColor background_;
    QPainter painter_;
};

} // namespace kb
