#include "platform/jet/JetTypes.h"

#include <QRegularExpression>

namespace jet {

QString declaredType(FieldType type, int textSize)
{
    switch (type) {
    case dbBoolean:
        return QStringLiteral("YESNO");
    case dbByte:
        return QStringLiteral("BYTE");
    case dbInteger:
        return QStringLiteral("SHORT");
    case dbLong:
        return QStringLiteral("LONG");
    case dbCurrency:
        return QStringLiteral("CURRENCY");
    case dbSingle:
        return QStringLiteral("SINGLE");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    case dbDate:
        return QStringLiteral("DATETIME");
    case dbText:
        return QStringLiteral("TEXT(%1)").arg(textSize > 0 ? textSize : 255);
    case dbLongBinary:
        return QStringLiteral("LONGBINARY");
    case dbMemo:
        return QStringLiteral("LONGTEXT");
    }
    return QStringLiteral("LONGTEXT");
}

int sizeOfType(FieldType type, int textSize)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
    case dbSingle:
        return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
        return 8;
    case dbText:
        return textSize;
    case dbLongBinary:
    case dbMemo:
        return 0;
    }
    return 0;
}

QString sizeCheck(const QString& quotedName, const QString& declared)
{
    const FieldKind kind = kindOfDeclared(declared, false);
    if (kind.type != dbText || kind.size <= 0)
        return {};
    // Null passes without the call to length(): most fields of a row are empty.
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2 ISNULL OR length(%2) <= %3)")
        .arg(QLatin1String(kSizeCheck), quotedName)
        .arg(kind.size);
}

FieldKind kindOfDeclared(const QString& declared, bool integerPrimaryKey)
{
    static const QRegularExpression text(
        QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QString d = declared.trimmed().toUpper();
    if (integerPrimaryKey && d == QLatin1String("INTEGER"))
        return {dbLong, 4, true};
    if (const auto m = text.match(d); m.hasMatch())
        return {dbText, m.captured(1).toInt(), false};
    static const QHash<QString, FieldType> names {
        {QStringLiteral("YESNO"), dbBoolean},
        {QStringLiteral("BYTE"), dbByte},
        {QStringLiteral("SHORT"), dbInteger},
        {QStringLiteral("LONG"), dbLong},
        {QStringLiteral("INTEGER"), dbLong},
        {QStringLiteral("CURRENCY"), dbCurrency},
        {QStringLiteral("SINGLE"), dbSingle},
        {QStringLiteral("DOUBLE"), dbDouble},
        {QStringLiteral("DATETIME"), dbDate},
        {QStringLiteral("LONGBINARY"), dbLongBinary},
        {QStringLiteral("LONGTEXT"), dbMemo},
    };
    const FieldType type = names.value(d, dbMemo);
    return {type, sizeOfType(type, 0), false};
}

} // namespace jet
