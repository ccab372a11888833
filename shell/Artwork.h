#pragma once

#include <QPixmap>
#include <QString>

namespace kb {

// The main window's pictures, drawn in code.

// The finished start-up picture, 1008 x 714 pixels.
QPixmap StartupPicture();

// The animation sheet: 20 frames of 220 x 220 pixels in 4 columns and 5
// rows (880 x 1100). The animation plays from the bottom-right frame to the
// top-left one, which is the finished emblem.
QPixmap AnimationSheet();

// The icon of grid button `index` (0..9), 55 x 36 pixels.
QPixmap GridButtonIcon(int index);

// The small picture of the grid forms' back-to-main button.
QPixmap SplashPicture();

} // namespace kb
