/*
 * Implements the functions that translated SQL calls, as SQLite callbacks, and installs them on a
 * connection together with the text collation. A callback reads its arguments through the helpers
 * at the top and sets one result or an error; returning without a result gives Null, which is how
 * Null arguments are answered. The scalar functions stand in one table that registerJetFunctions
 * walks, while the clock functions and the aggregates are added separately. Aggregates keep their
 * running state in memory that SQLite hands out zeroed for each group and releases itself.
 */
#include "platform/jet/JetFunctions.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/JetTypes.h"

#include "platform/Clock.h"

#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <string_view>

// The Jet functions as SQLite functions. Each gives Null for a Null
// argument, as Jet does; a value of the wrong kind fails with Jet's words.
namespace jet {

namespace {

const char* const kMismatch = "Data type mismatch in criteria expression.";
const char* const kBadCall = "Invalid procedure call or argument.";
const char* const kOverflow = "Overflow.";
const char* const kDivision = "Division by zero.";

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Callers return at once when this is true. SQLite's result is Null until something else is set,
// so that return is the Null answer.
bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            return true;
    }
    return false;
}

QString textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 becomes "0.3".
        return QString::number(sqlite3_value_double(v), 'g', 15);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

// Keeps whole numbers, reals and texts apart, so that formatValue gets the value in its own type.
QVariant variantOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(textOf(v));
    }
}

// A text counts as a number only if all of it, apart from blanks around it, reads as one: " 12 "
// gives 12, "12abc" gives nothing. Null gives nothing too, so callers test for Null first if they
// do not want a mismatch error.
std::optional<double> numberOf(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_value_double(v);
    bool ok = false;
    const double d = textOf(v).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A Text value that is plain ASCII, as its bytes: each byte is then one
// character and one UTF-16 unit, so the text functions can work on the bytes
// and give what they give on a QString, without making one of every row's
// value (a count over the members table calls them once a row).
std::optional<std::string_view> asciiText(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int size = sqlite3_value_bytes(v);
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) & 0x80)
            return std::nullopt;
    }
    // The view points into SQLite's own buffer and must not be kept after the callback returns.
    return std::string_view(bytes, size_t(size));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    // The bytes belong to a local, so SQLite has to copy them, which SQLITE_TRANSIENT asks for. An
    // empty string gives empty text, not Null.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A whole number or a real one, as the value is.
