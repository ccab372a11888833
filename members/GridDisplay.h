#pragma once

// How the member grids show the stored values of phones, ZIP codes, dates,
// yes/no columns and e-mail status codes, and how a typed phone or ZIP is
// stored and shown again after an edit.

#include <QString>

namespace kb {

struct MemberRecord;

// Empty for a number whose value is 0; a number stored with the placeholder
// area code "000" shows its local part (the last 8 characters).
QString PhoneDisplay(const QString& stored);

// Empty for "00000..." and "99999..." placeholders and for fewer than five
// digits; five digits alone when the extension is "0000".
QString ZipDisplay(const QString& stored);

// "Y" for a set yes/no value; empty for False (and for a missing value,
// which a yes/no column of the original engine never holds).
QString FlagDisplay(const QString& stored);

// "mm/dd/yyyy" of a stored "yyyymmdd"; empty stays empty.
QString DateDisplay(const QString& stored);

// The e-mail status code as the communications grid shows it: not for a
// row without an address, nor for the codes 0-3 and 10.
QString EmailStatusDisplay(const QString& code, const QString& email);

// A phone as it is stored after the edit box took its digits ("000" area
// code for seven to nine digits; empty for fewer than seven).
QString StoredPhone(const QString& typed);
// The cell of a stored phone right after an edit: the local part of a
// "000" number.
QString PhoneCell(const QString& stored);

// A ZIP code as it is stored after the edit box took its digits.
QString StoredZip(const QString& typed);
// The cell of a stored ZIP right after an edit: five digits for "-0000".
QString ZipCell(const QString& stored);

// A field of a member record as the grids read a column: text without its
// blanks, numbers as digits, yes/no as "true" or "false"; empty for a
// name the record does not hold.
QString RecordText(const MemberRecord& record, const QString& field);

} // namespace kb
