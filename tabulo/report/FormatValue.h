#pragma once

// Tabulo's shared value formatting: the display text of a database value
// and digit grouping of a number's text.

#include <QString>
#include <QVariant>

namespace jet {
class Field;
}

namespace tabulo {

// The display text of a value read from the database. decimals -1 leaves a
// double with the six decimals of "%f"; 0 or more fixes the number of
// decimals by cutting or padding. Null gives "".
QString FormatVariant(const QVariant& value, int decimals = -1);

// The same of a field's current value. A Text or Memo field's text is read
// as it is held, without a variant: what FormatVariant makes of it.
QString FormatField(const jet::Field& field, int decimals = -1);

// Puts thousands separators, a decimal point (impliedDecimals places when
// the text has none) and, optionally, a leading "$" into a number's text.
// A leading minus sign stands apart from the digit groups.
void FormatNumberString(QString& text, int impliedDecimals, bool withDollarSign);

} // namespace tabulo
