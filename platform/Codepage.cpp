#include "platform/Codepage.h"

namespace kb {

namespace {

// 0x80-0x9F differ from Latin-1; 0 marks the five unassigned codes, which
// map to the control characters of the same number.
constexpr char16_t High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char encodeChar(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    for (int i = 0; i < 32; ++i) {
        if (High[i] == ch || (High[i] == 0 && ch == 0x80 + i))
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString decodeWindows1252(const QByteArray& bytes)
{
    // Written in place: files of many records are decoded whole.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = b >= 0x80 && b < 0xA0 && High[b - 0x80] != 0 ? High[b - 0x80] : char16_t(b);
    }
    return text;
}

QByteArray encodeWindows1252(const QString& text)
{
    // Written in place: an upload file's megabytes go through here.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar ch : text)
        *out++ = encodeChar(ch.unicode());
    return bytes;
}

} // namespace kb
