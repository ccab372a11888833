#pragma once

// Placing and colouring the report windows' controls: positions and sizes
// in twips as the forms are designed, and the colour scheme's backgrounds
// and text colours.

#include <QColor>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kbaddin {

inline const QColor kTeal(133, 213, 222);
inline const QColor kDarkGreen(0, 64, 0);
inline const QColor kLightCyan(192, 255, 255);
inline const QColor kLightRed(255, 128, 128);
inline const QColor kLightGreen(192, 255, 192);
inline const QColor kPink(255, 192, 192);

// Places a control at left, top, width, height in twips.
void Place(QWidget* widget, int left, int top, int width, int height);
template<class W> W* Placed(W* widget, int left, int top, int width, int height)
{
    Place(widget, left, top, width, height);
    return widget;
}
QLabel* TwipsLabel(QWidget* parent, const char* text, int left, int top, int width, int height = 210);
QLineEdit* TwipsBox(QWidget* parent, int left, int top, int width, int height = 285);
// The small check-mark buttons beside a value.
QPushButton* CheckButton(QWidget* parent, const char* tip, int left, int top);

// The smallest text the windows show: 8 points at 96 dots per inch.
constexpr int kReadablePixels = 11;

// Makes a button's caption readable whole: its font is never below
// kReadablePixels, and a button narrower than its caption is widened to it
// (the caller leaves room beside it).
void FitCaption(QAbstractButton* button);

// A control's background, and its text colour.
void Back(QWidget* widget, const QColor& color);
void Fore(QWidget* widget, const QColor& color);

} // namespace kbaddin
