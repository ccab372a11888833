// The labels' POSTNET bar code (BarCode.h).
#include "tabulo/labels/BarCode.h"

#include "platform/print/DeviceContext.h"

#include <array>

namespace tabulo {

namespace {

// The published POSTNET code: five bars per digit, 1 full and 0 half.
constexpr std::array<const char*, 10> Postnet
    = {"11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100"};

} // namespace

// The test admits ASCII 0 to 9 and no other Unicode digits, so the result suits PostnetBars, which
// indexes its table by digit value.
QString BarCodeDigits(const QString& value)
{
    QString digits;
    for (QChar c : value)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QString WithCheckDigit(const QString& digits)
{
    if (digits.isEmpty())
        return digits;
    int sum = 0;
    for (QChar c : digits)
        sum += c.digitValue();
    // Digits 12345 sum to 15, so the check digit is 5; a sum of 20 would give 10, which the outer
    // remainder turns into 0.
    return digits + QString::number((10 - sum % 10) % 10);
}

// Takes decimal digits alone: digitValue() is -1 for other characters and would index outside the
// table.
std::vector<bool> PostnetBars(const QString& coded)
{
    std::vector<bool> bars {true};
    for (QChar c : coded)
        for (const char* bar = Postnet[size_t(c.digitValue())]; *bar; ++bar)
            bars.push_back(*bar == '1');
    bars.push_back(true);
    return bars;
}

int BarCodeOffset(int labelWidth, int codeWidth)
{
    // A label 2000 wide and a code 1326 wide give 337.
    return std::max(0, (labelWidth - codeWidth) / 2);
}

void DrawBarCode(kb::DeviceContext& dc, int left, int baseline, const QString& value, int pitch)
{
    const QString digits = BarCodeDigits(value);
    if (digits.isEmpty())
        return;
    kb::LogPen pen;
    pen.Width = BarPenWidth;
    pen.Cap = kb::LineCap::Square;
    const kb::LogPen old = dc.SelectPen(pen);
    int x = left;
    for (bool full : PostnetBars(WithCheckDigit(digits))) {
        dc.MoveTo(x, baseline);
        dc.LineTo(x, baseline + (full ? BarFullHeight : BarHalfHeight));
        x += pitch;
    }
    // Puts the caller's pen back, so later drawing keeps its own width and cap.
    dc.SelectPen(old);
}

} // namespace tabulo
