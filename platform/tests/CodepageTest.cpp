#include "platform/Codepage.h"

#include <gtest/gtest.h>

TEST(Codepage, EveryByteComesBackAsItWent)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = kb::decodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    EXPECT_EQ(kb::encodeWindows1252(text), all);
}

TEST(Codepage, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    EXPECT_EQ(kb::encodeWindows1252(QStringLiteral("Caf\u00E9 \u2013 \u0101\u4E00")), QByteArray("Caf\xE9 \x96 ??"));
}
