#pragma once

// The key codes and shift states that the forms' KeyDown handlers test, and
// their conversion from Qt's keys and modifiers: one place for every form and
// control that hands a key to such a handler.

#include <Qt>

namespace kb {

constexpr int vbKeyF1 = 112;
constexpr int vbKeyPageUp = 33;
constexpr int vbKeyPageDown = 34;
constexpr int vbKeyEnd = 35;
constexpr int vbKeyHome = 36;
constexpr int vbKeyLeft = 37;
constexpr int vbKeyUp = 38;
constexpr int vbKeyRight = 39;
constexpr int vbKeyDown = 40;

// Shift state of the key and mouse events.
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// The shift state of Qt's modifiers (vbShiftMask, vbCtrlMask, vbAltMask).
int ShiftOf(Qt::KeyboardModifiers modifiers);

// The key code of a Qt key (F1 is 112, Enter 13, ...); 0 for a key that has
// none.
int KeyCodeOf(int key);

} // namespace kb
