// The picture box to draw on: its kept image, repaint and mouse events.
#include "platform/print/DrawingBox.h"

#include "platform/print/PageImageTarget.h"
#include "platform/ui/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace kb {

namespace {

// Shows a kept picture in a widget and passes mouse events on to handlers. Drawing goes through
// surface_ into image_, whose hooks ask the widget to repaint, and paintEvent copies the picture
// to the screen. The picture takes its size from the widget through followSize. painting_ holds
// the repaint hooks off while onPaint draws, and pressed_ links a press to the release that makes
// a click.
int screenDpiX()
{
    return TwipsPerInch / TwipsPerPixelX();
}

int screenDpiY()
{
    return TwipsPerInch / TwipsPerPixelY();
}

int buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
        | (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

// image_ is declared before surface_, so it is already set when surface_ takes ownership of it;
// the two members must keep that order.
DrawingBox::DrawingBox(QWidget* parent)
    : QWidget(parent)
    , image_(new PageImageTarget(QSize(1, 1), screenDpiX(), screenDpiY()))
    , surface_(std::unique_ptr<SurfaceTarget>(image_))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    image_->followSize = [this] { return size(); };
    // A page drawn from a handler shows once the handler returns, without
    // each window having to ask for it.
    image_->onChange = [this] {
        // Drawing inside onPaint must not ask for another paint, or each paint would queue the
        // next without end.
        if (!painting_)
            update();
    };
    image_->onRefresh = [this] {
        if (!painting_)
            repaint();
    };
}

DrawingBox::~DrawingBox() = default;

const QImage& DrawingBox::image() const
{
    return image_->image();
}

void DrawingBox::setBackColor(long color)
{
    surface_.BackColor = color;
    surface_.Cls();
    update();
}

void DrawingBox::setPicture(const QImage& picture)
{
    surface_.Cls();
    surface_.PaintPicture(picture, surface_.ScaleLeft(), surface_.ScaleTop());
    update();
}

void DrawingBox::paintEvent(QPaintEvent*)
{
    if (onPaint && !painting_) {
        painting_ = true;
        onPaint();
        painting_ = false;
    }
    QPainter p(this);
    p.drawImage(0, 0, image_->image());
}

void DrawingBox::mouse(const std::function<void(int, int, double, double)>& handler, QMouseEvent* event, bool held)
{
    if (!handler)
        return;
    const QPointF at = surface_.fromDevice(event->position());
    // A move has no button of its own, so it reports all that are held: left and right give 1 | 2
    // = 3. A press or release reports the one that changed.
    const int buttons = held ? buttonsOf(event->buttons()) : buttonsOf(event->button());
    handler(buttons, shiftOf(event->modifiers()), at.x(), at.y());
}

void DrawingBox::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    mouse(onMouseDown, event, false);
}

void DrawingBox::mouseMoveEvent(QMouseEvent* event)
{
    mouse(onMouseMove, event, true);
}

void DrawingBox::mouseReleaseEvent(QMouseEvent* event)
{
    mouse(onMouseUp, event, false);
    if (pressed_ && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    pressed_ = false;
}

void DrawingBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends press, release, double-click, release; clearing pressed_ keeps the last release
    // from making a second onClick.
    pressed_ = false;
    if (onDblClick)
        onDblClick();
    else
        mousePressEvent(event);
}

} // namespace kb
