// Reading the one-field file: its header and member lines, each checked, so
// that an import refuses a file that is not one of ours before it writes.
#include "userfields/OneFieldFile.h"

#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/jet/JetTypes.h"
#include "userfields/UserFieldNames.h"
#include "userfields/UserGrid.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace kb {

namespace {

// Turns the text of a one-field file into a checked header and a list of typed member values.
// FileLines cuts the text into lines, ParseFieldHeader reads the first, and its type, size and
// code then steer ParseMemberLines, which converts each value through lineValue. Any mismatch ends
// in refuse, which throws with the one-based line number, so a caller gets a complete result or
// none.
[[noreturn]] void refuse(int line, const QString& why)
{
    // The reason goes in last, so a percent sign in text quoted from the file is not taken for a
    // placeholder.
    throw Error(3751, QStringLiteral("Line %1 of the file: %2").arg(line).arg(why));
}

// The database type number that a type code's letter stores in.
int typeOfCode(const QString& code)
{
    // An empty code is read as a blank and ends at -1, which no header type can equal because the
    // header allows digits only.
    switch (code.isEmpty() ? u' ' : code.at(0).unicode()) {
    case u'B':
        return jet::dbBoolean;
    case u'L':
        return jet::dbLong;
    case u'C':
        return jet::dbDouble;
    case u'T':
    case u'D':
    case u'N':
        return jet::dbText;
    case u'M':
        return jet::dbMemo;
    default:
        return -1;
    }
}

// The value of a member line as its target column stores it.
QVariant lineValue(const QString& text, bool quoted, int type, long size, const QString& code, int line)
{
    // Numbers must stand unquoted, and an empty value is refused too, since it does not convert.
    // For a whole-number column 1e3 is stored as 1000, while 2.5 and 2147483648 are refused.
    if (type == jet::dbBoolean || type == jet::dbLong || type == jet::dbDouble) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (quoted || !ok || !std::isfinite(number))
            refuse(line, QStringLiteral("\"%1\" is not a number.").arg(text));
        if (type == jet::dbBoolean)
            return number != 0;
        if (type == jet::dbDouble)
            return number;
        // The range first: converting a double beyond the integer's range
        // (1e30, inf, nan) is undefined.
        if (!(number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
            || number != std::trunc(number))
            refuse(line, QStringLiteral("\"%1\" is not a whole number the field can hold.").arg(text));
        return static_cast<qint32>(number);
    }
    // Empty text, quoted or not, becomes an invalid QVariant instead of an empty string.
    if (text.isEmpty())
        return {};
    QString stored = text;
    if (code.startsWith(u'D')) {
        stored = DateToDB(stored);
        if (stored.size() != 8)
            refuse(line, QStringLiteral("\"%1\" is not a date mm/dd/yyyy.").arg(text));
    } else if (code.startsWith(u'N')) {
        DigitsOnly(stored);
        FormatPhone(stored);
        if (stored.isEmpty())
            refuse(line, QStringLiteral("\"%1\" is not a telephone number.").arg(text));
    }
    // Measured after the date or telephone conversion, because the converted text is what gets
    // stored. Memo values have no limit here.
    if (type == jet::dbText && stored.size() > size)
        refuse(line, QStringLiteral("\"%1\" is longer than the field's %2 characters.").arg(text).arg(size));
    return stored;
}

} // namespace

QList<QStringView> FileLines(const QString& text)
{
    // The views point into the caller's text, which must outlive them. "a\r\nb\r\n" gives "a", "b"
    // and a final empty line.
    QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

FieldHeader ParseFieldHeader(QStringView line)
{
    // The digit limits keep the later number conversions from overflowing. A line such as
    // "Notes",10,20,"T20",3 fits: name, type, size, type code, fill option.
    static const QRegularExpression shape(QStringLiteral("^\"([^\"]*)\",(\\d{1,3}),(\\d{1,3}),\"([A-Z]\\d{0,3})\",(\\d{1,2}|\"\")$"));
    const QRegularExpressionMatch m = shape.match(line.toString());
    if (!m.hasMatch())
        refuse(1, QStringLiteral("the header is not a field's name, type, size, type code and fill option."));
    FieldHeader h;
    h.name = m.captured(1);
    h.type = m.captured(2).toInt();
    h.size = m.captured(3).toLong();
    h.code = m.captured(4);
    h.fillOption = m.captured(5) == QLatin1String("\"\"") ? QString() : m.captured(5);
    if (!IsValidFieldName(h.name))
        refuse(1, QStringLiteral("\"%1\" cannot name a field.").arg(h.name));
    if (typeOfCode(h.code) != h.type)
        refuse(1, QStringLiteral("the type code %1 does not belong to the type %2.").arg(h.code).arg(h.type));
    if (h.type == jet::dbText && (h.size < 1 || h.size > 255))
        refuse(1, QStringLiteral("a text field's size must be 1 to 255."));
    // T20 needs size 20. A bare T counts as 0 and always fails, as the size is at least 1 by now.
    if (h.code.startsWith(u'T') && h.code.mid(1).toLong() != h.size)
        refuse(1, QStringLiteral("the type code %1 does not agree with the size %2.").arg(h.code).arg(h.size));
    // An empty fill option converts to 0 and passes.
    if (h.fillOption.toInt() > UserGrid::kFillOptions - 1)
        refuse(1, QStringLiteral("there is no fill option %1.").arg(h.fillOption));
    return h;
}

std::vector<MemberLine> ParseMemberLines(const QList<QStringView>& lines, int type, long size, const QString& code)
{
    std::vector<MemberLine> parsed;
    parsed.reserve(size_t(lines.size()));
    // Index 0 is the header, so i + 1 is the line number a user would count.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        // Only the last line may be empty, as left by a final line break; an empty line further up
        // is refused below.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        // The certificate is the first quoted field; only the comma after it
        // separates, so a value may hold commas and quotes.
        const qsizetype close = line.indexOf(u'"', 1);
        // In "1234","Smith, "Al"" the closing quote is at 5 and the value starts at 7; dropping
        // its outer quotes leaves Smith, "Al".
        if (!line.startsWith(u'"') || close < 0 || line.mid(close + 1, 1) != QLatin1String(","))
            refuse(i + 1, QStringLiteral("a member line starts with the certificate in double quotes."));
        QStringView value = line.mid(close + 2);
        // The length test keeps a single quote character from counting as both the opening and the
        // closing one.
        const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
        if (quoted)
            value = value.mid(1, value.size() - 2);
        parsed.push_back({line.mid(1, close - 1).trimmed().toString(),
            lineValue(value.toString(), quoted, type, size, code, i + 1)});
    }
    return parsed;
}

} // namespace kb
