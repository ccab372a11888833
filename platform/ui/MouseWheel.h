#pragma once

class QWidget;

namespace kb {

class FlexGrid;

// The program's own wheel scrolling of the grid forms: while a form is
// hooked, each wheel turn over it calls the form's invokable
// MouseWheel(long rotation), which sets its "Grid"'s TopRow to
// ScrollGrid(rotation). One form is hooked at a time; nothing is hooked
// while the program's wheel setting (`wheelOn`) is off.

// Hooks the form (unhooking any other first).
void HookWheel(QWidget* form, bool wheelOn);

// Unhooks the form when it is the hooked one.
void UnhookWheel(QWidget* form, bool wheelOn);

// Whether the grid has rows out of view.
bool GridNeedsScroll(FlexGrid* grid);

// The hooked form's new top row: 3 rows down for a turn toward the user,
// 3 up for a turn away, within the data rows. 0 without a hooked grid.
long ScrollGrid(long rotation);

} // namespace kb
