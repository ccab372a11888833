// Display and storage rules of the member grids' phone, ZIP, date, yes/no
// and e-mail status cells.
#include "members/GridDisplay.h"

#include "core/MemberRecord.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <array>

namespace kb {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString PhoneDisplay(const QString& stored)
{
    // A phone that starts with a digit other than 0 and has no exponent
    // letter reads as a number of at least 1: known without Val's copies
    // of the text, grid row after grid row.
    const bool atLeastOne = !stored.isEmpty() && stored[0] >= u'1' && stored[0] <= u'9'
        && std::none_of(stored.begin(), stored.end(),
            [](QChar c) { return c == u'E' || c == u'e' || c == u'D' || c == u'd'; });
    if (!atLeastOne && Val(stored) == 0)
        return {};
    return PhoneCell(stored);
}

QString ZipDisplay(const QString& stored)
{
    const QStringView first5 = QStringView(stored).left(5);
    if (first5 == u"99999" || first5 == u"00000")
        return {};
    // The first nine digits as FormatZip and ZipCell show them: none under
    // five, five alone where the extension is missing or 0000.
    std::array<QChar, 10> zip {};
    int digits = 0;
    for (QChar c : stored) {
        if (!isDigit(c))
            continue;
        zip[size_t(digits < 5 ? digits : digits + 1)] = c;
        if (++digits == 9)
            break;
    }
    if (digits < 5)
        return {};
    if (digits < 9 || QStringView(zip.data() + 6, 4) == u"0000")
        return QString(zip.data(), 5);
    zip[5] = u'-';
    return QString(zip.data(), 10);
}

QString FlagDisplay(const QString& stored)
{
    const QString value = stored.toLower();
    return value.isEmpty() || value == QLatin1String("false") ? QString() : QStringLiteral("Y");
}

QString DateDisplay(const QString& stored)
{
    if (std::all_of(stored.begin(), stored.end(), [](QChar c) { return c == u' '; }))
        return {};
    if (stored.size() < 8)
        return FormatDBDate(stored);
    // "yyyymmdd..." as FormatDBDate shows it, made in one piece.
    const QChar shown[] = {stored[4], stored[5], u'/', stored[6], stored[7], u'/', stored[0], stored[1], stored[2],
        stored[3]};
    return QString(shown, 10);
}

QString EmailStatusDisplay(const QString& code, const QString& email)
{
    if (TrimBlanks(email).isEmpty())
        return {};
    const double value = Val(code);
    const bool quiet = value == 0 || value == 1 || value == 2 || value == 3 || value == 10;
    return quiet ? QString() : code;
}

QString StoredPhone(const QString& typed)
{
    QString phone = typed;
    FormatPhone(phone);
    return phone;
}

QString PhoneCell(const QString& stored)
{
    return stored.startsWith(QLatin1String("000")) ? stored.right(8) : stored;
}

QString StoredZip(const QString& typed)
{
    const QString first5 = typed.left(5);
    QString zip = first5 == QLatin1String("00000") || first5 == QLatin1String("99999") ? QString() : typed;
    FormatZip(zip);
    return zip;
}

QString ZipCell(const QString& stored)
{
    return stored.endsWith(QLatin1String("0000")) ? stored.left(5) : stored;
}

QString RecordText(const MemberRecord& record, const QString& field)
{
    const auto& fields = MemberFields();
    const auto found = std::find_if(fields.begin(), fields.end(),
        [&](const MemberField& f) { return f.name.compare(field, Qt::CaseInsensitive) == 0; });
    if (found == fields.end())
        return {};
    const QVariant value = found->value(record);
    QString text = value.typeId() == QMetaType::Bool
        ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
        : value.toString();
    text.replace(QChar(0), u' ');
    return TrimBlanks(text);
}

} // namespace kb
