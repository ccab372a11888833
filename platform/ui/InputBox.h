#pragma once

#include <QString>

namespace kb {

// Asks for one line of text. Returns the text typed, or "" on Cancel. An
// empty title shows the program's title. `left` and `top` (twips, screen)
// place the box when both are 0 or more.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
    int left = -1, int top = -1);

} // namespace kb
