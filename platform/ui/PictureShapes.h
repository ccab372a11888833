#pragma once

// Shapes of the pictures the programs draw for themselves (Keelbook's
// start-up art and dedication, Tabulo's logo): header-only, so the build's
// picture maker uses it without the widget layer.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace kb {

// A sail, or any triangle, filled with one colour and no outline.
inline void fillTriangle(QPainter& painter, QPointF a, QPointF b, QPointF c, const QColor& colour)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    painter.fillPath(path, colour);
}

} // namespace kb
