/*
 * Draws the dedication picture in code and shows it in a fixed-size dialog with two blocks of text
 * below it. The constructor creates the labels and sets their font, then Form_Load() fills, sizes,
 * places and colours them. A mouse press hides the dialog.
 */
#include "shell/Sailorman.h"

#include "core/ColorTable.h"
#include "platform/ui/Colors.h"
#include "platform/ui/PictureShapes.h"

#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kb {

namespace {

const char* const upperText = "\n"
                              "    To the volunteers who keep the books,\n"
                              "    count the members, post the rosters\n"
                              "    and answer the mail long after\n"
                              "    the boats are back in their slips.";
const char* const lowerText = "   Fair winds and following seas\n"
                              "    to every member who ever stood\n"
                              "    a watch at the keyboard so that\n"
                              "    others could stand one on deck.\n"
                              "    Your work is in every page.\n"
                              "\n"
                              "    From the Keelbook developers";

} // namespace

QPixmap DedicationPicture()
{
    QPixmap picture(450, 174);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(120, 170, 220));
    sky.setColorAt(1, QColor(230, 220, 190));
    // Sky and water together cover all 174 rows (120 + 54). A new pixmap starts with undefined
    // content, so a gap between them would show garbage.
    p.fillRect(0, 0, 450, 120, sky);
    p.fillRect(0, 120, 450, 54, QColor(30, 70, 120));
    QPainterPath hull;
    hull.moveTo(150, 120);
    hull.lineTo(300, 120);
    hull.lineTo(280, 138);
    hull.lineTo(170, 138);
    hull.closeSubpath();
    p.fillPath(hull, QColor(60, 40, 30));
    p.setPen(QPen(QColor(60, 40, 30), 3));
    p.drawLine(225, 120, 225, 30);
    fillTriangle(p, {228, 34}, {228, 116}, {290, 116}, QColor(250, 248, 240));
    return picture;
}

Sailorman::Sailorman(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Keelbook"));
    Picture1 = new QLabel(this);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(DedicationPicture());
    // Children of Picture1, so their positions count from its corner and its background shows
    // behind them.
    Label1 = new QLabel(Picture1);
    Label2 = new QLabel(Picture1);
    for (QLabel* label : {Label1, Label2}) {
        QFont font = label->font();
        font.setPointSize(7);
        label->setFont(font);
    }
    // Comes after the fonts are set, because adjustSize() measures the text in the font of that
    // moment.
    Form_Load();
}

void Sailorman::Form_Load()
{
    setFixedSize(456, 280);
    Picture1->setGeometry(0, 0, width(), height());
    Label1->setText(QString::fromLatin1(upperText));
    Label2->setText(QString::fromLatin1(lowerText));
    Label1->adjustSize();
    Label2->adjustSize();
    // The texts start at y = 174, right below the picture's last row, the second one in the right
    // half.
    Label1->move(4, 174);
    Label2->move(228, 174);
    setAutoFillBackground(true);
    Picture1->setAutoFillBackground(true);
    // Both widgets fill their own background, so both palettes need the dialog colour; otherwise
    // Picture1, which covers the whole dialog, could hide it with another.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Picture1)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, colorFromNumber(gColorDialogBack));
        w->setPalette(pal);
    }
}

void Sailorman::Picture1_Click()
{
    hide();
}

// Presses on the labels arrive here too, since a QLabel with plain text or a pixmap passes them to
// its parent.
void Sailorman::mousePressEvent(QMouseEvent*)
{
    Picture1_Click();
}

} // namespace kb
