#include "core/TextHelpers.h"

#include "platform/ui/MsgBox.h"

#include <QDateTime>

namespace kb {

namespace {

// Characters from position `from` (counting from 1), `count` of them; a
// piece the text is too short for is empty.
QString Mid(const QString& text, int from, int count = -1)
{
    return text.mid(from - 1, count);
}

int digitValue(QChar c)
{
    return c.isDigit() ? c.digitValue() : 0;
}

} // namespace

QString FormatDBDate(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    return Mid(stored, 5, 2) + u'/' + Mid(stored, 7, 2) + u'/' + Mid(stored, 1, 4);
}

QString DateToDB(QString& shown)
{
    if (shown.isEmpty())
        return {};
    DigitsOnly(shown);
    return Mid(shown, 5, 4) + Mid(shown, 1, 4);
}

void FixDateEntry(QString& typed)
{
    QString t = typed.left(8);
    switch (t.size()) {
    case 5:
    case 6:
        t = t.leftJustified(6, u'0');
        typed = Mid(t, 1, 2) + u'/' + Mid(t, 3, 2) + QStringLiteral("/20") + Mid(t, 5, 2);
        break;
    case 7:
    case 8:
        t = t.leftJustified(8, u'0');
        typed = Mid(t, 1, 2) + u'/' + Mid(t, 3, 2) + u'/' + Mid(t, 5, 4);
        break;
    default:
        typed.clear();
    }
}

void DigitsToDate(QString& text)
{
    DigitsOnly(text);
    text = text.left(6);
    if (text.size() == 6)
        text = Mid(text, 1, 2) + u'/' + Mid(text, 3, 2) + u'/' + Mid(text, 5, 2);
    else
        text.clear();
}

namespace {

bool isLeapYear(const QString& typed)
{
    const int year = Mid(typed, 5, 4).toInt();
    if (Mid(typed, 7, 2) == QStringLiteral("00"))
        return year % 16 == 0;
    return year % 4 == 0;
}

// Whether the last of the typed characters can stand where it is.
bool lastCharFits(const QString& typed)
{
    const int n = typed.size();
    const int d = digitValue(typed.back());
    const int month = Mid(typed, 1, 2).toInt();
    switch (n) {
    case 1:
        return d <= 1;
    case 2:
        if (typed[0] == u'0')
            return d >= 1;
        if (typed[0] == u'1')
            return d <= 2;
        return true;
    case 3:
        return month == 2 ? d <= 2 : d <= 3;
    case 4:
        if (month == 2 || typed[2] != u'3')
            return true;
        if (month == 4 || month == 6 || month == 9 || month == 11)
            return d < 1;
        return d < 2;
    case 5:
        return d == 1 || d == 2;
    case 6:
        return typed[4] != u'1' || d == 9;
    case 7:
        return true;
    default:
        return false;
    }
}

} // namespace

void CheckDateText(QString& typed)
{
    if (typed.isEmpty())
        return;
    if (typed.size() == 8) {
        if (Mid(typed, 1, 2).toInt() == 2 && !isLeapYear(typed) && Mid(typed, 3, 2).toInt() > 28)
            typed = typed.left(3);
        return;
    }
    if (!lastCharFits(typed))
        typed.chop(1);
}

QString FormatMoney(double amount)
{
    return QString::number(amount, 'f', 2);
}

void FormatPhone(QString& phone)
{
    if (phone.isEmpty())
        return;
    QString t = phone.left(10);
    if (t.size() >= 7 && t.size() <= 9)
        t = QStringLiteral("000") + t.left(7);
    if (t.size() == 10)
        phone = Mid(t, 1, 3) + u' ' + Mid(t, 4, 3) + u'-' + Mid(t, 7, 4);
    else
        phone.clear();
}

void FormatZip(QString& zip)
{
    const QString t = zip.left(9);
    if (t.size() == 9)
        zip = t.left(5) + u'-' + Mid(t, 6, 4);
    else if (t.size() >= 5)
        zip = t.left(5) + QStringLiteral("-0000");
    else
        zip.clear();
}

void DigitsOnly(QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    text = digits;
}

void StripCRLF(QString& text, QString& result)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    result = text;
}

QString FixQuotes(QString& text)
{
    text.replace(u'"', u'\'');
    return text;
}

QString TrimBlanks(const QString& text)
{
    // A part of the text shares its characters.
    const QStringView whole(text);
    const QStringView trimmed = TrimBlanks(whole);
    // Most texts have no blanks to lose: those are shared as they are.
    if (trimmed.size() == whole.size())
        return text;
    return text.mid(trimmed.data() - whole.data(), trimmed.size());
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.sliced(from, to - from);
}

bool IsEmailValid(const QString& address)
{
    const qsizetype at = address.indexOf(u'@');
    return at >= 0 && address.indexOf(u'.', at + 1) > at;
}

void BadEmailMsg()
{
    MsgBox(QStringLiteral("Bad Email address:\nCheck it has '@' followed by '.'\nExample: jdoe@example.com"),
        vbOKOnly | vbInformation);
}

QString CsvValueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        return moment.time() == QTime(0, 0) ? moment.date().toString(QStringLiteral("M/d/yyyy"))
                                            : moment.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    return value.toString();
}

void CsvPhoneRules(QString& value)
{
    if (value == QLatin1String("000 000-0000"))
        value.clear();
    if (value.startsWith(QLatin1String("000")))
        value = value.right(8);
}

} // namespace kb
