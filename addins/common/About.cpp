// The add-ins' About box and its pictures, drawn in code.
#include "addins/common/About.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

namespace kbaddin {

namespace {

// Frames lie side by side in the strip, so frame n starts at x = n * kFrameWidth;
// AboutAnimationStrip draws by this rule and Timer1_Timer cuts by it, so both must change
// together.
constexpr int kFrameWidth = 35;
constexpr int kFrameHeight = 70;
constexpr int kFrames = 21;
// The box, and where the animation stands in it: inside its right edge.
constexpr int kBoxWidth = 298;
// Two pixels less than the 300 x 200 picture each way, so the box shows the picture without its
// outermost edge.
constexpr int kBoxHeight = 198;
// 298 - 35 - 4 = 259, which leaves four pixels free to the right of the frame.
constexpr int kFrameLeft = kBoxWidth - kFrameWidth - 4;

} // namespace

QPixmap AboutPicture()
{
    QPixmap pix(300, 200);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sea(0, 0, 0, 200);
    sea.setColorAt(0, QColor(200, 230, 245));
    sea.setColorAt(1, QColor(90, 150, 200));
    p.fillRect(pix.rect(), sea);
    // Depth lines of a chart.
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    // Six curves of the same shape, each 28 pixels below the last: they start at y = 30, 58 and so
    // on to 170.
    for (int i = 0; i < 6; ++i) {
        QPainterPath line;
        line.moveTo(0, 30 + i * 28);
        line.cubicTo(80, 10 + i * 28, 180, 50 + i * 28, 300, 25 + i * 28);
        p.drawPath(line);
    }
    // A report page with ruled lines, tilted.
    p.save();
    // Moving before turning makes the page's top left corner the pivot, and everything up to
    // restore() is drawn in the page's own coordinates.
    p.translate(70, 22);
    p.rotate(-6);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(255, 255, 250));
    p.drawRect(0, 0, 120, 110);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 9, QFont::Bold));
    p.setPen(QColor(0, 64, 0));
    p.drawText(QRect(0, 4, 120, 16), Qt::AlignCenter, QStringLiteral("HISTORY"));
    p.setPen(QPen(QColor(150, 170, 190), 1));
    // Nine lines, from y = 28 to y = 100, which stay inside the page's height of 110.
    for (int y = 28; y < 104; y += 9)
        p.drawLine(10, y, 110, y);
    p.restore();
    return pix;
}

QPixmap AboutAnimationStrip()
{
    QPixmap strip(kFrames * kFrameWidth, kFrameHeight);
    // The fill is opaque, so a frame drawn over the one before it covers that one completely.
    strip.fill(QColor(120, 170, 210));
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < kFrames; ++f) {
        const double x = f * kFrameWidth;
        // The tower, red and white bands.
        QPolygonF tower;
        tower << QPointF(x + 12, 66) << QPointF(x + 23, 66) << QPointF(x + 21, 26) << QPointF(x + 14, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(tower);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(x + 13, 40, 9, 6));
        p.drawRect(QRectF(x + 12.5, 54, 10, 6));
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRectF(x + 13, 18, 9, 8));
        // The light, brightest when the beam faces the viewer.
        const double angle = 2 * M_PI * f / (kFrames - 1);
        // Runs from 155 to 255: frame 0 (cosine 1) gives 255, frame 5 (a quarter turn, cosine 0)
        // gives 155. Frames 0 and 20 look alike, as the 21 frames span one full turn with both
        // ends included.
        const int glow = int(155 + 100 * qAbs(qCos(angle)));
        p.setBrush(QColor(255, 255, glow / 2 + 100));
        p.drawEllipse(QPointF(x + 17.5, 22), 3, 3);
        p.setPen(QPen(QColor(255, 240, 120, glow), 2));
        // The beam's end follows a flat ellipse, 15 pixels sideways and 6 up or down. At frame 5
        // it reaches x + 32.5, still within the 35-pixel frame; a longer beam would spill into the
        // next frame.
        p.drawLine(QPointF(x + 17.5, 22), QPointF(x + 17.5 + 15 * qSin(angle), 22 - 6 * qCos(angle)));
    }
    return strip;
}

QString About::VersionText()
{
    return QStringLiteral("Version %1.%2.%3").arg(KB_VERSION_MAJOR).arg(KB_VERSION_MINOR).arg(KB_VERSION_REVISION);
}

About::About(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    PicShow = new QLabel(this);
    Label2 = new QLabel(this);
    Label1 = new QLabel(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(75);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // The labels cover the box, so clicks land on them first; the filter lets eventFilter take
    // those clicks.
    for (QWidget* w : std::initializer_list<QWidget*> {PicShow, Label1, Label2})
        w->installEventFilter(this);
    // Comes last because it fills the labels and starts the timer created above.
    Form_Load();
}

void About::Form_Load()
{
    setFixedSize(kBoxWidth, kBoxHeight);
    background_ = AboutPicture();
    PicSource = AboutAnimationStrip();
    PicShow->setGeometry(0, 0, kBoxWidth, kBoxHeight);
    PicShow->setPixmap(background_);
    // Counts up through the negative numbers without drawing, so the first frame appears about
    // three seconds after the start (41 ticks of 75 ms).
    mAnimFrame = -40;
    mAnimBackward = false;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(12);
    font.setBold(true);
    for (QLabel* label : {Label1, Label2}) {
        label->setFont(font);
        label->setText(VersionText());
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->adjustSize();
    }
    Label1->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: transparent;"));
    Label2->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); background: transparent;"));
    Label1->move(100, 148);
    Label2->move(104, 152);
    Label1->raise();
    Timer1->start();
}

void About::Timer1_Timer()
{
    // The counter swings between -30 and 30, but only 0 to 20 have a frame; outside that range the
    // last drawn frame stays. The rests last 20 ticks (1.5 s) at the upper end and 60 ticks (4.5
    // s) at the lower.
    if (mAnimFrame >= 0 && mAnimFrame < kFrames) {
        // Painting goes to a copy of the label's picture, which is then set back; background_
        // itself stays unpainted.
        QPixmap shown = PicShow->pixmap();
        QPainter p(&shown);
        p.drawPixmap(kFrameLeft, 82, PicSource, mAnimFrame * kFrameWidth, 0, kFrameWidth, kFrameHeight);
        // The painter must let go of the pixmap before it is handed to the label.
        p.end();
        PicShow->setPixmap(shown);
    }
    if (mAnimBackward) {
        if (--mAnimFrame < -30) {
            mAnimFrame = -30;
            mAnimBackward = false;
        }
    } else if (++mAnimFrame > 30) {
        mAnimFrame = 30;
        mAnimBackward = true;
    }
}

void About::Form_Click()
{
    Timer1->stop();
    hide();
}

void About::mousePressEvent(QMouseEvent*)
{
    Form_Click();
}

bool About::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        Form_Click();
        // The press is used up here, so it does not travel on to the dialog and run Form_Click a
        // second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kbaddin
