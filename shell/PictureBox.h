#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace kb {

// A picture box that keeps what is drawn on it (its surface) and shows it.
// Copies between picture boxes draw on the surface and repaint at once, so
// an animation shows even while the program does not let events run.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    QPixmap& surface() { return surface_; }
    const QPixmap& surface() const { return surface_; }
    // Sets the picture; the surface takes its size.
    void setPicture(const QPixmap& picture);

    // Copies a w x h rectangle at (sx, sy) of `source` to (x, y) here.
    void copyFrom(const PictureBox& source, int x, int y, int w, int h, int sx, int sy);

    // Runs before each paint (the form's Paint event), except the repaint
    // of a copy.
    std::function<void()> onPaint;
    // Mouse button pressed (button 1 left, 2 right, 4 middle), at x, y.
    std::function<void(int button, int x, int y)> onMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap surface_;
    // A copy shows what it drew, without the form's Paint redrawing it.
    bool copying_ = false;
};

} // namespace kb
