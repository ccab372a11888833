// Reading the number a text begins with, without the C library's locale.
#include "platform/Val.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kb {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The number's characters in the form std::from_chars reads (no leading
// '+', 'e' for the exponent), or empty when the text begins with none.
std::string numberPart(QStringView text)
{
    std::string number;
    bool digit = false, point = false, exponent = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isBlank(c))
            continue;
        if (isDigit(c)) {
            digit = digit || !exponent;
            number += char(c);
        } else if ((c == u'-' || c == u'+') && (number.empty() || number.back() == 'e')) {
            number += char(c);
        } else if (c == u'.' && !point && !exponent) {
            point = true;
            number += '.';
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digit && !exponent) {
            exponent = true;
            number += 'e';
        } else {
            break;
        }
    }
    // An exponent without digits ("12E", "12E-") is not part of the number.
    while (!number.empty() && (number.back() == 'e' || number.back() == '-' || number.back() == '+'))
        number.pop_back();
    if (!digit)
        return {};
    if (number.front() == '+')
        number.erase(0, 1);
    return number;
}

} // namespace

double Val(const QString& text)
{
    // Most texts read as numbers are a few plain digits (member and squadron
    // numbers): those are read at once.
    if (!text.isEmpty() && text.size() <= 9) {
        long whole = 0;
        bool plain = true;
        for (const QChar ch : text) {
            if (!isDigit(ch.unicode())) {
                plain = false;
                break;
            }
            whole = whole * 10 + (ch.unicode() - u'0');
        }
        if (plain)
            return double(whole);
    }
    const std::string number = numberPart(text);
    if (number.empty())
        return 0;
    double value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        // Too large a number is as large as a double goes; too small is 0.
        const bool negative = number.front() == '-';
        const qsizetype e = qsizetype(number.find('e'));
        const bool large = e < 0 || number[e + 1] != '-';
        return large ? (negative ? -HUGE_VAL : HUGE_VAL) : 0.0;
    }
    return error == std::errc() ? value : 0;
}

} // namespace kb
