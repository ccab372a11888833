/*
 * Checks the functions that turn stored member values into grid text, and typed text into stored
 * values. Most tests run a table of stored and shown pairs, streaming the input so that a failure
 * names its pair. Storage keeps full forms with placeholder zeros, and display takes those out
 * again.
 */
#include "members/GridDisplay.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

struct Case {
    const char* stored;
    const char* shown;
};

TEST(GridDisplay, PhonesShowTheirLocalPartWithoutAnAreaCode)
{
    // The area code 000 is left out, and a number of zeros shows nothing. The text 1e-999 is too
    // small for a double and reads as zero there; it shows nothing either.
    const Case cases[] = {
        {"212 555-1234", "212 555-1234"},
        {"000 555-1234", "555-1234"},
        {"000 000-0000", ""},
        {"5551234", "5551234"},
        {"1e-999", ""},
        {"0", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhoneDisplay(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}

TEST(GridDisplay, ZipsDropPlaceholdersAndAnEmptyExtension)
{
    // Separators are ignored and at most nine digits count, so 12 34-56 78 9012 gives 12345-6789.
    // An extension that is incomplete or all zeros is dropped, as are the placeholders 00000 and
    // 99999.
    const Case cases[] = {
        {"12345-6789", "12345-6789"},
        {"12345-0000", "12345"},
        {"123450000", "12345"},
        {"1234567", "12345"},
        {"12 34-56 78 9012", "12345-6789"},
        {"12345", "12345"},
        {"00000-1234", ""},
        {"99999", ""},
        {"1234", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipDisplay(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}

TEST(GridDisplay, DatesFlagsAndStatusCodes)
{
    EXPECT_EQ(DateDisplay(QStringLiteral("19650412")), QStringLiteral("04/12/1965"));
    EXPECT_EQ(DateDisplay(QStringLiteral("  ")), QString());
    // The parts are cut by position, so a date without a day keeps its month and year around an
    // empty middle.
    EXPECT_EQ(DateDisplay(QStringLiteral("196504")), QStringLiteral("04//1965"));
    EXPECT_EQ(DateDisplay(QStringLiteral("19650412 ")), QStringLiteral("04/12/1965"));
    for (const char* set : {"true", "TRUE", "-1", "Yes"})
        EXPECT_EQ(FlagDisplay(QString::fromLatin1(set)), QStringLiteral("Y")) << set;
    for (const char* unset : {"false", "False", ""})
        EXPECT_EQ(FlagDisplay(QString::fromLatin1(unset)), QString()) << unset;

    const QString address = QStringLiteral("a@b.org");
    // Code 10 is hidden like the low codes although 12 is shown, so the rule is not a simple lower
    // limit.
    const Case codes[]
        = {{"0", ""}, {"1", ""}, {"3", ""}, {"10", ""}, {"", ""}, {"4", "4"}, {"7", "7"}, {"12", "12"}};
    for (const Case& c : codes)
        EXPECT_EQ(EmailStatusDisplay(QString::fromLatin1(c.stored), address), QString::fromLatin1(c.shown))
            << c.stored;
    EXPECT_EQ(EmailStatusDisplay(QStringLiteral("7"), QString()), QString()) << "no address, no status";
}

TEST(GridDisplay, TypedPhonesAndZipsAreStoredInFullAndShownShort)
{
    // Seven digits are filled up with the area code 000, while six are too few and store nothing.
    EXPECT_EQ(StoredPhone(QStringLiteral("5551234")), QStringLiteral("000 555-1234"));
    EXPECT_EQ(PhoneCell(QStringLiteral("000 555-1234")), QStringLiteral("555-1234"));
    EXPECT_EQ(StoredPhone(QStringLiteral("123456")), QString());
    EXPECT_EQ(StoredZip(QStringLiteral("12345")), QStringLiteral("12345-0000"));
    EXPECT_EQ(ZipCell(QStringLiteral("12345-0000")), QStringLiteral("12345"));
    EXPECT_EQ(StoredZip(QStringLiteral("123456789")), QStringLiteral("12345-6789"));
    EXPECT_EQ(StoredZip(QStringLiteral("00000")), QString());
    // The placeholder 99999 makes the whole zip empty, even with a real extension behind it.
    EXPECT_EQ(StoredZip(QStringLiteral("999991234")), QString());
}

} // namespace
