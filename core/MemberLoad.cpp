#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"

#include <cmath>

namespace kb {

namespace {

// A number as the program's whole-number conversion takes it: the nearest
// whole number, halves to the even neighbour; out of range is an error.
qint64 roundToWhole(double value, qint64 low, qint64 high)
{
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < low || rounded > high)
        throw Error(6, QStringLiteral("Overflow"));
    return static_cast<qint64>(rounded);
}

void loadField(const MemberField& field, const QVariant& value)
{
    switch (field.kind) {
    case MemberFieldKind::Text: {
        // The field fills its width with blanks again, so only a text that
        // starts with a blank needs a trimmed copy.
        const QString text = value.toString();
        gMemOrig.*field.text = text.startsWith(u' ') ? TrimBlanks(text) : text;
        break;
    }
    case MemberFieldKind::Long:
        if (field.name == QStringLiteral("Mem_ID")) {
            if (!value.isNull())
                gMemOrig.Mem_ID = static_cast<qint32>(roundToWhole(value.toDouble(), INT32_MIN, INT32_MAX));
        } else {
            gMemOrig.*field.longValue
                = static_cast<qint32>(roundToWhole(Val(value.toString()), INT32_MIN, INT32_MAX));
        }
        break;
    case MemberFieldKind::Integer:
        gMemOrig.*field.integer
            = static_cast<qint16>(roundToWhole(Val(value.toString()), INT16_MIN, INT16_MAX));
        break;
    case MemberFieldKind::Flag:
        if (!value.isNull())
            gMemOrig.*field.flag = value.toBool();
        break;
    }
}

const QStringList& pinColumns()
{
    static const QStringList names {
        QStringLiteral("PinNumber"), QStringLiteral("PinQuest"), QStringLiteral("PinAns")};
    return names;
}

} // namespace

void LoadMemberRecord()
{
    ClearMemberRecord(gMemEdit);
    ClearMemberRecord(gMemOrig);
    if (IsEmptyRS(gRS))
        return;
    for (const MemberField& field : MemberFields())
        skipErrors([&] { loadField(field, gRS->Fields(field.name).Value()); });
}

void LoadMemberFields(const std::vector<LoadedField>& fields)
{
    // gMemEdit is not cleared first: the copy at the end sets all of it.
    ClearMemberRecord(gMemOrig);
    if (!IsEmptyRS(gRS)) {
        for (const LoadedField& loaded : fields)
            if (loaded.column)
                skipErrors([&] { loadField(*loaded.field, loaded.column->Value()); });
    }
    CopyMemberToEdit();
}

void SetMemberField(const QString& value, const QString& column)
{
    jet::Field& field = gRS->Fields(column);
    if (value.isEmpty()) {
        field = QVariant();
    } else {
        QString fitted = value;
        PadToWidth(fitted, static_cast<qint16>(field.Size()));
        field = fitted;
    }
    if (!pinColumns().contains(column))
        gFieldChanged = true;
}

} // namespace kb
