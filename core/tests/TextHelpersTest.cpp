#include "core/TextHelpers.h"

#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

struct Case {
    const char* in;
    const char* out;
};

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(DateText, StoredAndShownFormsRoundTrip)
{
    EXPECT_EQ(FormatDBDate(q("20241225")), q("12/25/2024"));
    EXPECT_EQ(FormatDBDate(QString()), QString());
    QString shown = q("12/25/2024");
    EXPECT_EQ(DateToDB(shown), q("20241225"));
    EXPECT_EQ(shown, q("12252024"));
    QString empty;
    EXPECT_EQ(DateToDB(empty), QString());
}

TEST(DateText, FixDateEntryCompletesTypedDigits)
{
    const Case cases[] = {
        {"122524", "12/25/2024"},
        {"12252", "12/25/2020"},
        {"1225199", "12/25/1990"},
        {"12251999", "12/25/1999"},
        {"1225", ""},
        {"1225199977", "12/25/1999"},
    };
    for (const Case& c : cases) {
        QString t = q(c.in);
        FixDateEntry(t);
        EXPECT_EQ(t, q(c.out)) << c.in;
    }
}

TEST(DateText, DigitsToDateNeedsSixDigits)
{
    const Case cases[] = {{"12-25-24", "12/25/24"}, {"1225", ""}, {"12/25/2024", "12/25/20"}};
    for (const Case& c : cases) {
        QString t = q(c.in);
        DigitsToDate(t);
        EXPECT_EQ(t, q(c.out)) << c.in;
    }
}

TEST(DateText, CheckDateTextDropsWhatCannotBeADate)
{
    // Each keystroke: the text so far plus the new digit, checked at once.
    auto type = [](const char* keys) {
        QString t;
        for (const char* k = keys; *k; ++k) {
            t += QChar::fromLatin1(*k);
            CheckDateText(t);
        }
        return t;
    };
    const Case cases[] = {
        {"13", "1"},
        {"023", "02"},
        {"0431", "043"},
        {"0430", "0430"},
        {"1232", "123"},
        {"1231", "1231"},
        {"02292023", "022"},
        {"02292024", "02292024"},
        {"02292000", "02292000"},
        {"02291900", "022"},
        {"01013", "0101"},
        {"010118", "01011"},
        {"010119", "010119"},
        {"123119991", "12311999"},
        {"00", "0"},
        {"2", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(type(c.in), q(c.out)) << c.in;
}

TEST(NumberText, PhoneZipAndMoney)
{
    const Case phones[] = {
        {"2125551234", "212 555-1234"},
        {"5551234", "000 555-1234"},
        {"12345678", "000 123-4567"},
        {"12345", ""},
        {"", ""},
        {"212555123499", "212 555-1234"},
    };
    for (const Case& c : phones) {
        QString t = q(c.in);
        FormatPhone(t);
        EXPECT_EQ(t, q(c.out)) << c.in;
    }
    const Case zips[] = {{"123456789", "12345-6789"}, {"123456", "12345-0000"}, {"1234", ""}};
    for (const Case& c : zips) {
        QString t = q(c.in);
        FormatZip(t);
        EXPECT_EQ(t, q(c.out)) << c.in;
    }
    EXPECT_EQ(FormatMoney(3.456), q("3.46"));
    EXPECT_EQ(FormatMoney(0.5), q("0.50"));
    EXPECT_EQ(FormatMoney(1234), q("1234.00"));
}

TEST(CleanText, DigitsLineEndsQuotesAndEmail)
{
    QString t = q("(212) 555-1234 x9");
    DigitsOnly(t);
    EXPECT_EQ(t, q("21255512349"));

    const Case lineEnds[] = {{"a\r\nb", "a b"}, {"a\n\nb", "a  b"}, {"ab\r", "ab "}};
    for (const Case& c : lineEnds) {
        QString text = q(c.in);
        QString result;
        StripCRLF(text, result);
        EXPECT_EQ(text, q(c.out));
        EXPECT_EQ(result, q(c.out));
    }

    QString quoted = q("say \"hi\"\"");
    EXPECT_EQ(FixQuotes(quoted), q("say 'hi''"));
    EXPECT_EQ(quoted, q("say 'hi''"));

    EXPECT_TRUE(IsEmailValid(q("pat@example.org")));
    EXPECT_TRUE(IsEmailValid(q("@.")));
    EXPECT_FALSE(IsEmailValid(q("pat.smith@example")));
    EXPECT_FALSE(IsEmailValid(q("no-at-sign.org")));
}

TEST(CleanText, TrimBlanksTakesBlanksOnlyAndItsViewTheSame)
{
    const Case cases[] = {{"  a b  ", "a b"}, {"\ta \n", "\ta \n"}, {"    ", ""}, {"", ""}, {"x", "x"}};
    for (const Case& c : cases) {
        const QString text = q(c.in);
        EXPECT_EQ(TrimBlanks(text), q(c.out)) << c.in;
        EXPECT_EQ(TrimBlanks(QStringView(text)), q(c.out)) << c.in;
    }
    EXPECT_TRUE(TrimBlanks(QString()).isEmpty());
    EXPECT_TRUE(TrimBlanks(QStringView()).isEmpty());
}

TEST(CleanText, ValReadsTheLeadingNumber)
{
    EXPECT_EQ(Val(q("7 seas")), 7);
    EXPECT_EQ(Val(q(" 12.5")), 12.5);
    EXPECT_EQ(Val(q("-3x")), -3);
    EXPECT_EQ(Val(q("1 2 3")), 123);
    EXPECT_EQ(Val(q("1e2")), 100);
    EXPECT_EQ(Val(q("abc")), 0);
    EXPECT_EQ(Val(QString()), 0);
}

TEST(BadEmailMsg, ShowsWhatAnAddressNeeds)
{
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Bad Email address:\nCheck it has '@' followed by '.'\nExample: "));
    BadEmailMsg();
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].flags, vbOKOnly | vbInformation);
}
