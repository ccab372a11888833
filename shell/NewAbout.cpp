/*
 * Draws and runs a frameless round dialog that seems to be cut out of the main window's picture.
 * The constructor prepares the panel, the scaled animation sheet and the timer, then Form_Load()
 * places the children and starts the timer. The first tick plays Fade(), which waits in nested
 * event loops, so clicks, paints and further ticks arrive while it is still running. A click only
 * hides the dialog.
 */
#include "shell/NewAbout.h"

#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "shell/Artwork.h"
#include "shell/KV_Main.h"
#include "shell/Mainsub.h"

#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

namespace kb {

namespace {

constexpr int side = 330;
constexpr int frame = 106;

// The panel: a rounded plate with a porthole for the animation; the
// corners are transparent, so the main window's picture shows there.
QPixmap aboutPanel()
{
    QPixmap panel(side, side);
    panel.fill(Qt::transparent);
    QPainter p(&panel);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient plate(side / 2.0, side / 2.0, side / 2.0);
    plate.setColorAt(0, QColor(236, 230, 210));
    plate.setColorAt(1, QColor(150, 130, 90));
    p.setBrush(plate);
    p.setPen(QPen(QColor(90, 70, 40), 4));
    p.drawEllipse(QRectF(4, 4, side - 8, side - 8));
    p.setBrush(QColor(20, 40, 80));
    p.setPen(QPen(QColor(190, 160, 60), 6));
    // The ring leaves 8 pixels round the animation: 105 + 8 = 113 is where PicAnimView starts, and
    // 122 - 16 = 106 is its side.
    p.drawEllipse(QRectF(105, 105, 122, 122));
    return panel;
}

} // namespace

NewAbout::NewAbout(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Keelbook"));
    setWindowFlag(Qt::FramelessWindowHint);
    Image1 = aboutPanel();
    PicAnimView = new PictureBox(this);
    // PictureBox handles the mouse press itself, so a click on the animation reaches the dialog
    // through this callback. The labels let theirs pass up to mousePressEvent().
    PicAnimView->onMouseDown = [this](int, int, int) { Form_Click(); };
    // Scaled to 4 columns by 5 rows of whole frames, 424 x 530, so that showFrame() can step by
    // exactly 106.
    PicAnimSheet
        = AnimationSheet().scaled(4 * frame, 5 * frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Label1 = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("click to close"), this);
    for (QLabel* label : {Label1, Label2})
        label->setAlignment(Qt::AlignCenter);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Form_Load();
}

void NewAbout::Form_Load()
{
    setFixedSize(side, side);
    PicAnimView->setGeometry(113, 113, frame, frame);
    showFrame(0, 0);
    Label1->setText(QStringLiteral("Keelbook Revision %1.%2.%3\n")
                        .arg(VersionMajor())
                        .arg(VersionMinor())
                        .arg(VersionRevision())
        + (gMQReady ? QStringLiteral("MQ Series Client is ready for use.")
                    : QStringLiteral("MQ Series Client is not installed.")));
    // The sizes must be settled before the moves, which centre on x = 165 by half the width: a
    // label 200 wide starts at 65.
    for (QLabel* label : {Label1, Label2})
        label->adjustSize();
    Label1->move(165 - Label1->width() / 2, 220);
    Label2->move(165 - Label2->width() / 2, 290);
    Timer1->start();
}

void NewAbout::Timer1_Timer()
{
    if (Ticks > 0)
        return;
    // Raised before Fade(), not after: the timer keeps firing inside Fade()'s waits, and those
    // ticks must return above instead of starting a second run.
    Ticks = 1;
    Fade();
}

void NewAbout::showFrame(int x, int y)
{
    QPixmap view(frame, frame);
    view.fill(Qt::black);
    QPainter p(&view);
    p.drawPixmap(0, 0, PicAnimSheet, x, y, frame, frame);
    p.end();
    PicAnimView->setPicture(view);
    PicAnimView->update();
}

void NewAbout::Fade()
{
    // Twenty frames, row by row: y goes 0 to 424 and x 0 to 318. At 50 ms each, one direction
    // takes about a second.
    for (int y = 0; y <= 4 * frame; y += frame) {
        for (int x = 0; x <= 3 * frame; x += frame) {
            showFrame(x, y);
            Waitabit(50);
        }
    }
    Waitabit(2000);
    for (int y = 4 * frame; y >= 0; y -= frame) {
        for (int x = 3 * frame; x >= 0; x -= frame) {
            showFrame(x, y);
            Waitabit(50);
        }
    }
}

void NewAbout::Waitabit(double Milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(Milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

QPixmap NewAbout::surface() const
{
    QPixmap own(side, side);
    own.fill(Qt::black);
    QPainter p(&own);
    // Without a main window the black fill stays behind the panel's transparent corners.
    if (KV_Main* main = KV_Main::instance()) {
        const QPixmap& back = main->PicView->surface();
        const int x0 = (main->PicView->width() - side) / 2;
        const int y0 = (main->PicView->height() - side) / 2;
        p.drawPixmap(0, 0, back, x0, y0, side, side);
    }
    p.drawPixmap(0, 0, Image1);
    return own;
}

void NewAbout::placeOverMainWindow()
{
    KV_Main* main = KV_Main::instance();
    if (!main)
        return;
    // The same offsets as in surface(), so that the piece of picture painted there lies over its
    // own place in the main window; change both together.
    const int x0 = (main->PicView->width() - side) / 2;
    const int y0 = (main->PicView->height() - side) / 2;
    move(main->x() + x0 + 8, main->y() + y0 + 8 + gTitleHeight);
}

void NewAbout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, surface());
}

void NewAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeOverMainWindow();
}

void NewAbout::mousePressEvent(QMouseEvent*)
{
    Form_Click();
}

void NewAbout::Form_Click()
{
    hide();
}

} // namespace kb
