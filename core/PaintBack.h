#pragma once

// Painting a control in a colour of the program's colour table, as the
// grid windows do for their tool strips, frames and buttons.

class QWidget;

namespace kb {

// Gives a control the background (and button) colour of a colour number;
// a list or entry box also as the ground of its text.
void PaintBack(QWidget* widget, long color);

} // namespace kb
