// Number, sign, date and text formats of printed report objects.
#include "tabulo/print/TextFormats.h"

#include "platform/print/DeviceContext.h"
#include "tabulo/report/CReportObject.h"
#include "tabulo/report/FormatValue.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace tabulo {

namespace {

bool isCurrency(const CReportObject& o)
{
    return o.NumberFormat() == NF_Currency;
}

// `chars` is a set, not a prefix: with "$-" both "$-5.00" and "-$5.00" come down to "5.00". Text
// made only of these characters ends up empty.
void dropLeading(QString& text, const QString& chars)
{
    while (!text.isEmpty() && chars.contains(text.front()))
        text.remove(0, 1);
}

const char* const shortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const longMonths[] = {"January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December"};

// A word written as a list writes it, when the list has it (ignoring case).
bool fromList(const QString& word, const QStringList& list, QString& out)
{
    // `out` is touched only on a match, so a caller that gets false can still append its own form
    // of the word. The list's spelling wins: "ibm" comes out as "IBM".
    for (const QString& entry : list)
        if (entry.compare(word, Qt::CaseInsensitive) == 0) {
            out += entry;
            return true;
        }
    return false;
}

QString capitalised(const QString& word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// Rebuilds a lower-cased text word by word, each word by `wordForm`.
template<class WordForm> QString rebuild(const QString& text, WordForm wordForm)
{
    // Lower-casing first discards the capitals as typed; the ones in the result come from
    // `wordForm` alone.
    QString rest = text.toLower();
    QString out;
    QString word;
    while (!rest.isEmpty()) {
        // NextWord hands back either a run of blanks with an empty word, or a word with 0 blanks.
        // The run is copied at its full length, so spacing survives, and `wordForm` is then called
        // with an empty word, which it must accept.
        out += QString(NextWord(rest, word), QLatin1Char(' '));
        if (word == QLatin1String(",") || word == QLatin1String("."))
            out += word;
        else
            wordForm(word, rest, out);
    }
    return out;
}

} // namespace

void FormatNumberText(QString& text, const CReportObject& o)
{
    // A negative number of places counts as none.
    const int d = o.DecimalPlaces < 0 ? 0 : o.DecimalPlaces;
    const int format = o.NumberFormat();
    switch (o.FieldType) {
    case 3:
    case 4:
        // Types 3 and 4 only get the sign appended, so "12" prints as "12%"; the types below are
        // multiplied by 100 first.
        if (format == NF_Percent) {
            text += QLatin1Char('%');
        } else if (format != NF_General) {
            // The text of these types is taken to have no decimals, so they are written as zeros
            // before the shared formatting: "42" with two places goes on as "42.00".
            if (d > 0)
                text += QLatin1Char('.') + QString(d, QLatin1Char('0'));
            FormatNumberString(text, d, format == NF_Currency);
        }
        break;
    case 5:
    case 6:
    case 7:
        // 0.125 with one place becomes "12.5%". Text that doesn't parse as a number converts to 0
        // and prints as a zero percentage.
        if (format == NF_Percent)
            text = QString::asprintf("%.*f", d, text.trimmed().toDouble() * 100) + QLatin1Char('%');
        else if (format != NF_General)
            FormatNumberString(text, d, format == NF_Currency);
        break;
    default:
        break;
    }
}

// Rewrites the sign of text already formatted and returns whether the value is below zero,
// whichever sign format applies. The sign is read from `value`, not from the text; types other
// than those listed, null and zero all count as not negative.
bool ApplySignFormat(QString& text, const CReportObject& o, const QVariant& value)
{
    bool negative = false;
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        negative = value.toDouble() < 0;
        break;
    default:
        break;
    }
    const QString dollar = isCurrency(o) ? QStringLiteral("$") : QString();
    switch (o.SignFormat()) {
    case SF_Parentheses:
        // The dollar sign and minus are stripped in whatever order they stand, then the dollar is
        // put back inside for currency: "-$12.50" becomes "($12.50)".
        if (negative) {
            dropLeading(text, QStringLiteral("$-"));
            text = QLatin1Char('(') + dollar + text + QLatin1Char(')');
        }
        break;
    case SF_MinusSuffix:
        if (negative) {
            dropLeading(text, QStringLiteral("$-"));
            text = dollar + text + QLatin1Char('-');
        }
        break;
    case SF_PlusMinusPrefix:
        // A negative text keeps the minus it came with; zero gets a plus.
        if (!negative)
            text.prepend(QLatin1Char('+'));
        break;
    case SF_PlusMinusSuffix:
        if (negative) {
            if (text.startsWith(QLatin1Char('-')))
                text.remove(0, 1);
            text += QLatin1Char('-');
        } else {
            text += QLatin1Char('+');
        }
        break;
    default:
        break;
    }
    return negative;
}

