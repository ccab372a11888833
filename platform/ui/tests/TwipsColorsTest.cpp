#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(Twips, FifteenToThePixelAtTheUsualResolution)
{
    ASSERT_EQ(kb::TwipsPerPixelX(), 15) << "the offscreen screen has 96 dots per inch";
    EXPECT_EQ(kb::TwipsPerPixelY(), 15);
    EXPECT_EQ(kb::toPixelsX(kb::TwipsPerInch), 96);
    EXPECT_EQ(kb::toPixelsY(1000), 67) << "rounded to the nearest pixel";
    EXPECT_EQ(kb::toPixelsX(7), 0);
    EXPECT_EQ(kb::toPixelsX(8), 1);
    EXPECT_EQ(kb::toTwipsY(40), 600);
    EXPECT_EQ(kb::toPixelsX(kb::toTwipsX(123)), 123);
}

TEST(Colors, NumbersHoldRedInTheLowByte)
{
    EXPECT_EQ(kb::RGB(255, 192, 192), 0xC0C0FF);
    EXPECT_EQ(kb::RGB(256 + 1, -1, 0), 0x00FF01) << "each part is taken modulo 256";
    EXPECT_EQ(kb::colorFromNumber(0xF9AF56), QColor(0x56, 0xAF, 0xF9));
    EXPECT_EQ(kb::colorFromNumber(0xC00000), QColor(0, 0, 0xC0));
    EXPECT_EQ(kb::numberFromColor(QColor(0x56, 0xAF, 0xF9)), 0xF9AF56);
}

TEST(Colors, SystemColoursFollowThePalette)
{
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(kb::colorFromNumber(kb::vbButtonFace), palette.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(kb::colorFromNumber(kb::vbWindowBackground), palette.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(kb::colorFromNumber(kb::vbHighlight), palette.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(
        kb::colorFromNumber(kb::vbInfoBackground), palette.color(QPalette::Active, QPalette::ToolTipBase));
}

TEST(Colors, NumbersThatNameNoColourAreRefused)
{
    for (long bad : {0x1000000L, 0x80000019L, 0x7FFFFFFFL, -1L}) {
        try {
            kb::colorFromNumber(bad);
            ADD_FAILURE() << std::hex << bad << " was taken";
        } catch (const kb::Error& e) {
            EXPECT_EQ(e.Number(), 380);
        }
    }
}
