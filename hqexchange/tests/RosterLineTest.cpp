// The download lines' rules on their own: splitting, dates, numbers and
// where a download ends.
#include "hqexchange/RosterLine.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace kb;

// Checks the functions that turn downloaded bytes into lines and lines into values, mostly through
// tables of inputs with their expected results. DownloadLines cuts the bytes into lines that keep
// their CR, and SplitLine and ParseJobCodeLine take lines of that form. FormatDate, RLZ,
// PhoneLayout and RoundedValue work on single values. The tests need no database and share no
// state, so each can run alone.
TEST(RosterLine, ValuesSplitAtCommasAndQuotes)
{
    // Each line is asked for four values, and those it lacks come back as empty strings: "a,b"
    // gives a, b and two empty ones. A comma inside quotes does not split.
    struct Case {
        const char* line;
        QStringList values;
    } cases[] = {
        {"\"B123456\",Smith,Ann\r", {"B123456", "Smith", "Ann", ""}},
        {"\"B1\",\"Smith, Jr\",Ann\r", {"B1", "Smith, Jr", "Ann", ""}},
        // A quoted last value, one character or more, without its quotes.
        {"\"B1\",x,\"Y\"\r", {"B1", "x", "Y", ""}},
        {"\"B1\",\"AP-104\",\"20240101\"\r", {"B1", "AP-104", "20240101", ""}},
        {"a,,b\r", {"a", "", "b", ""}},
        {"\r", {"", "", "", ""}},
        {"a,\"b,c\",d\r", {"a", "b,c", "d", ""}},
        // Without its CR, or without the closing quote of its last value.
        {"a,b", {"a", "b", "", ""}},
        {"a,\"b\r", {"a", "b", "", ""}},
        {"a,\"b", {"a", "b", "", ""}},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(SplitLine(line, 4), c.values) << c.line;
        // A roster line's values get the same, the missing ones emptied.
        RosterValues v;
        // The array is filled with old text first, to show that SplitLine clears what a shorter
        // line does not reach.
        v.fill(QStringLiteral("stale"));
        SplitLine(line, v);
        // The values start at index 1, so the four expected ones lie at 1 to 4 and everything from
        // 5 on must be empty.
        EXPECT_EQ(QStringList(v.begin() + 1, v.begin() + 5), c.values) << c.line;
        EXPECT_TRUE(std::all_of(v.begin() + 5, v.end(), [](const QString& value) { return value.isEmpty(); }))
            << c.line;
    }
}

TEST(RosterLine, DatesGetTheirCentury)
{
    // Dates come as month, day and two-digit year. With 26 passed as the year, 25 becomes 2025 and
    // 95 becomes 1995. A birthday is measured against the certificate year instead: with 15, year
    // 10 becomes 2010 but 20 becomes 1920. What is no date gives an empty string.
    struct Case {
        const char* date;
        bool birthday;
        int certYear;
        const char* stored;
    } cases[] = {
        {"070425", false, 0, "20250704"},
        {"070495", false, 0, "19950704"},
        {"70495", false, 0, "19950704"}, // lost its leading zero
        {"999999", false, 0, ""},
        {"", false, 0, ""},
        {"1234567", false, 0, ""},
        {"010110", true, 15, "20100101"},
        {"010120", true, 15, "19200101"}, // later than the certificate
        {"010110", true, 0, "19100101"}, // no certificate date
        {"999999", true, 15, ""},
    };
    for (const Case& c : cases) {
        QString date = QString::fromLatin1(c.date);
        EXPECT_EQ(FormatDate(date, 26, c.birthday, c.certYear), QLatin1String(c.stored)) << c.date;
    }
}