// Gives the width of the trailing signs this text lacks but others in its format may carry, so
// that decimal points can line up. With parentheses, "(5.00)" needs nothing while "5.00" needs the
// width of ")".
int DecimalAlignWidth(kb::DeviceContext& dc, const CReportObject& o, const QString& text)
{
    if (o.NumberAlignment() != AlignDecimal)
        return 0;
    const auto width = [&dc](const char* s) { return dc.GetTextExtent(QString::fromLatin1(s)).width(); };
    int w = 0;
    switch (o.SignFormat()) {
    case SF_Parentheses:
        if (!text.endsWith(QLatin1Char(')')))
            w = width(")");
        break;
    case SF_MinusSuffix:
        if (!text.endsWith(QLatin1Char('-')))
            w = width("-");
        break;
    case SF_PlusMinusSuffix:
        // Either sign could stand here, so the wider one is reserved.
        if (!text.endsWith(QLatin1Char('-')) && !text.endsWith(QLatin1Char('+')))
            w = std::max(width("+"), width("-"));
        break;
    default:
        break;
    }
    if (o.NumberFormat() == NF_Percent && !text.endsWith(QLatin1Char('%')))
        w += width("%");
    return w;
}

// Works on text of the exact form mm/dd/yyyy; anything else is left as it was, as it is for a
// DateFormat outside 0 to 4.
void FormatDateText(const CReportObject& o, QString& text)
{
    if (text.size() != 10 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/'))
        return;
    const QString digits = text.left(2) + text.mid(3, 2) + text.mid(6, 4);
    for (QChar c : digits)
        if (!c.isDigit())
            return;
    const int month = text.left(2).toInt();
    const int day = text.mid(3, 2).toInt();
    // The month must be checked because it indexes the name tables below. The day is held to 31
    // whatever the month.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return;
    // Only day and month lose their leading zero: 03/05/2024 in format 0 gives "3/5/2024", and in
    // format 4 "5 Mar 24".
    const bool z = o.SuppressZeroDates();
    const QString mm = z ? QString::number(month) : text.left(2);
    const QString dd = z ? QString::number(day) : text.mid(3, 2);
    const QString yyyy = text.mid(6, 4);
    const QString yy = yyyy.right(2);
    switch (o.DateFormat) {
    case 0: text = mm + QLatin1Char('/') + dd + QLatin1Char('/') + yyyy; break;
    case 1: text = mm + QLatin1Char('/') + dd + QLatin1Char('/') + yy; break;
    case 2: text = QString::fromLatin1(shortMonths[month - 1]) + QLatin1Char(' ') + dd + QLatin1Char(',') + yyyy; break;
    case 3: text = QString::fromLatin1(longMonths[month - 1]) + QLatin1Char(' ') + dd + QLatin1Char(',') + yyyy; break;
    case 4: text = dd + QLatin1Char(' ') + QString::fromLatin1(shortMonths[month - 1]) + QLatin1Char(' ') + yy; break;
    default: break;
    }
}

void ApplyTextFormat(const CReportObject& o, QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    switch (o.TextFormat()) {
    case TF_Upper: text = text.toUpper(); break;
    case TF_Lower: text = text.toLower(); break;
    case TF_Title: text = TitleCase(text); break;
    case TF_Name: text = NameCase(text); break;
    case TF_Address: text = AddressCase(text); break;
    case TF_SocialSecurity:
        // Only the length is tested, not that the characters are digits.
        if (text.size() == 9 && text != QString(9, QLatin1Char(' '))) {
            // The en dash of the Windows code page (0x96).
            text.insert(5, QChar(0x2013));
            // The later position is filled first, so that this index still counts from the
            // original text: 123456789 is split after the fifth character, then after the third,
            // giving groups of 3, 2 and 4.
            text.insert(3, QChar(0x2013));
        }
        break;
    default:
        break;
    }
}

void AppendOrdinalSuffix(QString& text)
{
    if (text.isEmpty() || !text.back().isDigit())
        return;
    // A tens digit of 1 takes "th" whatever follows: 12 gives "12th" and 112 "112th", but 22 gives
    // "22nd".
    if (text.size() >= 2 && text.at(text.size() - 2) == QLatin1Char('1')) {
        text += QStringLiteral("th");
        return;
    }
    switch (text.back().unicode()) {
    case '1': text += QStringLiteral("st"); break;
    case '2': text += QStringLiteral("nd"); break;
    case '3': text += QStringLiteral("rd"); break;
    default: text += QStringLiteral("th"); break;
    }
}

// Takes the next piece off the front of `rest`: "st. paul" yields "st", ".", one blank, then
// "paul". A non-empty `rest` shrinks on each call, which is what ends the loop in `rebuild`.
int NextWord(QString& rest, QString& word)
{
    qsizetype blanks = 0;
    while (blanks < rest.size() && rest.at(blanks) == QLatin1Char(' '))
        ++blanks;
    if (blanks > 0) {
        rest.remove(0, blanks);
        word.clear();
        return int(blanks);
    }
    qsizetype stop = 0;
    while (stop < rest.size() && rest.at(stop) != QLatin1Char(',') && rest.at(stop) != QLatin1Char('.')
        && rest.at(stop) != QLatin1Char(' '))
        ++stop;
    // Without this a leading comma or period would consume nothing and the caller would loop
    // forever.
    if (stop == 0)
        stop = 1; // a "," or "." of its own
    word = rest.left(stop);
    rest.remove(0, stop);
    return 0;
}

// Hyphens and apostrophes don't split words, so "new-york" becomes "New-york" and "int'l" can
// match the list whole.
QString TitleCase(const QString& text)
{
    static const QStringList keep = {QStringLiteral("AIM"), QStringLiteral("IBM"), QStringLiteral("Int'l"),
        QStringLiteral("MFS"), QStringLiteral("PBHG"), QStringLiteral("TA"), QStringLiteral("TI")};
    return rebuild(text, [](const QString& word, QString&, QString& out) {
        if (!fromList(word, keep, out))
            out += capitalised(word);
    });
}

QString NameCase(const QString& text)
{
    struct Prefix {
        const char* prefix;
        bool first, after;
    };
    // `first` capitalises the word's first letter, `after` the letter following the prefix:
    // "d'angelo" becomes "d'Angelo", "mcdonald" becomes "McDonald" and "macintosh" becomes
    // "Macintosh".
    static const Prefix prefixes[] = {
        {"d'", false, true}, {"O'", true, true}, {"Mace", true, false}, {"Maci", true, false},
        {"Maco", true, false}, {"Mc", true, true}};
    static const QStringList numerals = {
        QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV")};
    QString trimmed = text;
    // Trailing space would leave `rest` non-empty after the last word and hide a closing numeral.
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    return rebuild(trimmed, [](QString word, QString& rest, QString& out) {
        // The part after a hyphen goes back into `rest` to be treated as a word of its own:
        // "smith-jones" is written as "Smith-", then "Jones". The search starts at 1, so a leading
        // hyphen doesn't split.
        if (const qsizetype dash = word.indexOf(QLatin1Char('-'), 1); dash > 0) {
            rest.prepend(word.mid(dash + 1));
            // Numerals count only at the very end of the name: "henry iv" gives "Henry IV", but a
            // leading "ii" gives "Ii".
            word.truncate(dash + 1);
        } else if (rest.isEmpty() && fromList(word, numerals, out)) {
            return;
        }
        bool first = true, after = false;
        qsizetype prefixLength = 0;
        for (const Prefix& p : prefixes) {
            if (word.startsWith(QString::fromLatin1(p.prefix), Qt::CaseInsensitive)) {
                first = p.first;
                after = p.after;
                prefixLength = qsizetype(std::strlen(p.prefix));
                break;
            }
        }
        if (first && !word.isEmpty())
            word[0] = word.at(0).toUpper();
        // A word that is just the prefix, such as "mc", has no letter after it to index.
        if (after && prefixLength < word.size())
            word[prefixLength] = word.at(prefixLength).toUpper();
        out += word;
    });
}

QString AddressCase(const QString& text)
{
    static const QStringList keep = QStringLiteral(
        "AK AL AR AZ CA CO CT D' DC DE FL GA HI IA ID IL IN KS KY LA MA Mc MD ME MI MN MO MS MT NC ND NE NH NJ NM "
        "NV NW NY O' OH OK OR PA PR RI SC SD SE SW TN TS TX UT VA VT WA WI WV WY")
                                        .split(QLatin1Char(' '));
    // Entries match whole words only, wherever they stand: "salem, or" gives "Salem, OR", and "in"
    // is written "IN" even mid-phrase.
    return rebuild(text, [](const QString& word, QString&, QString& out) {
        if (!fromList(word, keep, out))
            out += capitalised(word);
    });
}

// `commaTrim` 1 trims the front, 2 the end, 3 both; other values return the text unchanged. With
// ", " as `chars`, mode 3 turns ", a, b, " into "a, b".
QString TrimBy(const QString& text, int commaTrim, const QString& chars)
{
    QString out = text;
    if (commaTrim == 1 || commaTrim == 3)
        dropLeading(out, chars);
    if (commaTrim == 2 || commaTrim == 3)
        while (!out.isEmpty() && chars.contains(out.back()))
            out.chop(1);
    return out;
}

} // namespace tabulo
