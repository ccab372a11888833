#pragma once

// The POSTNET bar code of a label: the ZIP code's digits with their check
// digit, coded as a full frame bar, five full or half bars per digit and a
// closing frame bar, drawn in thousandths of an inch with y upward.

#include <QString>
#include <vector>

namespace kb {
class DeviceContext;
}

namespace tabulo {

// The face name that marks the field a label codes as bar code: a mark,
// never a font to draw with.
inline const QString BarCodeFontName = QStringLiteral("BAR_CODE_FONT_NAME");

// Bar measures, thousandths of an inch.
constexpr int BarFullHeight = 120;
constexpr int BarHalfHeight = 42;
constexpr int BarPenWidth = 24;
constexpr int BarPitchPaper = 42;
constexpr int BarPitchScreen = 46;

// The digits of a value once "-" is removed (other characters skipped).
QString BarCodeDigits(const QString& value);
// Those digits with the check digit appended: (10 - sum mod 10) mod 10.
QString WithCheckDigit(const QString& digits);
// The bars of coded digits, true for a full bar.
std::vector<bool> PostnetBars(const QString& coded);
// How far in from a label's left edge the code is centred: (label width -
// (276 + 210 x digits)) / 2, 0 when negative; `codeWidth` the 276 + 210 x
// digits as the caller measures it (rounded to pixels on the screen).
int BarCodeOffset(int labelWidth, int codeWidth);
inline int BarCodeWidth(int digits)
{
    return 276 + 210 * digits;
}

// Draws the bar code of `value` with its baseline at `baseline` from `left`
// (logical units of a thousandth of an inch, y upward) at `pitch`. An empty
// value draws nothing.
void DrawBarCode(kb::DeviceContext& dc, int left, int baseline, const QString& value, int pitch);

} // namespace tabulo
