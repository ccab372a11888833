// Copying a row's fields from one recordset into the row another is adding
// or editing: a value already stored as the target field keeps it is taken
// as it is, instead of being made a typed value and converted back.
#include "platform/jet/DaoRecordsetCore.h"
#include "platform/jet/JetFunctions.h"

#include <optional>

namespace jet {

namespace detail {

namespace {

bool wholeNumberType(int type)
{
    return type == dbLong || type == dbInteger || type == dbByte;
}

bool inRange(qint64 n, int type)
{
    switch (type) {
    case dbByte:
        return n >= 0 && n <= 255;
    case dbInteger:
        return n >= -32768 && n <= 32767;
    default:
        return n >= INT_MIN && n <= INT_MAX;
    }
}

// A date that reads back as itself once written: whole seconds in a
// four-digit year, as the file keeps dates.
bool keptExactly(const QDateTime& moment)
{
    return moment.isValid() && moment.time().msec() == 0 && moment.date().year() >= 1
        && moment.date().year() <= 9999;
}

// As a fixed-width record writes a text: empty is Null, any other filled
// with blanks to the width or cut to it.
QVariant fitted(QString text, long width)
{
    if (text.isEmpty())
        return {};
    if (text.size() > width)
        text.truncate(width);
    else if (text.size() < width)
        text.resize(width, u' ');
    return QVariant(std::move(text));
}

// The value a target column takes for a source value as it is kept, when
// the two fields' types agree so that the typed assignment would give it
// back unchanged; nothing when the typed assignment must decide.
std::optional<QVariant> direct(QVariant& stored, int from, const RsColumn& to, bool fit)
{
    if (stored.isNull())
        return QVariant();
    const int kind = stored.typeId();
    if (isTextType(from) && isTextType(to.type) && kind == QMetaType::QString) {
        // The text is taken out of the value read, so that fitting it
        // changes it in place.
        QString& text = *static_cast<QString*>(stored.data());
        if (fit && from == dbText)
            return fitted(std::move(text), sizeOfType(FieldType(to.type), int(to.size)));
        if (to.type == dbText && to.size > 0 && text.size() > to.size)
            raiseTooLong();
        return std::move(stored);
    }
    const bool whole = kind == QMetaType::Int || kind == QMetaType::LongLong;
    if (whole && wholeNumberType(from) && wholeNumberType(to.type)) {
        const qint64 n = stored.toLongLong();
        if (!inRange(n, to.type))
            raise(3349, QStringLiteral("Numeric field overflow."));
        return QVariant(qlonglong(n));
    }
    if (whole && from == dbBoolean && to.type == dbBoolean)
        return QVariant(stored.toLongLong() != 0);
    if (kind == QMetaType::Double && (from == dbDouble || from == dbSingle) && from == to.type)
        return stored;
    return std::nullopt;
}

// The value of one pair as the target field takes it; raises what the
// target field refuses.
QVariant copied(const RecordsetCore& from, qint64 packed, const FieldCopy& pair, const RsColumn& to)
{
    if (to.source < 0 || to.autoIncrement)
        raise(3164, QStringLiteral("Field cannot be updated."));
    const int type = from.columns[size_t(pair.source)].type;
    QVariant value;
    if (from.editMode != dbEditNone) {
        value = from.edited(pair.source);
    } else {
        QVariant stored = from.store.value(packed, pair.source);
        if (std::optional<QVariant> taken = direct(stored, type, to, pair.fit))
            return std::move(*taken);
        value = typedValue(stored, type);
        if (type == dbDate && to.type == dbDate && keptExactly(value.toDateTime()))
            return value;
    }
    if (pair.fit && type == dbText)
        value = fitted(value.isNull() ? QString() : value.toString(), sizeOfType(FieldType(to.type), int(to.size)));
    return fieldValue(value, to.type, to.size);
}

} // namespace

} // namespace detail

std::vector<int> Recordset::CopyFields(const Recordset& source, const std::vector<FieldCopy>& map)
{
    detail::RecordsetCore& rs = *core_;
    detail::RecordsetCore& from = *source.core_;
    rs.check();
    from.check();
    if (rs.editMode == dbEditNone)
        detail::raiseNoEdit();
    for (const FieldCopy& pair : map) {
        if (pair.source < 0 || pair.source >= int(from.columns.size()))
            throwItemNotFound(QString::number(pair.source));
        if (pair.target < 0 || pair.target >= int(rs.columns.size()))
            throwItemNotFound(QString::number(pair.target));
    }
    // The source row's values as they are kept; while the source is itself
    // being edited, its buffer's.
    const qint64 packed = from.editMode != dbEditNone ? 0 : from.currentWhole().packed;
    std::vector<int> refused;
    for (const FieldCopy& pair : map) {
        const size_t target = size_t(pair.target);
        try {
            rs.buffer[target] = detail::copied(from, packed, pair, rs.columns[target]);
            rs.held[target] = 1;
            rs.dirty[target] = true;
        } catch (const kb::Error&) {
            refused.push_back(pair.target);
        }
    }
    return refused;
}

} // namespace jet