void resultNumber(sqlite3_context* ctx, double d)
{
    // 3.0 goes back as the integer 3 and 2.5 as a real. The limit lies below 2 to the 53rd, up to
    // which a double holds every whole number exactly.
    if (d == std::floor(d) && std::abs(d) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// Jet's CInt and CLng round halves to the even neighbour.
double bankersRound(double d)
{
    // nearbyint follows the thread's rounding mode; the default gives 2 for 2.5 and 4 for 3.5.
    // Code that changes the mode would change these results.
    return std::nearbyint(d);
}

// On false the error has been set already and the caller must just return. A fraction is rounded
// first, so 2.5 counts as 2, and a result under low is refused.
bool intArgument(sqlite3_context* ctx, sqlite3_value* v, int low, qint64& out)
{
    const std::optional<double> n = numberOf(v);
    if (!n) {
        sqlite3_result_error(ctx, kMismatch, -1);
        return false;
    }
    out = qint64(bankersRound(*n));
    if (out < low) {
        sqlite3_result_error(ctx, kBadCall, -1);
        return false;
    }
    return true;
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 n = 0;
    // The Null test has to come first: intArgument would report a Null count as a type mismatch.
    if (anyNull(argc, argv) || !intArgument(ctx, argv[1], 0, n))
        return;
    // The count is capped before it is narrowed to int. A count beyond the text gives the whole
    // text.
    resultText(ctx, textOf(argv[0]).left(int(std::min<qint64>(n, INT_MAX))));
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 n = 0;
    if (anyNull(argc, argv) || !intArgument(ctx, argv[1], 0, n))
        return;
    resultText(ctx, textOf(argv[0]).right(int(std::min<qint64>(n, INT_MAX))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A length of -1 means up to the end; a caller cannot pass it, as intArgument refuses less
    // than 0.
    qint64 start = 0, length = -1;
    if (anyNull(argc, argv) || !intArgument(ctx, argv[1], 1, start))
        return;
    if (argc == 3 && !intArgument(ctx, argv[2], 0, length))
        return;
    const QString s = textOf(argv[0]);
    if (start > s.size())
        return resultText(ctx, QString());
    // Jet counts from 1 and Qt from 0: Mid("abcdef", 2, 3) is s.mid(1, 3), or "bcd".
    resultText(ctx, s.mid(int(start - 1), length < 0 ? -1 : int(std::min<qint64>(length, INT_MAX))));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Counts UTF-16 units of the value as text, so Len(12.5) is 4.
    if (!isNull(argv[0]))
        sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

// InStr([start,] text, sought[, compare]): where sought first occurs, from 1;
// 0 when it does not. Case is ignored unless compare is 0 (binary).
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 start = 1;
    int first = 0;
    // The optional start comes first in the list, so three or four arguments move the two texts
    // along by one.
    if (argc >= 3) {
        if (isNull(argv[0]) || !intArgument(ctx, argv[0], 1, start))
            return;
        first = 1;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1]))
        return;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    // A compare argument that is Null or no number counts as 1, which ignores case.
    if (argc == 4 && numberOf(argv[3]).value_or(1) == 0)
        cs = Qt::CaseSensitive;
    // Bytes can stand in for characters only in an exact search, so the search that ignores case
    // goes through QString.
    if (cs == Qt::CaseSensitive) {
        const auto text = asciiText(argv[first]);
        const auto sought = asciiText(argv[first + 1]);
        if (text && sought) {
            if (start > qint64(text->size()) + 1)
                return sqlite3_result_int(ctx, 0);
            const size_t at = text->find(*sought, size_t(start - 1));
            return sqlite3_result_int(ctx, at == std::string_view::npos ? 0 : int(at) + 1);
        }
    }
    const QString s = textOf(argv[first]);
    if (start > s.size() + 1)
        return sqlite3_result_int(ctx, 0);
    const int at = s.indexOf(textOf(argv[first + 1]), int(start - 1), cs);
    // indexOf gives -1 for no match, which becomes 0. InStr(3, "abcabc", "A") searches from index
    // 2, finds index 3 and gives 4.
    sqlite3_result_int(ctx, at + 1);
}

// Makes an SQLite callback of a plain text function. Numbers reach F as the text textOf writes for
// them.
template<QString (*F)(const QString&)> void textFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (!isNull(argv[0]))
        resultText(ctx, F(textOf(argv[0])));
}

// A free function, because textFunction needs a pointer of exactly this type and toUpper is a
// member.
QString upper(const QString& s)
{
    return s.toUpper();
}

QString lower(const QString& s)
{
    return s.toLower();
}

QString trimLeft(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString trimRight(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

QString trimBoth(const QString& s)
{
    return trimLeft(trimRight(s));
}

// Trim, LTrim and RTrim: blanks only, as Jet trims.
template<bool Left, bool Right, QString (*F)(const QString&)>
void trimFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Null, numbers and texts beyond ASCII all give nothing here and take the QString way, so F
    // has to trim the same sides as Left and Right say.
    const auto text = asciiText(argv[0]);
    if (!text)
        return textFunction<F>(ctx, argc, argv);
    size_t from = 0, to = text->size();
    while (Left && from < to && (*text)[from] == ' ')
        ++from;
    while (Right && to > from && (*text)[to - 1] == ' ')
        --to;
    // The trimmed part lies inside the argument's own buffer, so SQLite must copy it.
    sqlite3_result_text(ctx, text->data() + from, int(to - from), SQLITE_TRANSIENT);
}

// Changes nothing itself: the conversion to text has been done by textOf before textFunction calls
// it.
QString cstr(const QString& s)
{
    return s;
}

// Val reads the number at the start of a text, skipping blanks, and stops
// at the first character that cannot continue it.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    // Numbers go straight through; only text is scanned character by character.
    const std::optional<double> direct
        = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? std::nullopt : numberOf(argv[0]);
    if (direct)
        return resultNumber(ctx, *direct);
    QString digits;
    const QString s = textOf(argv[0]);
    bool point = false, exponent = false;
    for (const QChar c : s) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        // A sign may stand at the start or right after the exponent's E; anywhere else it ends the
        // number.
        const QChar prev = digits.isEmpty() ? QChar() : digits.back();
        if (c.isDigit())
            digits += c;
        else if ((c == u'-' || c == u'+') && (digits.isEmpty() || prev == u'E'))
            digits += c;
        else if (c == u'.' && !point && !exponent)
            point = true, digits += c;
        else if ((c == u'e' || c == u'E') && !exponent && !digits.isEmpty())
            exponent = true, digits += u'E';
        else
            break;
    }
    // Cuts off an exponent that was begun but not finished: "1 2.5E+ km" leaves "12.5E+" and then
    // "12.5". If nothing readable remains, Val gives 0.
    while (!digits.isEmpty() && !digits.back().isDigit() && digits.back() != u'.')
        digits.chop(1);
    bool ok = false;
    const double d = digits.toDouble(&ok);
    resultNumber(ctx, ok ? d : 0);
}

