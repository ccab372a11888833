#pragma once

// The border fill of the old drawing interface, which Qt lacks: from a seed
// dot, every dot reached through its four neighbours that is not of the
// border colour takes the fill colour.

#include <QColor>
#include <QPoint>

class QImage;

namespace kb {

// False, and nothing changed, when the seed lies outside the image or on the
// border colour.
bool borderFill(QImage& image, QPoint seed, QColor border, QColor fill);

} // namespace kb