TEST(RosterLine, NumbersZerosAndPhones)
{
    QString text = QStringLiteral("0005");
    // RLZ both returns the result and changes its argument, so the two are checked apart.
    EXPECT_EQ(RLZ(text, 2), QStringLiteral("05"));
    EXPECT_EQ(text, QStringLiteral("05"));
    EXPECT_EQ(PhoneLayout(QStringLiteral("5551234567")), QStringLiteral("555 123-4567"));
    EXPECT_EQ(PhoneLayout(QString()), QString());
    // The separators stay in place when digits are missing, so a short number ends in a bare
    // hyphen.
    EXPECT_EQ(PhoneLayout(QStringLiteral("55512")), QStringLiteral("555 12-"));
    qint64 value = -1;
    EXPECT_TRUE(RoundedValue(QStringLiteral("12.5"), 0, 100, value));
    EXPECT_EQ(value, 12); // halves to even
    // Text after a leading number is ignored.
    EXPECT_TRUE(RoundedValue(QStringLiteral("13.5 years"), 0, 100, value));
    EXPECT_EQ(value, 14);
    // Text without a number counts as zero and succeeds, as zero lies within the limits.
    EXPECT_TRUE(RoundedValue(QStringLiteral("none"), 0, 100, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(RoundedValue(QStringLiteral("40000"), -32768, 32767, value));
}

TEST(RosterLine, WholeNumbersReadAsTheirDoubles)
{
    // Plain digits take a shorter way than other numbers; each value must
    // come out as its conversion to a double gives it.
    const auto throughDouble = [](const QString& text, qint64 min, qint64 max, qint64& value) {
        bool ok = false;
        const double rounded = std::nearbyint(text.trimmed().toDouble(&ok));
        if (!ok) {
            value = 0;
            return min <= 0 && max >= 0;
        }
        // The limits are compared as doubles before the cast, because converting a double that
        // does not fit into an integer is undefined in C++.
        if (rounded < double(min) || rounded > double(max))
            return false;
        value = qint64(rounded);
        return true;
    };
    const char16_t* const texts[] = {u"42", u" 42 ", u"-7", u"+7", u"007", u"-0", u"32767", u"32768", u"-32768",
        u"-32769", u"999999999999999", u"-999999999999999", u"9007199254740993", u"\u0661\u0662"};
    // The lower limit is -max - 1, so in the first round -32768 passes while -32769 and 32768 are
    // refused.
    for (const qint64 max : {qint64(32767), qint64(INT64_MAX / 2)}) {
        for (const char16_t* text : texts) {
            const QString t = QString::fromUtf16(text);
            // Both start at -1, so the comparison also shows that a refused number leaves the
            // value alone.
            qint64 fast = -1, slow = -1;
            EXPECT_EQ(RoundedValue(t, -max - 1, max, fast), throughDouble(t, -max - 1, max, slow)) << t.toStdString();
            EXPECT_EQ(fast, slow) << t.toStdString();
        }
    }
}

TEST(RosterLine, ADownloadEndsAtItsFirstShortLine)
{
    const QByteArray a = "\"B000001\",One,Ann", b = "\"B000002\",Two,Bob";
    // Built by count, since a plain literal would end at its first zero byte.
    const QByteArray zeros(2, '\0');
    // The damaged value is 0 when nothing follows the end. In the fourth case the short line is
    // the second, and the line after it gives 3, its place counted from one.
    struct Case {
        QByteArray bytes;
        int lines;
        int damaged;
    } cases[] = {
        {a + "\r\n" + b + "\r\n" + zeros, 2, 0},
        {a + "\r\n" + b + "\r\n\r\n\r\n" + zeros, 2, 0}, // blank lines at the end
        {a + "\r\n" + b, 2, 0},
        {a + "\r\nshort\r\n" + b + "\r\n" + zeros, 1, 3}, // a line after the end
        {QByteArray(), 0, 0},
    };
    for (const Case& c : cases) {
        int damaged = -1;
        const QStringList lines = DownloadLines(c.bytes, damaged);
        EXPECT_EQ(lines.size(), c.lines) << c.bytes.constData();
        EXPECT_EQ(damaged, c.damaged) << c.bytes.constData();
        // The empty download has no first line to look at.
        if (!lines.isEmpty()) {
            EXPECT_EQ(lines.first(), QString::fromLatin1(a) + u'\r');
        }
    }
}

TEST(RosterLine, JobCodeLinesOfBothLayoutsAndMalformedUnits)
{
    // The unit is cut, not rounded: 12.9 gives 12, and an empty one gives 0. 3000000000 is refused
    // because it exceeds 2147483647, the 32-bit limit, even where a C++ long is wider. A code of
    // four digits is refused as well.
    struct Case {
        const char* line;
        bool read;
        const char* code;
        const char* cert;
        long unit;
    } cases[] = {
        {"21001,B123456,123\r", true, "21001", "B123456", 123},
        {"\"21001\",\"B123456\",123\r", true, "21001", "B123456", 123},
        {"21001,B123456,\r", true, "21001", "B123456", 0},
        {"21001,B123456,12.9\r", true, "21001", "B123456", 12},
        // A unit that no Long holds, or no number: the line is malformed.
        {"21001,B123456,1E50\r", false, "", "", 0},
        {"21001,B123456,-1E19\r", false, "", "", 0},
        {"21001,B123456,3000000000\r", false, "", "", 0},
        {"2100,B123456,1\r", false, "", "", 0},
        {"\r", false, "", "", 0},
    };
    for (const Case& c : cases) {
        const std::optional<JobCodeLine> parsed = ParseJobCodeLine(QString::fromLatin1(c.line));
        // This has to be an ASSERT, because reading the fields of an empty optional below would be
        // undefined.
        ASSERT_EQ(parsed.has_value(), c.read) << c.line;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->code, QLatin1String(c.code)) << c.line;
        EXPECT_EQ(parsed->cert, QLatin1String(c.cert)) << c.line;
        EXPECT_EQ(parsed->unit, c.unit) << c.line;
    }
}
