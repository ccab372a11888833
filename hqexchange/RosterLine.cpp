// The download lines' values, dates and numbers.
#include "hqexchange/RosterLine.h"

#include "core/TextHelpers.h"
#include "platform/Codepage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kb {

namespace {

// Gives put(k, from, length) the place in the line of each of the `count`
// values, k from 1; `from` is -1 for a value the line lacks.
template<class Put> void splitValues(const QString& line, int count, Put put)
{
    // The values are found in place, from a position that moves along the
    // line: copying the rest of the line for each value would make a line's
    // cost grow with the square of its length. Most values are a few
    // characters, so each end is found by a plain walk.
    const QChar* const text = line.constData();
    const qsizetype size = line.size();
    const auto find = [&](char16_t c, qsizetype from) -> qsizetype {
        for (qsizetype i = from; i < size; ++i)
            if (text[i] == c)
                return i;
        return -1;
    };
    // A double quote followed by a comma.
    const auto findClose = [&](qsizetype from) -> qsizetype {
        for (qsizetype i = find(u'"', from); i >= 0; i = find(u'"', i + 1))
            if (i + 1 < size && text[i + 1] == u',')
                return i;
        return -1;
    };
    qsizetype at = 0;
    for (int k = 1; k <= count; ++k) {
        qsizetype from = -1;
        qsizetype length = 0;
        if (at < size && text[at] == u'"') {
            const qsizetype close = findClose(at + 1);
            from = at + 1;
            if (close >= 0) {
                length = close - from;
                at = close + 2;
            } else {
                // The last value: up to its closing quote, or to the CR.
                qsizetype end = find(u'"', at + 1);
                if (end < 0)
                    end = find(u'\r', at + 1);
                if (end < 0)
                    end = size;
                length = end - from;
                at = size;
            }
        } else if (at < size) {
            qsizetype end = find(u',', at);
            if (end < 0)
                end = find(u'\r', at);
            from = at;
            if (end >= 0) {
                length = end - at;
                at = end + 1;
            } else {
                length = size - at;
                at = size;
            }
        }
        put(k, from, length);
    }
}

} // namespace

QStringList SplitLine(const QString& line, int count)
{
    QStringList values;
    values.reserve(count);
    splitValues(line, count,
        [&](int, qsizetype from, qsizetype length) { values << (from < 0 ? QString() : line.mid(from, length)); });
    return values;
}

void SplitLine(const QString& line, RosterValues& values)
{
    // Each value is written into the room its entry already has: the import
    // splits every line into the same entries, and a new string per value
    // cost an allocation and a release for each of the 69.
    splitValues(line, int(values.size()) - 1, [&](int k, qsizetype from, qsizetype length) {
        QString& value = values[size_t(k)];
        if (length == 0)
            value.truncate(0);
        else
            value.setUnicode(line.constData() + from, length);
    });
}

void FindCentury(int& year, int certYear, bool birthday, int currentYear)
{
    const bool thisCentury
        = birthday ? year <= currentYear && certYear <= currentYear && certYear >= year : year <= currentYear;
    year += thisCentury ? 2000 : 1900;
}

QString FormatDate(QString& date, int currentYear, bool birthday, int certYear)
{
    if (date == QLatin1String("999999"))
        return {};
    if (date.size() == 5)
        date.prepend(u'0');
    if (date.size() != 6)
        return {};
    // Two digits, as nearly every date has, are read as they stand.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    int year = 0;
    if (digit(date[4]) && digit(date[5])) {
        year = (date[4].unicode() - u'0') * 10 + (date[5].unicode() - u'0');
    } else {
        bool ok = false;
        year = QStringView(date).right(2).toInt(&ok);
        if (!ok)
            return {};
    }
    FindCentury(year, certYear, birthday, currentYear);
    // Written in place: two characters read as -9 to 99 put the year
    // between 1891 and 2099, always four digits, and every roster line has
    // two dates.
    QString stored(8, Qt::Uninitialized);
    QChar* at = stored.data();
    for (int k = 3; k >= 0; --k, year /= 10)
        at[k] = QChar(u'0' + year % 10);
    std::copy_n(date.constData(), 4, at + 4);
    return stored;
}