// Str writes a number with a leading blank where its sign would be.
void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    const std::optional<double> n = numberOf(argv[0]);
    if (!n)
        return sqlite3_result_error(ctx, kMismatch, -1);
    const QString text = textOf(argv[0]).trimmed();
    // Str(5) is " 5" and Str(-5) is "-5"; zero gets the blank as well.
    resultText(ctx, *n < 0 ? text : u' ' + text);
}

void convertWhole(sqlite3_context* ctx, sqlite3_value* v, double low, double high)
{
    if (isNull(v))
        return;
    const std::optional<double> n = numberOf(v);
    if (!n)
        return sqlite3_result_error(ctx, kMismatch, -1);
    const double r = bankersRound(*n);
    // The limits apply after rounding: CInt of 32767.4 is 32767, but 32767.5 rounds to 32768 and
    // overflows.
    if (r < low || r > high)
        return sqlite3_result_error(ctx, kOverflow, -1);
    sqlite3_result_int64(ctx, sqlite3_int64(r));
}

void fnCInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertWhole(ctx, argv[0], -32768, 32767);
}

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertWhole(ctx, argv[0], -2147483648.0, 2147483647.0);
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    const std::optional<double> n = numberOf(argv[0]);
    if (!n)
        return sqlite3_result_error(ctx, kMismatch, -1);
    // Stays a real even when whole, unlike resultNumber, as the caller asked for a Double.
    sqlite3_result_double(ctx, *n);
}

// An invalid result means the error is already set, so callers only return. Numbers are written
// out as a date text and read back, which sends both kinds of argument through parseJetDate. Null
// is left to the callers.
QDateTime dateArgument(sqlite3_context* ctx, sqlite3_value* v)
{
    QDateTime m;
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        m = parseJetDate(textOf(v));
    else if (const std::optional<double> n = numberOf(v))
        m = parseJetDate(formatValue(*n, QStringLiteral("yyyy-mm-dd hh:nn:ss")));
    if (!m.isValid())
        sqlite3_result_error(ctx, kMismatch, -1);
    return m;
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    const QDateTime m = dateArgument(ctx, argv[0]);
    if (m.isValid())
        resultText(ctx, jetDateText(m));
}

// Part is 0 for the year, 1 for the month and anything else for the day.
template<int Part> void datePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    const QDateTime m = dateArgument(ctx, argv[0]);
    if (!m.isValid())
        return;
    const QDate d = m.date();
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, jetDateText(QDateTime(kb::Clock::today(), QTime(0, 0))));
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The clock is read once, so date and time belong to the same moment even around midnight. The
    // fraction of a second is dropped below.
    const QDateTime now = kb::Clock::now();
    resultText(ctx,
        jetDateText(
            QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))));
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    // A Null format counts like one left out.
    const QString format = argc > 1 && !isNull(argv[1]) ? textOf(argv[1]) : QString();
    resultText(ctx, formatValue(variantOf(argv[0]), format));
}

void fnSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 n = 0;
    if (anyNull(argc, argv) || !intArgument(ctx, argv[0], 0, n))
        return;
    if (n > 65535)
        return sqlite3_result_error(ctx, kBadCall, -1);
    resultText(ctx, QString(int(n), u' '));
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return;
    const QString find = textOf(argv[1]);
    QString s = textOf(argv[0]);
    // With an empty search text QString::replace would insert the new text between the characters,
    // so the text is left as it is.
    if (!find.isEmpty())
        s.replace(find, textOf(argv[2]));
    resultText(ctx, s);
}

void fnChr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 code = 0;
    if (anyNull(argc, argv) || !intArgument(ctx, argv[0], 0, code))
        return;
    // One QChar holds a single UTF-16 unit, so larger codes have no result here.
    if (code > 0xFFFF)
        return sqlite3_result_error(ctx, kBadCall, -1);
    resultText(ctx, QString(QChar(char16_t(code))));
}

void fnAsc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    const QString s = textOf(argv[0]);
    if (s.isEmpty())
        return sqlite3_result_error(ctx, kBadCall, -1);
    // Gives the first UTF-16 unit, the counterpart of fnChr.
    sqlite3_result_int(ctx, s[0].unicode());
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return;
    const std::optional<double> n = numberOf(argv[0]);
    if (!n)
        return sqlite3_result_error(ctx, kMismatch, -1);
    // floor goes towards the smaller number: Int(-2.5) is -3, not -2.
    resultNumber(ctx, std::floor(*n));
}

// Round(x[, places]) rounds halves to the even neighbour, as Jet does.
void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 places = 0;
    if (isNull(argv[0]) || (argc > 1 && (isNull(argv[1]) || !intArgument(ctx, argv[1], 0, places))))
        return;
    const std::optional<double> n = numberOf(argv[0]);
    if (!n)
        return sqlite3_result_error(ctx, kMismatch, -1);
    const double scale = std::pow(10.0, double(std::min<qint64>(places, 15)));
    // Round(0.125, 2) scales to 12.5, rounds to the even 12 and gives 0.12. Negative places were
    // refused above.
    const double r = std::nearbyint(*n * scale) / scale;
    if (places == 0)
        return resultNumber(ctx, r);
    sqlite3_result_double(ctx, r);
}

// & joins texts; a Null side counts as empty text, but Null & Null is Null.
void fnCat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString out;
    // Tells a row of Nulls, which stays Null, from parts that are all empty text, which give empty
    // text.
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            continue;
        any = true;
        out += textOf(argv[i]);
    }
    if (any)
        resultText(ctx, out);
}

// + joins two texts and adds anything else.
void fnAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return;
    // Both sides must be text to be joined. "1" + 2 adds up to 3, and "a" + 2 is a type mismatch.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT)
        return resultText(ctx, textOf(argv[0]) + textOf(argv[1]));
    const std::optional<double> a = numberOf(argv[0]), b = numberOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_error(ctx, kMismatch, -1);
    resultNumber(ctx, *a + *b);
}

// Mod and \ work on whole numbers: Jet rounds both sides first.
bool wholeOperands(sqlite3_context* ctx, int argc, sqlite3_value** argv, qint64& a, qint64& b)
{
    if (anyNull(argc, argv))
        return false;
    const std::optional<double> x = numberOf(argv[0]), y = numberOf(argv[1]);
    if (!x || !y) {
        sqlite3_result_error(ctx, kMismatch, -1);
        return false;
    }
    a = qint64(bankersRound(*x));
    b = qint64(bankersRound(*y));
    if (b == 0) {
        sqlite3_result_error(ctx, kDivision, -1);
        return false;
    }
    return true;
}

