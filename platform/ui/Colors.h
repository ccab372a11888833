#pragma once

#include <QColor>

namespace kb {

// Colour numbers as the forms write them: 0x00BBGGRR for a plain colour
// (red in the low byte), or 0x800000nn for the desktop's system colour nn,
// which follows the application palette.

constexpr long vbScrollBars = 0x80000000;
constexpr long vbDesktop = 0x80000001;
constexpr long vbActiveTitleBar = 0x80000002;
constexpr long vbMenuBar = 0x80000004;
constexpr long vbWindowBackground = 0x80000005;
constexpr long vbWindowFrame = 0x80000006;
constexpr long vbMenuText = 0x80000007;
constexpr long vbWindowText = 0x80000008;
constexpr long vbTitleBarText = 0x80000009;
constexpr long vbApplicationWorkspace = 0x8000000C;
constexpr long vbHighlight = 0x8000000D;
constexpr long vbHighlightText = 0x8000000E;
constexpr long vbButtonFace = 0x8000000F;
constexpr long vbButtonShadow = 0x80000010;
constexpr long vbGrayText = 0x80000011;
constexpr long vbButtonText = 0x80000012;
constexpr long vb3DHighlight = 0x80000014;
constexpr long vb3DDKShadow = 0x80000015;
constexpr long vb3DLight = 0x80000016;
constexpr long vbInfoText = 0x80000017;
constexpr long vbInfoBackground = 0x80000018;

// The colour number of red, green and blue parts 0..255 (each taken
// modulo 256, as the forms' RGB function does).
long RGB(int red, int green, int blue);

// The colour a number stands for. Throws kb::Error 380 for a number that
// is neither a plain colour nor a known system colour.
QColor colorFromNumber(long number);

// The plain colour number (0x00BBGGRR) of a colour.
long numberFromColor(const QColor& color);

} // namespace kb
