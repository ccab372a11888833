// The labels' POSTNET bar code: digits and check digit, its place on a label,
// and bars drawn on a page that read back as the digits they code.
#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "platform/print/PrintSurface.h"
#include "tabulo/labels/BarCode.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/BarReader.h"

#include <gtest/gtest.h>

using namespace tabulo;

namespace {

TEST(BarCode, DigitsCheckDigitAndBars)
{
    const struct {
        const char* value;
        const char* coded; // digits and check digit
    } cases[] = {
        {"12345-6789", "1234567895"},
        {"20817", "208172"},
        {"MD 21401", "214012"},
        {"00000", "000000"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithCheckDigit(BarCodeDigits(QString::fromLatin1(c.value))), QString::fromLatin1(c.coded)) << c.value;
    }
    const std::vector<bool> bars = PostnetBars(QStringLiteral("1234567895"));
    ASSERT_EQ(bars.size(), 52u);
    EXPECT_TRUE(bars.front() && bars.back());
    // 1 is 00011.
    EXPECT_EQ(std::vector<bool>(bars.begin() + 1, bars.begin() + 6), (std::vector<bool> {false, false, false, true, true}));
}

TEST(BarCode, CentredOnTheLabelUnlessTooWide)
{
    // A 2.625-inch label and nine digits: (2625 - 2166) / 2.
    EXPECT_EQ(BarCodeOffset(2625, BarCodeWidth(9)), 229);
    EXPECT_EQ(BarCodeOffset(1500, BarCodeWidth(9)), 0);
}

TEST(BarCode, DrawnBarsReadBackAsTheirDigits)
{
    const int dpi = 300;
    auto* image = new kb::PageImageTarget(QSize(3 * dpi, dpi), dpi, dpi, Qt::white);
    kb::PrintSurface surface {std::unique_ptr<kb::SurfaceTarget>(image)};
    kb::DeviceContext dc(surface);
    dc.SetMapMode(kb::MM_HIENGLISH);
    DrawBarCode(dc, 250, -500, QStringLiteral("12345-6789"), BarPitchPaper);
    DrawBarCode(dc, 250, -900, QString(), BarPitchPaper); // keeps its slot, draws nothing
    const QImage page = image->image();
    kbtest::keepShot(page, QStringLiteral("tabulo-barcode"));
    // Square caps reach half the pen beyond both ends of each bar.
    const kbtest::BarSizes sizes {0.042, 0.144, 0.066};
    EXPECT_EQ(kbtest::readBars(page, QRectF(0.1, 0.2, 2.8, 0.4), dpi, sizes), QStringLiteral("1234567895"));
    // 2.166 inches from the outer edge of the first bar to that of the last.
    int first = -1, last = -1;
    for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, int(0.45 * dpi))) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    EXPECT_NEAR((last - first + 1) / double(dpi), 2.166, 0.01);
    for (int y = int(0.55 * dpi); y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ASSERT_GT(qGray(page.pixel(x, y)), 128) << x << "," << y;
}

} // namespace
