/*
 * Checks the key filters, which take a character code by reference: a code left as it is passes, a
 * changed one replaces what was typed, and 0 swallows it. The decimal and certificate filters also
 * get the text already in the box, since that decides what may follow.
 */
#include "core/KeyFilters.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

template<typename Filter> int run(Filter filter, int key)
{
    filter(key);
    return key;
}

} // namespace

TEST(KeyFilters, UpperAndDigitFilters)
{
    struct Case {
        int key, upperAlnum, upper, digits, digitsMinus;
    };
    const Case cases[] = {
        {'a', 'A', 'A', 0, 0},
        {'Z', 'Z', 'Z', 0, 0},
        {'5', '5', 0, '5', '5'},
        {8, 8, 8, 8, 8},
        {'-', 0, 0, 0, '-'},
        {13, 0, 0, 0, 0},
        {' ', 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(KeyUpperAlnum, c.key), c.upperAlnum) << c.key;
        EXPECT_EQ(run(KeyUpper, c.key), c.upper) << c.key;
        // KeyDigits takes a flag besides the key, so a lambda gives it the one-argument form run()
        // needs; true also lets the minus through.
        EXPECT_EQ(run([](int& k) { KeyDigits(k, false); }, c.key), c.digits) << c.key;
        EXPECT_EQ(run([](int& k) { KeyDigits(k, true); }, c.key), c.digitsMinus) << c.key;
    }
}

TEST(KeyFilters, DecimalAllowsOnePoint)
{
    auto decimal = [](const char* box, int key) {
        KeyDecimal(QString::fromLatin1(box), key);
        return key;
    };
    EXPECT_EQ(decimal("1.5", '.'), 0);
    EXPECT_EQ(decimal("15", '.'), '.');
    EXPECT_EQ(decimal("15", '-'), '-');
    EXPECT_EQ(decimal("1", 'x'), 0);
}

// What is accepted depends on the place: '1' is refused in an empty box but '4' passes after "A",
// and after "AP" a 7 passes while Q gives 0.
TEST(KeyFilters, CertificateShape)
{
    auto cert = [](const char* box, int key) {
        KeyCertChar(key, QString::fromLatin1(box));
        return key;
    };
    EXPECT_EQ(cert("", '1'), 0);
    EXPECT_EQ(cert("", 'w'), 'W');
    EXPECT_EQ(cert("", 'c'), 'C');
    EXPECT_EQ(cert("", 'G'), 0);
    EXPECT_EQ(cert("A", 'p'), 'P');
    EXPECT_EQ(cert("A", '4'), '4');
    EXPECT_EQ(cert("A", 'x'), 0);
    EXPECT_EQ(cert("AP", 'Q'), 0);
    EXPECT_EQ(cert("AP", '7'), '7');
    EXPECT_EQ(cert("B1", 8), 8);
}

TEST(KeyFilters, PunctuationAndQuotes)
{
    for (int key : {int('!'), int('/'), int(':'), int('?'), int('['), int(']'), int('{'), int('}'), 13})
        EXPECT_EQ(run(KeyNoPunct, key), 0) << key;
    for (int key : {' ', 'a', '7', '@', '^', '_', '`', '~'})
        EXPECT_EQ(run(KeyNoPunct, key), key) << key;
    EXPECT_EQ(run(KeyNoDoubleQuote, '"'), '\'');
    EXPECT_EQ(run(KeyNoDoubleQuote, 'x'), 'x');
}
