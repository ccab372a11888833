#pragma once

// The texts of report objects as printed: number formats and signs, the
// decimal-point alignment, date forms, text formats with their three
// capitalisers (title, name, address), and ordinal suffixes.

#include <QString>
#include <QVariant>

namespace kb {
class DeviceContext;
}

namespace tabulo {

class CReportObject;

// Number format of a numeric field's text (from FormatVariant with the
// object's decimals).
void FormatNumberText(QString& text, const CReportObject& object);
// Sign format; returns whether the value is negative.
bool ApplySignFormat(QString& text, const CReportObject& object, const QVariant& value);
// Pixels a decimal-point aligned number moves left so its digits line up.
int DecimalAlignWidth(kb::DeviceContext& dc, const CReportObject& object, const QString& text);
// A "mm/dd/yyyy" text in the object's date form.
void FormatDateText(const CReportObject& object, QString& text);
void ApplyTextFormat(const CReportObject& object, QString& text);
void AppendOrdinalSuffix(QString& text);

// Takes the next word off the front of `rest` (a word, a "," or ".", or a
// run of blanks as an empty word); returns the blanks to write before it.
int NextWord(QString& rest, QString& word);
QString TitleCase(const QString& text);
QString NameCase(const QString& text);
QString AddressCase(const QString& text);

// Drops leading (1), trailing (2) or both (3) characters of `chars`.
QString TrimBy(const QString& text, int commaTrim, const QString& chars);

} // namespace tabulo
