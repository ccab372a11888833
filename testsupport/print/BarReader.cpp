// Reading POSTNET bar codes back from pictures (BarReader.h).
#include "testsupport/print/BarReader.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace kbtest {

QString readBars(const QImage& page, const QRectF& region, int dpi, const BarSizes& sizes)
{
    // A digit's pattern stands at its own index, 1 for a full bar and 0 for a half one: "00011" is
    // at index 1, so it reads as 1.
    static const QStringList postnet
        = {"11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100"};
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    const int left = std::max(0, int(region.left() * dpi));
    const int right = std::min(page.width(), int(region.right() * dpi));
    const int bottom = std::min(page.height() - 1, int(region.bottom() * dpi));
    // The baseline: the lowest row crossed by many bars.
    int base = -1;
    // Full and half bars share their foot, so going up from the bottom, the first row with more
    // than dpi / 3 dark pixels is the baseline: over 100 at 300 dpi.
    for (int y = bottom; y >= int(region.top() * dpi) && base < 0; --y) {
        int count = 0;
        for (int x = left; x < right; ++x)
            count += dark(x, y);
        if (count > dpi / 3)
            base = y;
    }
    if (base < 0)
        return QStringLiteral("no bars");
    std::vector<double> centres;
    std::vector<int> heights;
    for (int x = left; x < right;) {
        // Bars are parted two rows above the baseline, where half bars still stand but a ragged
        // lowest row does not matter.
        if (!dark(x, base - 2)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < right && dark(x, base - 2))
            ++x;
        const int mid = (start + x) / 2;
        int height = 0;
        while (base - height >= 0 && dark(mid, base - height))
            ++height;
        // x is already one past the bar, so columns 10 to 13 give a centre of 11.5.
        centres.push_back((start + x - 1) / 2.0);
        heights.push_back(height);
    }
    const int bars = int(centres.size());
    // Two frame bars and five per digit: one digit makes 7 bars, five make 27.
    if (bars < 7 || (bars - 2) % 5 != 0)
        return QStringLiteral("%1 bars").arg(bars);
    // The mean pitch over the whole code, which spreads the rounding to whole pixels over all
    // gaps.
    const double pitch = (centres.back() - centres.front()) / (bars - 1) / dpi;
    if (std::abs(pitch - sizes.Pitch) > 0.001)
        return QStringLiteral("pitch %1").arg(pitch);
    // At 300 dpi this is 4.5 pixels around 37.5 for a full bar and 15 for a half one; at 100 dpi
    // the floor of 2 pixels applies.
    const double tolerance = std::max(0.015 * dpi, 2.0);
    const auto full = [&](int height) { return std::abs(height - sizes.Full * dpi) < tolerance; };
    const auto half = [&](int height) { return std::abs(height - sizes.Half * dpi) < tolerance; };
    if (!full(heights.front()) || !full(heights.back()))
        return QStringLiteral("no frame bars");
    QString digits;
    for (int d = 0; d < (bars - 2) / 5; ++d) {
        QString pattern;
        // Bar 0 is the frame, so digit 0 takes bars 1 to 5 and digit 1 bars 6 to 10.
        for (int k = 1 + 5 * d; k <= 5 + 5 * d; ++k) {
            if (!full(heights[size_t(k)]) && !half(heights[size_t(k)]))
                return QStringLiteral("bar %1 is %2 high").arg(k).arg(heights[size_t(k)]);
            pattern += full(heights[size_t(k)]) ? QLatin1Char('1') : QLatin1Char('0');
        }
        const int digit = int(postnet.indexOf(pattern));
        if (digit < 0)
            return QStringLiteral("pattern ") + pattern;
        digits += QString::number(digit);
    }
    return digits;
}

} // namespace kbtest
