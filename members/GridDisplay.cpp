// Display and storage rules of the member grids' phone, ZIP, date, yes/no
// and e-mail status cells.
#include "members/GridDisplay.h"

#include "core/MemberRecord.h"
#include "core/TextHelpers.h"

#include <algorithm>

namespace kb {

QString PhoneDisplay(const QString& stored)
{
    if (Val(stored) == 0)
        return {};
    return PhoneCell(stored);
}

QString ZipDisplay(const QString& stored)
{
    const QString first5 = stored.left(5);
    if (first5 == QLatin1String("99999") || first5 == QLatin1String("00000"))
        return {};
    QString zip = stored;
    DigitsOnly(zip);
    FormatZip(zip);
    return ZipCell(zip);
}

QString FlagDisplay(const QString& stored)
{
    const QString value = stored.toLower();
    return value.isEmpty() || value == QLatin1String("false") ? QString() : QStringLiteral("Y");
}

QString DateDisplay(const QString& stored)
{
    return TrimBlanks(stored).isEmpty() ? QString() : FormatDBDate(stored);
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
