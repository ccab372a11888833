/*
 * Paints the program's pictures in code: the startup scene, the sheet of animation frames, the
 * grid button icons and a small wheel for the splash. Each public function creates a pixmap, draws
 * on it with its own QPainter and returns it, so nothing is kept between calls. The boat and wheel
 * helpers work in coordinates of their own and restore the caller's painter afterwards, which lets
 * one drawing serve at several sizes. QPixmap needs a running QGuiApplication, so none of this can
 * be called before that exists.
 */
#include "shell/Artwork.h"

#include "platform/ui/PictureShapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace kb {

namespace {

// Edge of one square animation cell in pixels; four columns by five rows make a sheet of 880 by
// 1100.
constexpr int FrameSize = 220;

// A sloop under sail on the water line `waterY`, `scale` 1 = 200 px tall.
void drawSailboat(QPainter& p, QPointF base, double scale)
{
    p.save();
    p.translate(base);
    // Scaling comes after the translation so that `base` stays in the caller's pixels. From here y
    // = 0 is the top edge of the hull, the mast rises to -190 and the keel lies at 32; pen widths
    // shrink along with the shape.
    p.scale(scale, scale);
    QPainterPath hull;
    hull.moveTo(-90, 0);
    hull.lineTo(90, 0);
    hull.quadTo(70, 30, 40, 32);
    hull.lineTo(-60, 32);
    hull.quadTo(-80, 20, -90, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 70));
    p.drawPath(hull);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(-75, 8, 150, 5));
    p.setPen(QPen(QColor(60, 50, 40), 4));
    p.drawLine(QPointF(0, 0), QPointF(0, -190));
    // The sails start 4 units either side of the mast line, which leaves a narrow gap beside a
    // mast 4 units wide.
    fillTriangle(p, {4, -185}, {4, -10}, {85, -10}, QColor(250, 250, 240));
    fillTriangle(p, {-4, -175}, {-4, -10}, {-80, -10}, QColor(235, 235, 220));
    p.restore();
}

// A ship's wheel turned by `angle` degrees; `spokes` of its eight drawn.
void drawWheel(QPainter& p, QPointF centre, double radius, double angle, int spokes)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setBrush(Qt::NoBrush);
    // Line widths follow the radius, so the wheel keeps its look at any size: the rim is 10.8 wide
    // at radius 90 and 2.4 at radius 20.
    p.setPen(QPen(QColor(120, 70, 20), radius * 0.12));
    p.drawEllipse(QPointF(0, 0), radius * 0.72, radius * 0.72);
    p.setPen(QPen(QColor(150, 90, 30), radius * 0.07, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < spokes; ++i) {
        // Spokes go clockwise from the right, since y grows downwards; a count of 3 draws those at
        // 0, 45 and 90 degrees. They run past the rim at 0.72 of the radius to form the handles.
        const double a = qDegreesToRadians(45.0 * i);
        p.drawLine(QPointF(0, 0), QPointF(qCos(a) * radius, qSin(a) * radius));
    }
    // The hub comes last to cover the point where the spokes meet.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 160, 60));
    p.drawEllipse(QPointF(0, 0), radius * 0.16, radius * 0.16);
    p.restore();
}

void drawSeaAndSky(QPainter& p, const QRect& r)
{
    // The horizon lies at 0.62 of the height, and both gradients and both fills must use the same
    // figure or a gap or overlap appears. For the 714 pixel startup picture it falls at row 442.
    QLinearGradient sky(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.62));
    sky.setColorAt(0, QColor(10, 60, 160));
    sky.setColorAt(1, QColor(150, 200, 250));
    p.fillRect(QRect(r.left(), r.top(), r.width(), int(r.height() * 0.62)), sky);
    QLinearGradient sea(QPointF(r.left(), r.top() + r.height() * 0.62), r.bottomLeft());
    sea.setColorAt(0, QColor(20, 90, 160));
    sea.setColorAt(1, QColor(5, 30, 80));
    p.fillRect(QRect(r.left(), int(r.top() + r.height() * 0.62), r.width(), r.height()), sea);
    p.setPen(QPen(QColor(180, 210, 240, 120), 2));
    // Wave rows start a little below the horizon, at 471 for a height of 714. Row 471 / 22 = 21 is
    // odd and shifts by 30, half the spacing of 60; the next, 493 / 22 = 22, does not, so the
    // waves are staggered. Arc angles are in sixteenths of a degree, making each wave an upper
    // half ellipse.
    for (int y = int(r.height() * 0.66); y < r.height(); y += 22)
        for (int x = (y / 22 % 2) * 30; x < r.width(); x += 60)
            p.drawArc(QRect(r.left() + x, r.top() + y, 30, 8), 0, 180 * 16);
}

} // namespace

QPixmap StartupPicture()
{
    QPixmap pix(1008, 714);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    drawSeaAndSky(p, pix.rect());
    // Both boats sit below the horizon at 442, the larger one lower down, so that it looks nearer.
    drawSailboat(p, QPointF(180, 470), 1.2);
    drawSailboat(p, QPointF(860, 455), 0.55);
    // The animation lands in the box at (394, 247); its last frame is drawn
    // there by the tile animation, so the picture leaves a plain disc.
    p.setPen(Qt::NoPen);
    // A faint white, mostly see-through. The centre is the box corner plus half a frame, 394 + 110
    // = 504 and 247 + 110 = 357, which is also the middle of the picture; the radius of 118 leaves
    // 8 pixels showing around a frame.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(504, 357), 118, 118);
    p.setPen(QColor(255, 255, 255));
    QFont title(QStringLiteral("Liberation Serif"), 54, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 70, 1008, 90), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Keelbook"));
    QFont sub(QStringLiteral("Liberation Sans"), 16);
    p.setFont(sub);
    p.drawText(QRect(0, 160, 1008, 40), Qt::AlignHCenter | Qt::AlignVCenter,
        QStringLiteral("Membership database manager"));
    return pix;
}

