#pragma once

// Colouring of the organization forms' controls from the colour table:
// the few ways their Paintcontrols procedures colour a control.

class QGroupBox;
class QWidget;

namespace kb {

class FlexGrid;

// The widget's background (a form, panel, frame, check or option box).
void PaintBackground(QWidget* widget, long color);

// A button's face.
void PaintButton(QWidget* button, long color);

// A frame's background and the colour of its caption.
void PaintFrame(QGroupBox* frame, long back, long caption);

// A grid's empty area and its fixed cells.
void PaintGrid(FlexGrid* grid, long background, long fixed);

} // namespace kb