QString RLZ(QString& text, int count)
{
    // Counted first and removed at once.
    qsizetype zeros = 0;
    while (zeros < count && zeros < text.size() && text[zeros] == u'0')
        ++zeros;
    if (zeros > 0)
        text.remove(0, zeros);
    return text;
}

QString PhoneLayout(const QString& value)
{
    if (value.isEmpty())
        return {};
    // Written in place: a roster line has four phones. The first three
    // characters, a blank, the next three, "-" and the rest: always two
    // characters more than the value, the pieces a short value lacks empty.
    const qsizetype size = value.size();
    const qsizetype first = std::min<qsizetype>(size, 3);
    const qsizetype second = std::clamp<qsizetype>(size - 3, 0, 3);
    QString phone(size + 2, Qt::Uninitialized);
    QChar* out = phone.data();
    const QChar* in = value.constData();
    out = std::copy_n(in, first, out);
    *out++ = u' ';
    out = std::copy_n(in + first, second, out);
    *out++ = u'-';
    std::copy(in + first + second, in + size, out);
    return phone;
}

bool RoundedValue(const QString& text, qint64 min, qint64 max, qint64& value)
{
    // The leading number: blanks, a sign, digits, a decimal point.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        point = point || t[end] == u'.';
        ++end;
    }
    // A whole number of up to 15 plain digits, as nearly every value is, is
    // read as it stands: a double holds it exactly, so the conversion below
    // gives the same value, at a far greater cost on every line.
    const qsizetype first = end > 0 && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    if (!point && end == t.size() && end > first && end - first <= 15
        && std::all_of(t.begin() + first, t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        qint64 whole = 0;
        for (qsizetype i = first; i < end; ++i)
            whole = whole * 10 + (t[i].unicode() - u'0');
        if (t[0] == u'-')
            whole = -whole;
        if (whole < min || whole > max)
            return false;
        value = whole;
        return true;
    }
    bool ok = false;
    const double number = t.left(end).toDouble(&ok);
    const double rounded = ok ? std::nearbyint(number) : 0.0;
    if (rounded < double(min) || rounded > double(max))
        return false;
    value = qint64(rounded);
    return true;
}

QStringList DownloadLines(const QByteArray& bytes, int& damagedLine)
{
    damagedLine = 0;
    // Decoded whole, a character for each byte, and then cut into lines,
    // each made at once with its CR: a piece of the bytes, a decoding and a
    // longer copy for the CR cost more than the line's text.
    const QString text = decodeWindows1252(bytes);
    const qsizetype size = text.size();
    QStringList lines;
    bool ended = false;
    int number = 0;
    for (qsizetype at = 0; at < size; ++number) {
        qsizetype end = text.indexOf(u'\n', at);
        if (end < 0)
            end = size;
        qsizetype length = end - at;
        if (length > 0 && text[end - 1] == u'\r')
            --length;
        const qsizetype from = at;
        at = end + 1;
        if (length + 1 < 10) {
            ended = true;
            continue;
        }
        if (ended) {
            damagedLine = number + 1;
            return lines;
        }
        QString line(length + 1, Qt::Uninitialized);
        std::copy_n(text.constData() + from, length, line.data());
        line[length] = u'\r';
        lines << line;
    }
    return lines;
}

std::optional<JobCodeLine> ParseJobCodeLine(const QString& line)
{
    JobCodeLine parsed;
    QString unitText;
    const qsizetype comma = line.indexOf(u',') + 1;
    if (comma == 6) {
        parsed.code = line.left(5);
        parsed.cert = line.mid(6, 7);
        unitText = line.mid(14);
    } else if (comma == 8) {
        parsed.code = line.mid(1, 5);
        parsed.cert = line.mid(9, 7);
        unitText = line.mid(18);
    } else {
        return std::nullopt;
    }
    // Truncated as the unit number always was; a value beyond a Long (or no
    // number at all, as "nan" reads) cannot be converted and marks the line
    // malformed.
    const double unit = std::trunc(Val(unitText));
    if (!std::isfinite(unit) || unit < double(std::numeric_limits<qint32>::min())
        || unit > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    parsed.unit = long(unit);
    return parsed;
}

} // namespace kb