void fnMod(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 a = 0, b = 0;
    // The smallest 64-bit number modulo -1 overflows in C++, while the remainder by -1 is 0
    // anyway. The sign follows the left side: -7 Mod 3 is -1.
    if (wholeOperands(ctx, argc, argv, a, b))
        sqlite3_result_int64(ctx, b == -1 ? 0 : a % b);
}

void fnIntDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 a = 0, b = 0;
    if (wholeOperands(ctx, argc, argv, a, b))
        sqlite3_result_int64(ctx, b == -1 ? -a : a / b);
}

void fnPow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return;
    const std::optional<double> a = numberOf(argv[0]), b = numberOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_error(ctx, kMismatch, -1);
    const double r = std::pow(*a, *b);
    // A root of a negative number, such as (-8) ^ 0.5, and 0 ^ -1 have no finite value and fail.
    if (std::isnan(r) || std::isinf(r))
        return sqlite3_result_error(ctx, kBadCall, -1);
    resultNumber(ctx, r);
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return;
    // Gives Jet's own -1 for true, which the translator relies on when it uses the call as a plain
    // value.
    sqlite3_result_int(ctx, jetLike(textOf(argv[0]), textOf(argv[1])) ? -1 : 0);
}

// Standard deviation and variance, of a sample or of the whole population.
struct Spread {
    qint64 n;
    double mean;
    // Sum of the squared distances from the mean so far.
    double m2;
};

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Null rows are skipped and do not count towards n.
    if (isNull(argv[0]))
        return;
    const std::optional<double> x = numberOf(argv[0]);
    if (!x)
        return sqlite3_result_error(ctx, kMismatch, -1);
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    ++s->n;
    // The mean is updated row by row, without keeping the values. The order matters: delta uses
    // the old mean and m2 needs the new one. For 2 and 4 the mean goes to 2 and then 3, and m2 to
    // 0 and then 2, so the sample variance is 2 and that of the population 1.
    const double delta = *x - s->mean;
    s->mean += delta / double(s->n);
    s->m2 += delta * (*x - s->mean);
}

template<bool Sample, bool Root> void spreadFinal(sqlite3_context* ctx)
{
    // A size of 0 asks for the state without creating it, so a group with no counted row gives a
    // null pointer and the result Null.
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    // A sample divides by n - 1 and so needs two values; a whole population needs one.
    const qint64 minimum = Sample ? 2 : 1;
    if (!s || s->n < minimum)
        return;
    const double variance = s->m2 / double(Sample ? s->n - 1 : s->n);
    sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

// First and Last: the value of the group's first or last row, Null or not.
struct Pick {
    // A copy owned by this struct; SQLite frees the struct's memory but not what it points to.
    sqlite3_value* value;
    // Tells that a row has been taken, which a Null value in the first row must count as too.
    bool seen;
};

template<bool Last> void pickStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, sizeof(Pick)));
    if (!p)
        return sqlite3_result_error_nomem(ctx);
    if (p->seen && !Last)
        return;
    // On the first row the pointer is still null, which sqlite3_value_free accepts. Last frees the
    // copy of the row before.
    sqlite3_value_free(p->value);
    // The argument is valid only during this call, so a copy has to be kept for the end of the
    // group.
    p->value = sqlite3_value_dup(argv[0]);
    p->seen = true;
}

void pickFinal(sqlite3_context* ctx)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, 0));
    if (!p || !p->value)
        return;
    // SQLite copies the value into the result, so ours can be freed right after.
    sqlite3_result_value(ctx, p->value);
    sqlite3_value_free(p->value);
}

// The JETTEXT collation.
int collateJetText(void*, int la, const void* a, int lb, const void* b)
{
    // The lengths are in bytes, and the texts need not end in a zero byte.
    return compareJetTextUtf8(static_cast<const char*>(a), la, static_cast<const char*>(b), lb);
}

struct Scalar {
    const char* name;
    int args; // -1: any number
    Fn fn;
};

