#pragma once

// Painting a control in a colour of the program's colour table, as the
// grid windows do for their tool strips, frames and buttons.

class QWidget;

namespace kb {

// Gives a control the background (and button) colour of a colour number.
void PaintBack(QWidget* widget, long color);

} // namespace kb
