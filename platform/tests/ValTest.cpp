#include "platform/Val.h"
#include "testsupport/CommaLocale.h"

#include <QString>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(Val, ReadsTheLeadingNumberAsTheEngineDoes)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {"007", 7},
        {"12.500000", 12.5},
        {"  -3.25 dollars", -3.25},
        {"+5", 5},
        {"1 234", 1234},
        {"12,5", 12},
        {"1.2.3", 1.2},
        {".5", 0.5},
        {"12.", 12},
        {"1.5E3", 1500},
        {"2d2", 200},
        {"1e-2x", 0.01},
        {"12E", 12},
        {"12E-", 12},
        {"21st", 21},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"inf", 0},
        {"-infinity", 0},
        {"nan", 0},
        {"NaN", 0},
        {"0x1A", 0},
        {"1e999", HUGE_VAL},
        {"1e-999", 0},
        {"12345678901234567890", 12345678901234567890.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(kb::Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Under a comma-decimal locale the C library reads "12.500000" as 12; Val
// reads it as 12.5, as it does everywhere.
TEST(Val, IsTheSameUnderACommaDecimalLocale)
{
    kbtest::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale could be made here";
    ASSERT_EQ(std::strtod("12.500000", nullptr), 12.0);
    EXPECT_DOUBLE_EQ(kb::Val(QStringLiteral("12.500000")), 12.5);
    EXPECT_DOUBLE_EQ(kb::Val(QStringLiteral("12,5")), 12.0);
}