// SQLite picks a function by name and number of arguments, so a function with optional arguments
// has a row for each count. These counts have to cover the limits in the translator's kFunctions:
// Mid takes 2 or 3 arguments and has two rows.
const Scalar kScalars[] = {
    {"jet_left", 2, fnLeft},
    {"jet_right", 2, fnRight},
    {"jet_mid", 2, fnMid},
    {"jet_mid", 3, fnMid},
    {"jet_len", 1, fnLen},
    {"jet_instr", 2, fnInStr},
    {"jet_instr", 3, fnInStr},
    {"jet_instr", 4, fnInStr},
    {"jet_ucase", 1, textFunction<upper>},
    {"jet_lcase", 1, textFunction<lower>},
    {"jet_trim", 1, trimFunction<true, true, trimBoth>},
    {"jet_ltrim", 1, trimFunction<true, false, trimLeft>},
    {"jet_rtrim", 1, trimFunction<false, true, trimRight>},
    {"jet_cstr", 1, textFunction<cstr>},
    {"jet_val", 1, fnVal},
    {"jet_str", 1, fnStr},
    {"jet_cint", 1, fnCInt},
    {"jet_clng", 1, fnCLng},
    {"jet_cdbl", 1, fnCDbl},
    {"jet_cdate", 1, fnCDate},
    {"jet_format", 1, fnFormat},
    {"jet_format", 2, fnFormat},
    {"jet_year", 1, datePart<0>},
    {"jet_month", 1, datePart<1>},
    {"jet_day", 1, datePart<2>},
    {"jet_space", 1, fnSpace},
    {"jet_replace", 3, fnReplace},
    {"jet_chr", 1, fnChr},
    {"jet_asc", 1, fnAsc},
    {"jet_int", 1, fnInt},
    {"jet_round", 1, fnRound},
    {"jet_round", 2, fnRound},
    {"jet_cat", -1, fnCat},
    {"jet_add", 2, fnAdd},
    {"jet_mod", 2, fnMod},
    {"jet_idiv", 2, fnIntDiv},
    {"jet_pow", 2, fnPow},
    {"jet_like", 2, fnLike},
};

} // namespace

// Functions and collations belong to one connection, so this has to run on each connection before
// translated SQL is prepared on it.
void registerJetFunctions(sqlite3* db)
{
    // Translated SQL quotes every name; a name that resolves to nothing must
    // fail as an unknown field, not turn into a text as SQLite's legacy
    // double-quoted strings would have it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // Deterministic lets SQLite work out a call with constant arguments once instead of for each
    // row. A function added to kScalars must therefore depend on nothing but its arguments.
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (const Scalar& s : kScalars)
        sqlite3_create_function(db, s.name, s.args, pure, nullptr, s.fn, nullptr, nullptr);
    // The clock's functions change from call to call.
    sqlite3_create_function(db, "jet_date", 0, SQLITE_UTF8, nullptr, fnDate, nullptr, nullptr);
    sqlite3_create_function(db, "jet_now", 0, SQLITE_UTF8, nullptr, fnNow, nullptr, nullptr);
    // The four spread functions share one step and differ just in the final one: the first flag
    // chooses sample or population, the second takes the root.
    sqlite3_create_function(
        db, "jet_stdev", 1, SQLITE_UTF8, nullptr, nullptr, spreadStep, spreadFinal<true, true>);
    sqlite3_create_function(
        db, "jet_stdevp", 1, SQLITE_UTF8, nullptr, nullptr, spreadStep, spreadFinal<false, true>);
    sqlite3_create_function(
        db, "jet_var", 1, SQLITE_UTF8, nullptr, nullptr, spreadStep, spreadFinal<true, false>);
    sqlite3_create_function(
        db, "jet_varp", 1, SQLITE_UTF8, nullptr, nullptr, spreadStep, spreadFinal<false, false>);
    // First and Last differ only in the step; which row counts as first is the order in which
    // SQLite visits the group.
    sqlite3_create_function(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, pickStep<false>, pickFinal);
    sqlite3_create_function(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, pickStep<true>, pickFinal);
    sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, collateJetText);
}

} // namespace jet
