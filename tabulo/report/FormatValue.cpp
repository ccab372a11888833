// Tabulo's shared value formatting (see FormatValue.h).
#include "tabulo/report/FormatValue.h"

#include "platform/jet/Dao.h"

#include <QDate>
#include <QDateTime>

namespace tabulo {

namespace {

// The decimals rule: cut or pad the fraction of "%f" text to decimals
// digits; with 0 the point goes too.
QString fixDecimals(QString text, int decimals)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return decimals > 0 ? text + QLatin1Char('.') + QString(decimals, u'0') : text;
    const qsizetype fraction = text.size() - point - 1;
    if (fraction < decimals)
        text += QString(decimals - fraction, u'0');
    else
        text.chop(fraction - decimals);
    if (decimals == 0)
        text.chop(1);
    return text;
}

// A date as MM/dd/yyyy, written digit by digit: a date format goes through
// the locale's parser for every value, and a data view shows thousands.
QString dayText(const QDate& day)
{
    // The parts taken at once: each of year, month and day works the whole
    // date out anew.
    int year = 0, month = 0, dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (year < 1000 || year > 9999)
        return day.toString(QStringLiteral("MM/dd/yyyy"));
    char16_t text[10] = {0, 0, u'/', 0, 0, u'/'};
    const auto put = [&text](int at, int value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
    };
    put(0, month, 2);
    put(3, dayOfMonth, 2);
    put(6, year, 4);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

} // namespace

QString FormatVariant(const QVariant& value, int decimals)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::UChar:
        return QString::asprintf("0x%02hX", static_cast<unsigned short>(value.toUInt()));
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Float:
        return QString::asprintf("%e", double(value.toFloat()));
    case QMetaType::Double: {
        const QString text = QString::asprintf("%f", value.toDouble());
        return decimals >= 0 ? fixDecimals(text, decimals) : text;
    }
    case QMetaType::QDate:
        return dayText(value.toDate());
    case QMetaType::QDateTime:
        return dayText(value.toDateTime().date());
    default:
        return value.toString();
    }
}

QString FormatField(const jet::Field& field, int decimals)
{
    const int type = field.Type();
    if (type == jet::dbText || type == jet::dbMemo)
        return field.Text();
    return FormatVariant(field.Value(), decimals);
}

void FormatNumberString(QString& text, int impliedDecimals, bool withDollarSign)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    text.remove(0, start);
    // The sign is kept apart, so it never counts as a digit of a group.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('0'))
        ++start;
    text.remove(0, start);

    qsizetype d = impliedDecimals;
    if (const qsizetype point = text.indexOf(QLatin1Char('.')); point >= 0) {
        d = text.size() - point - 1;
        text.remove(QLatin1Char('.'));
    }
    if (text.size() > d + 3) {
        const qsizetype groups = (text.size() - d - 1) / 3;
        for (qsizetype i = 0; i < groups; ++i)
            text.insert(text.size() - 4 * i - d - 3, QLatin1Char(','));
    }
    while (text.size() <= d)
        text.insert(0, QLatin1Char('0'));
    if (d > 0)
        text.insert(text.size() - d, QLatin1Char('.'));
    if (withDollarSign)
        text.insert(0, QLatin1Char('$'));
    // A negative amount reads -$1,234.50, the sign before the dollar.
    if (negative)
        text.insert(0, QLatin1Char('-'));
}

} // namespace tabulo
