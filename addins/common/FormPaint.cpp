// Placing and colouring the report windows' controls (see FormPaint.h).
#include "addins/common/FormPaint.h"

#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kbaddin {

// Left and width go through the horizontal twips conversion, top and height through the vertical
// one, each rounded on its own. The position counts from the parent's corner.
void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(kb::toPixelsX(left), kb::toPixelsY(top), kb::toPixelsX(width), kb::toPixelsY(height));
}

QLabel* TwipsLabel(QWidget* parent, const char* text, int left, int top, int width, int height)
{
    return Placed(new QLabel(QString::fromLatin1(text), parent), left, top, width, height);
}

QLineEdit* TwipsBox(QWidget* parent, int left, int top, int width, int height)
{
    return Placed(new QLineEdit(parent), left, top, width, height);
}

QPushButton* CheckButton(QWidget* parent, const char* tip, int left, int top)
{
    auto* button = Placed(new QPushButton(QStringLiteral("\u2713"), parent), left, top, 255, 255);
    button->setToolTip(QString::fromLatin1(tip));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a box could
    // then press this one.
    button->setAutoDefault(false);
    return button;
}

void FitCaption(QAbstractButton* button)
{
    QFont font = button->font();
    // pixelSize() is -1 for a font set in points, so such a font is left as it is. A 9-pixel font
    // becomes 11.
    if (font.pixelSize() > 0 && font.pixelSize() < kReadablePixels) {
        font.setPixelSize(kReadablePixels);
        button->setFont(font);
    }
    // Asked only after the font is set, so the hint already counts the larger letters.
    const int wanted = button->sizeHint().width();
    if (wanted > button->width())
        button->resize(wanted, button->height());
}

// Widgets take their background from different palette roles: plain windows and labels from
// Window, buttons from Button, text boxes from Base. Setting all three lets one call serve each
// kind.
void Back(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
    // Without this a label does not paint its own Window colour and the parent shows through.
    w->setAutoFillBackground(true);
}

void Fore(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

} // namespace kbaddin
