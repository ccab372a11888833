/*
 * Converts between twips and pixels, each axis by its own whole number of twips per pixel, which
 * is asked of the primary screen again at each call.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace kb {

namespace {

int twipsPerPixel(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi
        = screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
    if (dpi <= 0)
        return 15;
    // Kept at 1 or more, since the conversions divide by it; at 120 dpi it is 1440 / 120 = 12.
    return std::max(1, static_cast<int>(std::lround(TwipsPerInch / dpi)));
}

} // namespace

int TwipsPerPixelX()
{
    return twipsPerPixel(true);
}

int TwipsPerPixelY()
{
    return twipsPerPixel(false);
}

int toPixelsX(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixelX()));
}

int toPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixelY()));
}

int toTwipsX(int pixels)
{
    return pixels * TwipsPerPixelX();
}

int toTwipsY(int pixels)
{
    return pixels * TwipsPerPixelY();
}

} // namespace kb
