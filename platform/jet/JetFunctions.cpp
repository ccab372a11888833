/*
 * Turns values into display text by a Jet format pattern, reads and writes dates as text, and
 * matches text against wildcard patterns. formatValue replaces a named format by its pattern,
 * sends the value down a text, date or number path, and falls back to plain text when the value
 * does not suit the pattern. The date path walks the pattern once, writing as it goes; the number
 * path reads a section's counts first, then walks the section again to place the digits. The date
 * texts made here are those DaoValue.cpp stores and reads back. Apart from constant tables,
 * nothing is kept between calls.
 */
#include "platform/jet/JetFunctions.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace jet {

namespace {

// Day 0 of a date given as a number, and the day parseJetDate gives to a time that comes without a
// date.
const QDate kDayZero(1899, 12, 30);

QDateTime onDay(const QDate& date, const QTime& time = QTime(0, 0))
{
    return QDateTime(date, time);
}

// A two-digit year as Jet reads it.
QDate fixCentury(const QDate& d, const QString& format)
{
    // The format decides, not the year: a text read with yyyy keeps its year as written. Otherwise
    // the last two digits choose the century, so 24 becomes 2024, 29 becomes 2029 and 30 becomes
    // 1930.
    if (!d.isValid() || format.contains(QLatin1String("yyyy")))
        return d;
    const int yy = d.year() % 100;
    return QDate(yy < 30 ? 2000 + yy : 1900 + yy, d.month(), d.day());
}

// The placeholders of a date pattern, longest first.
const char* const kDateTokens[] = {"dddddd", "ddddd", "dddd", "ddd", "dd", "d", "mmmm", "mmm", "mm", "m",
    "yyyy", "yy", "y", "hh", "h", "nn", "n", "ss", "s", "ww", "w", "q", "c"};

// A single 0 or # makes the whole pattern a number pattern, whatever letters it also holds, which
// is how a literal word can stand beside digits. Without them, one placeholder letter is enough
// for a date.
bool isDatePattern(const QString& f)
{
    for (const QChar c : f) {
        const QChar l = c.toLower();
        if (l == u'0' || l == u'#')
            return false;
    }
    for (const char* t : kDateTokens) {
        if (f.contains(QLatin1String(t), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The lookup ignores case, but a pattern that is not in the table comes back exactly as given,
// because the case of its AM/PM matters later. "General number" is not here: it has no pattern,
// and formatValue handles it.
QString namedFormat(const QString& f)
{
    static const QHash<QString, QString> names {
        {QStringLiteral("general date"), QStringLiteral("c")},
        {QStringLiteral("long date"), QStringLiteral("dddd, mmmm d, yyyy")},
        {QStringLiteral("medium date"), QStringLiteral("dd-mmm-yy")},
        {QStringLiteral("short date"), QStringLiteral("m/d/yyyy")},
        {QStringLiteral("long time"), QStringLiteral("h:nn:ss AM/PM")},
        {QStringLiteral("medium time"), QStringLiteral("hh:nn AM/PM")},
        {QStringLiteral("short time"), QStringLiteral("hh:nn")},
        {QStringLiteral("currency"), QStringLiteral("$#,##0.00;($#,##0.00)")},
        {QStringLiteral("fixed"), QStringLiteral("0.00")},
        {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("percent"), QStringLiteral("0.00%")},
    };
    return names.value(f.toLower(), f);
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Declared ahead because formatDate and datePlaceholder call each other: dddddd, ddddd and c stand
// for whole patterns.
QString formatDate(const QDateTime& m, const QString& f);

// One placeholder of a date pattern at position i, written into out;
// returns how many characters of the pattern it took (0: none matched).
int datePlaceholder(const QDateTime& m, const QString& f, int i, bool& afterHour, QString& out)
{
    const QLocale c = QLocale::c();
    const QDate d = m.date();
    const QTime t = m.time();
    // The first match wins, so the table must stay longest first within a letter: with "m" ahead
    // of "mmm", March would be written as 333 instead of Mar.
    for (const char* tok : kDateTokens) {
        const QLatin1String token(tok);
        if (f.mid(i, token.size()).compare(token, Qt::CaseInsensitive) != 0)
            continue;
        const QString lower = token;
        // "m" after an hour is minutes, as in Jet.
        if (lower.startsWith(u'm') && lower.size() <= 2 && afterHour) {
            out += lower.size() == 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            // One hour claims one m: in "h:mm m/d" the mm is the minute and the next m is the
            // month again.
            afterHour = false;
            return token.size();
        }
        // Other placeholders end the hour's claim on a following m, while separators do not come
        // through here and leave it standing. That is how the colon in "h:mm" is passed over.
        afterHour = lower.startsWith(u'h');
        // Weeks start on Sunday, which Qt numbers 7, hence the % 7. Week 1 holds 1 January: in
        // 2024, which begins on a Monday, 6 January gives (6 + 1 - 1) / 7 + 1 = 1 and Sunday the
        // 7th gives (7 + 1 - 1) / 7 + 1 = 2. The quarter is (month + 2) / 3, so March gives 1 and
        // April 2. A lone y is the day of the year.
        if (lower == u"dddddd")
            out += formatDate(m, QStringLiteral("dddd, mmmm d, yyyy"));
        else if (lower == u"ddddd")
            out += formatDate(m, QStringLiteral("m/d/yyyy"));
        else if (lower == u"dddd")
            out += c.dayName(d.dayOfWeek(), QLocale::LongFormat);
        else if (lower == u"ddd")
            out += c.dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else if (lower == u"dd")
            out += twoDigits(d.day());
        else if (lower == u"d")
            out += QString::number(d.day());
        else if (lower == u"mmmm")
            out += c.monthName(d.month(), QLocale::LongFormat);
        else if (lower == u"mmm")
            out += c.monthName(d.month(), QLocale::ShortFormat);
        else if (lower == u"mm")
            out += twoDigits(d.month());
        else if (lower == u"m")
            out += QString::number(d.month());
        else if (lower == u"yyyy")
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        else if (lower == u"yy")
            out += twoDigits(d.year() % 100);
        else if (lower == u"y")
            out += QString::number(d.dayOfYear());
        else if (lower == u"hh")
            out += twoDigits(t.hour());
        else if (lower == u"h")
            out += QString::number(t.hour());
        else if (lower == u"nn")
            out += twoDigits(t.minute());
        else if (lower == u"n")
            out += QString::number(t.minute());
        else if (lower == u"ss")
            out += twoDigits(t.second());
        else if (lower == u"s")
            out += QString::number(t.second());
        else if (lower == u"ww")
            out += QString::number((d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1);
        else if (lower == u"w")
            out += QString::number(d.dayOfWeek() % 7 + 1);
        else if (lower == u"q")
            out += QString::number((d.month() + 2) / 3);
        else if (lower == u"c")
            out += formatDate(
                m, t == QTime(0, 0) ? QStringLiteral("m/d/yyyy") : QStringLiteral("m/d/yyyy h:nn:ss AM/PM"));
        return token.size();
    }
    return 0;
}

// A pattern with AM/PM shows the hour on the 12-hour clock.
QDateTime twelveHour(const QDateTime& m)
{
    const QTime t = m.time();
    // Hours 0 and 12 both become 12, and 13 becomes 1. The result no longer tells morning from
    // afternoon.
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QDateTime(m.date(), QTime(h, t.minute(), t.second()));
}

QString formatDate(const QDateTime& moment, const QString& f)
{
    const bool ampm = f.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
        || f.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
    const QDateTime m = ampm ? twelveHour(moment) : moment;
    // Taken from the moment as given, since the hour in m may already be on the 12-hour clock.
    const bool pm = moment.time().hour() >= 12;
    QString out;
    bool afterHour = false;
    // Escapes, quoted text and AM/PM are tried before the placeholders. Otherwise the M of AM/PM
    // would be replaced by a month or minute, and letters in a literal would be replaced too.
    for (int i = 0; i < f.size();) {
        const QChar ch = f[i];
        if (ch == u'\\' && i + 1 < f.size()) {
            out += f[i + 1];
            i += 2;
        } else if (ch == u'"') {
            const int close = f.indexOf(u'"', i + 1);
            // A quote that is not closed runs to the end of the pattern; i then lies past the end
            // and the loop stops.
            const int stop = close < 0 ? f.size() : close;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else if (f.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            const QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
            // The pattern's first letter sets the case: "am/pm" gives pm where "AM/PM" gives PM.
            out += f[i].isLower() ? s.toLower() : s;
            i += 5;
        } else if (f.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            const QString s = pm ? QStringLiteral("P") : QStringLiteral("A");
            out += f[i].isLower() ? s.toLower() : s;
            i += 3;
        } else if (const int used = datePlaceholder(m, f, i, afterHour, out)) {
            i += used;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

// One section of a number pattern with the counts formatNumber needs before it can write a digit.
// "#,##0.0#" has integerZeros 1, decimalPlaces 2, decimalZeros 1 and thousands set.
struct NumberSection {
    QString pattern;
    int integerZeros = 0;
    int decimalZeros = 0;
    int decimalPlaces = 0;
    bool thousands = false;
    bool percent = false;
    bool hasPoint = false;
};

NumberSection readSection(const QString& pattern)
{
    NumberSection s;
    s.pattern = pattern;
    bool inQuote = false;
    bool afterPoint = false;
    // Quoted and escaped characters are skipped, so a percent sign inside quotes does not multiply
    // the value by 100. formatNumber walks the pattern by the same rules, and the two must agree
    // on what is a placeholder.
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') {
            inQuote = !inQuote;
        } else if (inQuote) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'.') {
            afterPoint = true;
            s.hasPoint = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++s.decimalPlaces;
                // Holds the place of the last 0 after the point, not how many there are: "0.#0"
                // gives 2, so both decimals are kept.
                if (c == u'0')
                    s.decimalZeros = s.decimalPlaces;
            } else if (c == u'0') {
                ++s.integerZeros;
            }
        } else if (c == u',' && !afterPoint) {
            s.thousands = true;
        } else if (c == u'%') {
            s.percent = true;
        }
    }
    return s;
}

QString groupThousands(const QString& digits)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// Writes a number (not negative) into one section of a number pattern.
QString formatNumber(double value, const NumberSection& s)
{
    // The sign itself is copied from the pattern further down. With "0%", 0.125 becomes 12.5,
    // rounds to 13 and reads 13%.
    if (s.percent)
        value *= 100;
    // Jet rounds half away from zero when it formats.
    const double scale = std::pow(10.0, s.decimalPlaces);
    const double rounded = std::floor(value * scale + 0.5) / scale;
    const QString fixed = QString::number(rounded, 'f', s.decimalPlaces);
    const int point = fixed.indexOf(u'.');
    QString intDigits = point < 0 ? fixed : fixed.left(point);
    QString decimals = point < 0 ? QString() : fixed.mid(point + 1);
    // A lone zero is dropped, and comes back only if the pattern asks for it with a 0: 0.5 reads
    // .50 under "#.00" and 0.50 under "0.00".
    if (intDigits == u'0')
        intDigits.clear();
    while (intDigits.size() < s.integerZeros)
        intDigits.prepend(u'0');
    // Rounding left decimalPlaces digits; the zeros only a # stands for go again. Under "0.0##",
    // 1.5 is first 1.500 and then 1.5. Under "0.##", 2 loses its decimals altogether, and the
    // point with them.
    while (decimals.size() > s.decimalZeros && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Grouping comes after the padding, so that zeros put in front are grouped too: 12 under
    // "0,000" reads 0,012.
    if (s.thousands)
        intDigits = groupThousands(intDigits);

    // Integer placeholders take digits from the right; the leftmost one
    // also takes any digits left over. With thousands grouping the whole
    // integer goes where the first placeholder stands.
    int placeholders = 0;
    bool afterPoint = false, inQuote = false;
    for (int i = 0; i < s.pattern.size(); ++i) {
        const QChar c = s.pattern[i];
        if (c == u'"')
            inQuote = !inQuote;
        else if (!inQuote && c == u'\\')
            ++i;
        else if (!inQuote && c == u'.')
            afterPoint = true;
        else if (!inQuote && !afterPoint && (c == u'0' || c == u'#'))
            ++placeholders;
    }
    QString out;
    int seen = 0, decimalAt = 0;
    afterPoint = inQuote = false;
    for (int i = 0; i < s.pattern.size(); ++i) {
        const QChar c = s.pattern[i];
        if (c == u'"') {
            inQuote = !inQuote;
        } else if (inQuote) {
            out += c;
        } else if (c == u'\\') {
            if (i + 1 < s.pattern.size())
                out += s.pattern[++i];
        } else if (c == u'.') {
            afterPoint = true;
            if (!decimals.isEmpty())
                out += u'.';
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (decimalAt < decimals.size())
                    out += decimals[decimalAt];
                ++decimalAt;
            } else if (s.thousands) {
                if (seen++ == 0)
                    out += intDigits;
            } else {
                // Counts this placeholder's place from the right, 1 being the units. 12345 under
                // "00-00" has four placeholders for five digits: the first takes "12", the second,
                // third from the right, takes 3, and the result is 123-45. With too few digits the
                // left placeholders write nothing.
                const int fromRight = placeholders - seen++;
                if (seen == 1 && intDigits.size() > placeholders)
                    out += intDigits.left(intDigits.size() - placeholders + 1);
                else if (fromRight <= intDigits.size())
                    out += intDigits[intDigits.size() - fromRight];
            }
        } else if (c == u',' && !afterPoint && s.thousands) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

// Text is read in the C locale after trimming. Unlike number() in DaoValue.cpp, this strips no
// dollar sign or commas, so "1,200" gives nothing and formatValue shows it as it stands.
std::optional<double> numberOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString plainText(const QVariant& v)
{
    // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 reads 0.3.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QDateTime)
        return formatDate(v.toDateTime(), QStringLiteral("c"));
    return v.toString();
}

// The pattern only chooses the case; its other characters are not written. If it holds both signs,
// > wins.
QString formatText(const QString& text, const QString& f)
{
    if (f.contains(u'>'))
        return text.toUpper();
    if (f.contains(u'<'))
        return text.toLower();
    return text;
}

QDateTime dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return onDay(v.toDate());
    if (v.typeId() == QMetaType::QString)
        return parseJetDate(v.toString());
    // A number is a date as Jet counts them: days from 12/30/1899.
    const std::optional<double> n = numberOf(v);
    // 2958465 is 31 December 9999, counted from day zero. The same bound holds in the other
    // direction.
    if (!n || std::abs(*n) > 2958465)
        return {};
    // The floor keeps the fraction from going negative for days before day zero. 2.25 splits into
    // day 2, which is 1 January 1900, and 21600 seconds.
    const double days = std::floor(*n);
    const qint64 seconds = qint64(std::llround((*n - days) * 86400));
    return onDay(kDayZero.addDays(qint64(days))).addSecs(seconds);
}

} // namespace

// A moment at midnight is written as its day alone, ten characters long, and others with the time,
// nineteen long. parseDate in DaoValue.cpp recognises both by length and separators, so a change
// of form must be made there as well. Milliseconds are not written.
QString jetDateText(const QDateTime& moment)
{
    if (moment.time() == QTime(0, 0))
        return jetDayText(moment.date());
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString jetDayText(const QDate& day)
{
    // Years outside 1 to 9999 do not fit the four fixed digits below and are left to Qt. An
    // invalid day gives an empty text.
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    // Written digit by digit: a table copy writes a day for every date of
    // every row, and Qt's forms format each through a printf.
    int year = 0;
    int month = 0;
    int date = 0;
    day.getDate(&year, &month, &date);
    // Filled with hyphens at first, so places 4 and 7 already hold the separators and only the
    // digits are put in.
    QString text(10, u'-');
    const auto put = [&text](qsizetype at, int value, int width) {
        // Fills the field from its last digit backwards, which pads with zeros: year 987 becomes
        // 0987.
        for (qsizetype i = at + width - 1; i >= at; --i, value /= 10)
            text[i] = QChar(u'0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, date, 2);
    return text;
}

// Tries full moments, then days, then times, and takes the first format that fits. The month comes
// before the day in slashed dates, so 3/4/2024 is 4 March. An empty or unknown text gives an
// invalid moment, which callers must test for.
QDateTime parseJetDate(const QString& text)
{
    const QString s = text.simplified();
    if (s.isEmpty())
        return {};
    const QLocale c = QLocale::c();
    static const char* const dateTimes[]
        = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",
            "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yy h:mm:ss AP", "M/d/yy H:mm:ss"};
    for (const char* f : dateTimes) {
        const QDateTime m = c.toDateTime(s, QLatin1String(f));
        if (m.isValid())
            return QDateTime(fixCentury(m.date(), QLatin1String(f)), m.time());
    }
    static const char* const dates[] = {"yyyy-MM-dd", "M/d/yyyy", "M/d/yy", "MMM d, yyyy", "MMMM d, yyyy",
        "d-MMM-yyyy", "d-MMM-yy", "d MMM yyyy", "M-d-yyyy"};
    for (const char* f : dates) {
        const QDate d = c.toDate(s, QLatin1String(f));
        if (d.isValid())
            return onDay(fixCentury(d, QLatin1String(f)));
    }
    // A time alone lands on day zero, so its count of days would be a bare fraction: "14:30" is 30
    // December 1899 at 14:30.
    static const char* const times[] = {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP"};
    for (const char* f : times) {
        const QTime t = c.toTime(s, QLatin1String(f));
        if (t.isValid())
            return onDay(kDayZero, t);
    }
    return {};
}

namespace {

// One pattern element at pattern[pi] (not *) against one character; sets
// the length of the element.
bool matchesOne(QChar t, const QString& pattern, int pi, int& length)
{
    const QChar p = pattern[pi];
    length = 1;
    if (p == u'?')
        return true;
    if (p == u'#')
        return t.isDigit();
    // The first ] after the bracket closes the set, so "[]" is an empty set that matches nothing
    // and "[!]" matches whatever character stands there.
    const int close = p == u'[' ? int(pattern.indexOf(u']', pi + 1)) : -1;
    if (close < 0)
        return t.toCaseFolded() == p.toCaseFolded(); // an unclosed [ stands for itself
    length = close - pi + 1;
    QStringView set = QStringView(pattern).mid(pi + 1, close - pi - 1);
    const bool negate = set.startsWith(u'!');
    if (negate)
        set = set.mid(1);
    bool in = false;
    const QChar folded = t.toCaseFolded();
    for (int k = 0; k < set.size(); ++k) {
        // A hyphen makes a range only with a character on both sides; first or last in the set it
        // stands for itself. Ends and character are case-folded alike, so B is within a-c.
        if (k + 2 < set.size() && set[k + 1] == u'-') {
            in = in || (folded >= set[k].toCaseFolded() && folded <= set[k + 2].toCaseFolded());
            k += 2;
        } else {
            in = in || folded == set[k].toCaseFolded();
        }
    }
    return in != negate;
}

} // namespace

// Every element but * takes exactly one character, so on a mismatch it is
// enough to let the last * take one character more: no backtracking beyond.
bool jetLike(const QString& text, const QString& pattern)
{
    int ti = 0, pi = 0;
    int starPi = -1, starTi = 0;
    while (ti < text.size()) {
        int length = 1;
        if (pi < pattern.size() && pattern[pi] == u'*') {
            // Remembers the element after the * and where in the text it is first tried; the *
            // starts out taking nothing.
            starPi = ++pi;
            starTi = ti;
        } else if (pi < pattern.size() && matchesOne(text[ti], pattern, pi, length)) {
            pi += length;
            ++ti;
        } else if (starPi >= 0) {
            // Goes back to just after the * with one more character given to it. For "abbc"
            // against "a*bc", the c fails on the second b, the * then takes the first b, and "bc"
            // matches the rest.
            pi = starPi;
            ti = ++starTi;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "ab" fits "ab*". An empty text fits only an empty pattern
    // or one made of stars.
    while (pi < pattern.size() && pattern[pi] == u'*')
        ++pi;
    return pi == pattern.size();
}

QString formatValue(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return {};
    const QString f = namedFormat(format);
    if (f.isEmpty())
        return plainText(value);
    // Must come before the date test, since the n in the name would be taken for the minutes
    // placeholder.
    if (f.compare(QLatin1String("general number"), Qt::CaseInsensitive) == 0) {
        const std::optional<double> n = numberOf(value);
        return n ? QString::number(*n, 'g', 15) : plainText(value);
    }
    if (f == u'@' || f.contains(u'<') || f.contains(u'>'))
        return formatText(plainText(value), f);
    if (isDatePattern(f)) {
        const QDateTime m = dateOf(value);
        return m.isValid() ? formatDate(m, f) : plainText(value);
    }
    const std::optional<double> n = numberOf(value);
    if (!n)
        return plainText(value);
    const QStringList sections = f.split(u';');
    // The second section brings its own sign, so it gets the magnitude: -5 as currency reads
    // ($5.00). If that section is empty, the first one is used with a minus in front.
    if (*n < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return formatNumber(-*n, readSection(sections[1]));
    // A third section can show zero as words: under '0.00;(0.00);"none"', 0 reads none.
    if (*n == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return formatNumber(0, readSection(sections[2]));
    const QString digits = formatNumber(std::abs(*n), readSection(sections[0]));
    // A negative number that rounds to zero loses its minus: -0.001 under "0.00" reads 0.00.
    // Otherwise the minus goes before the whole result, so -5 under "$0.00" reads -$5.00.
    const bool showsNonZero = digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return *n < 0 && showsNonZero ? u'-' + digits : digits;
}

} // namespace jet
