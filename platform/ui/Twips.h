#pragma once

namespace kb {

// Twips: the unit of form and control geometry, 1440 to the inch. At the
// usual 96 dots per inch one pixel is 15 twips. The conversions use the
// primary screen's logical resolution, so positions computed in twips land
// on whole pixels the same way on every form.

constexpr int TwipsPerInch = 1440;

int TwipsPerPixelX();
int TwipsPerPixelY();

int toPixelsX(double twips);
int toPixelsY(double twips);
int toTwipsX(int pixels);
int toTwipsY(int pixels);

} // namespace kb
