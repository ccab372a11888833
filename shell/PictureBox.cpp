/*
 * Shows a stored pixmap and passes mouse presses to a callback. setPicture() replaces the pixmap
 * and waits for the next paint, while copyFrom() draws into it and repaints at once. Both end in
 * paintEvent().
 */
#include "shell/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace kb {

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
}

void PictureBox::setPicture(const QPixmap& picture)
{
    surface_ = picture;
    update();
}

void PictureBox::copyFrom(const PictureBox& source, int x, int y, int w, int h, int sx, int sy)
{
    // A null surface cannot be painted on, so a picture must be set first.
    if (surface_.isNull() || w <= 0 || h <= 0)
        return;
    {
        // Drawn over what is there: the transparent corners of a round
        // picture keep the colours beneath.
        QPainter p(&surface_);
        p.drawPixmap(QRect(x, y, w, h), source.surface(), QRect(sx, sy, w, h));
    }
    if (isVisible()) {
        // repaint() calls paintEvent() before it returns, so the flag covers exactly that paint.
        copying_ = true;
        repaint(QRect(x, y, w, h));
        copying_ = false;
    }
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (onPaint && !copying_)
        onPaint();
    QPainter p(this);
    p.drawPixmap(0, 0, surface_);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (!onMouseDown)
        return;
    int button = 0;
    if (event->button() == Qt::LeftButton)
        button = 1;
    else if (event->button() == Qt::RightButton)
        button = 2;
    else if (event->button() == Qt::MiddleButton)
        button = 4;
    onMouseDown(button, int(event->position().x()), int(event->position().y()));
}

} // namespace kb