QPixmap AnimationSheet()
{
    QPixmap sheet(4 * FrameSize, 5 * FrameSize);
    // A new pixmap has undefined content, so the corners outside the discs need clearing first.
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    // Play order: row 880 down to 0, within a row column 660 down to 0.
    int step = 0;
    // `step` numbers the frames in play order, so reversing either loop would scramble the growth
    // and turning of the wheel.
    for (int y = 4 * FrameSize; y >= 0; y -= FrameSize) {
        for (int x = 3 * FrameSize; x >= 0; x -= FrameSize) {
            const QRect cell(x, y, FrameSize, FrameSize);
            QRadialGradient glow(cell.center(), FrameSize / 2.0);
            glow.setColorAt(0, QColor(255, 255, 255));
            glow.setColorAt(1, QColor(150, 200, 250));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            // The inset of 4 keeps the soft edge of the disc out of the neighbouring cells.
            p.drawEllipse(cell.adjusted(4, 4, -4, -4));
            // A spoke is added every second frame: step 0 has one, step 2 has two, and step 14
            // reaches all eight. The cap holds from there on, as step 19 would otherwise ask for
            // ten.
            const int spokes = qMin(8, 1 + step / 2);
            // Twenty frames of 18 degrees make a full turn, the last standing at 342.
            drawWheel(p, cell.center(), 90, 18.0 * step, spokes);
            ++step;
        }
    }
    return sheet;
}

// Draws one icon of 55 by 36 pixels chosen by index. The blue pen and empty brush set before the
// switch are the shared style, and a case changes them only where it needs a fill or no outline.
// An index outside 0 to 9 gives a fully transparent picture of the same size, not a null one.
QPixmap GridButtonIcon(int index)
{
    QPixmap pix(55, 36);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 40, 120);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // exit: a door and an arrow
        p.drawRect(8, 5, 18, 26);
        p.drawLine(30, 18, 47, 18);
        p.drawLine(41, 12, 47, 18);
        p.drawLine(41, 24, 47, 18);
        break;
    case 1: // roster: a list
        for (int i = 0; i < 4; ++i) {
            p.drawEllipse(QPointF(13, 8 + i * 7), 1.5, 1.5);
            p.drawLine(18, 8 + i * 7, 44, 8 + i * 7);
        }
        break;
    case 2: { // grade: a star
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart alternate between the outer radius 15 and the inner 6.
            // Starting at -90 degrees puts the first tip straight up, at (27.5, 3).
            const double r = i % 2 ? 6 : 15;
            const double a = qDegreesToRadians(-90.0 + 36.0 * i);
            star << QPointF(27.5 + r * qCos(a), 18 + r * qSin(a));
        }
        p.setBrush(QColor(240, 200, 40));
        p.drawPolygon(star);
        break;
    }
    case 3: // history: a clock
        p.drawEllipse(QPointF(27.5, 18), 14, 14);
        p.drawLine(QPointF(27.5, 18), QPointF(27.5, 8));
        p.drawLine(QPointF(27.5, 18), QPointF(35, 22));
        break;
    case 4: // communications: an envelope
        p.drawRect(10, 8, 35, 21);
        p.drawLine(10, 8, 27, 20);
        p.drawLine(45, 8, 27, 20);
        break;
    case 5: // boats
        // At 0.11 the mast top comes to about 27 - 21 = 6 and the keel to about 27 + 3.5 = 30.5,
        // so the boat fits the height of 36.
        drawSailboat(p, QPointF(27, 27), 0.11);
        break;
    case 6: // user: a person
        p.drawEllipse(QPointF(27.5, 10), 5, 5);
        // Only the upper half of the ellipse is drawn, giving shoulders that end at y = 28.
        p.drawArc(QRect(16, 17, 23, 22), 0, 180 * 16);
        break;
    case 7: // organization: a chart
        p.drawRect(21, 4, 13, 8);
        p.drawRect(8, 24, 13, 8);
        p.drawRect(34, 24, 13, 8);
        p.drawLine(27, 12, 27, 18);
        p.drawLine(14, 18, 40, 18);
        p.drawLine(14, 18, 14, 24);
        p.drawLine(40, 18, 40, 24);
        break;
    case 8: // merit marks: a medal
        p.drawLine(22, 3, 27, 14);
        p.drawLine(33, 3, 28, 14);
        p.setBrush(QColor(220, 170, 40));
        p.drawEllipse(QPointF(27.5, 22), 9, 9);
        break;
    case 9: { // tutorials: a play button
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 30, 30));
        p.drawRoundedRect(QRectF(8, 6, 39, 24), 7, 7);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(23, 11), QPointF(23, 25), QPointF(35, 18)}));
        break;
    }
    default:
        break;
    }
    return pix;
}

QPixmap SplashPicture()
{
    QPixmap pix(48, 48);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The upright wheel with all eight spokes; a radius of 20 around the centre leaves about 3
    // pixels free at each edge for the rounded spoke ends.
    drawWheel(p, QPointF(24, 24), 20, 0, 8);
    return pix;
}

} // namespace kb
