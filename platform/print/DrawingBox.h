#pragma once

// A picture box to draw on: a widget showing a kept page image, with the
// drawing surface's properties and calls (surface()). What is drawn stays
// until it is cleared, so the box repaints without being drawn again; a box
// whose picture is made on every repaint sets onPaint, which runs before the
// box shows itself.
//
// Mouse positions reach the handlers in the surface's scale units, as the
// old picture box gave them: button 1 left, 2 right, 4 middle; shift 1
// Shift, 2 Ctrl, 4 Alt.

#include "platform/print/PrintSurface.h"

#include <QWidget>
#include <functional>

namespace kb {

class PageImageTarget;

class DrawingBox : public QWidget {
    Q_OBJECT
public:
    explicit DrawingBox(QWidget* parent = nullptr);
    ~DrawingBox() override;

    PrintSurface& surface() { return surface_; }
    const QImage& image() const;
    // The picture's back colour: set, the picture is cleared to it.
    void setBackColor(long color);
    // Shows a picture: the box clears to BackColor and draws it at its own
    // size at the top-left corner.
    void setPicture(const QImage& picture);

    std::function<void()> onPaint;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, double x, double y)> onMouseDown;
    std::function<void(int button, int shift, double x, double y)> onMouseMove;
    std::function<void(int button, int shift, double x, double y)> onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void mouse(const std::function<void(int, int, double, double)>& handler, QMouseEvent* event, bool held);

    PageImageTarget* image_; // owned by surface_
    PrintSurface surface_;
    bool painting_ = false;
    bool pressed_ = false;
};

} // namespace kb
