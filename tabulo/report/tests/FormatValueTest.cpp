// Display texts of database values and digit grouping of number texts.
#include "tabulo/report/FormatValue.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Expected texts fix the rules by kind. An invalid QVariant and a null typed one both read as
// empty, and 1234.5 with 0 decimals gives 1234, since the tie goes to the even digit.
TEST(FormatVariant, EachKindOfValueGetsItsText)
{
    const struct {
        QVariant value;
        // Digits after the point for a floating value; -1 leaves the count open and gives six. The
        // rows for TRUE and Smith pass 2 to show that other kinds ignore it.
        int decimals;
        const char* text;
    } cases[] = {
        {QVariant(), -1, ""},
        {QVariant(QMetaType(QMetaType::Int)), -1, ""},
        {QVariant(42), -1, "42"},
        {QVariant(short(-5)), -1, "-5"},
        {QVariant(1234.5), -1, "1234.500000"},
        {QVariant(1234.5), 2, "1234.50"},
        {QVariant(1234.5), 0, "1234"},
        {QVariant(1.5), 3, "1.500"},
        {QVariant(1.5), 8, "1.50000000"},
        {QVariant(QDate(2012, 1, 31)), -1, "01/31/2012"},
        {QVariant(QDateTime(QDate(1987, 11, 5), QTime(13, 45))), -1, "11/05/1987"},
        {QVariant(QDate(987, 3, 4)), -1, "03/04/0987"},
        {QVariant(true), 2, "TRUE"},
        {QVariant(false), -1, "FALSE"},
        {QVariant::fromValue(uchar(10)), -1, "0x0A"},
        {QVariant(QStringLiteral("Smith")), 2, "Smith"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tabulo::FormatVariant(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.value.toString().toStdString() << " / " << c.decimals;
}

TEST(FormatNumberString, GroupsDigitsAndPlacesThePoint)
{
    const struct {
        const char* in;
        // Number of final digits that become decimals when the text has no point: 12345 with 2
        // reads 123.45, and an empty text with 2 is filled out to 0.00.
        int implied;
        bool dollar;
        const char* out;
    } cases[] = {
        {"1234567", 0, false, "1,234,567"},
        {"0012345.60", 0, false, "12,345.60"},
        {"12345", 2, false, "123.45"},
        {".5", 0, false, "0.5"},
        {"", 2, false, "0.00"},
        {"1234.56", 0, true, "$1,234.56"},
        {"999", 0, false, "999"},
        {"1000", 0, false, "1,000"},
        {"100000", 2, false, "1,000.00"},
        {"  0.25", 0, false, "0.25"},
        // The sign stands apart from the groups.
        {"-123.50", 0, false, "-123.50"},
        {"-123456", 0, false, "-123,456"},
        {"-1234.5", 0, true, "-$1,234.5"},
        {"-.5", 0, false, "-0.5"},
    };
    for (const auto& c : cases) {
        // FormatNumberString rewrites its argument in place, so each row works on a copy of its
        // own.
        QString text = QString::fromLatin1(c.in);
        tabulo::FormatNumberString(text, c.implied, c.dollar);
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
}

} // namespace
