#pragma once

#include "platform/Val.h"

#include <QString>
#include <QVariant>

namespace kb {

// Putting typed text into the stored forms of the database and back.
// Stored dates are "yyyymmdd", shown and typed dates "mm/dd/yyyy"; a date
// being typed into a grid's edit box is the digit string "mmddyyyy".

// "yyyymmdd" as "mm/dd/yyyy"; empty stays empty. The digits are not checked.
QString FormatDBDate(const QString& stored);

// "mm/dd/yyyy" as "yyyymmdd". The caller's text is reduced to its digits.
QString DateToDB(QString& shown);

// Completes typed digits into "mm/dd/yyyy" in place ("122524" -> "12/25/2024");
// fewer than five characters give an empty text. Two-digit years are 20yy.
void FixDateEntry(QString& typed);

// Digits as "mm/dd/yy" in place; anything but six digits gives empty.
void DigitsToDate(QString& text);

// Removes the last typed character of a "mmddyyyy" digit string when it
// cannot be part of a valid date.
void CheckDateText(QString& typed);

// A number with exactly two decimals and no thousands separators.
QString FormatMoney(double amount);

// Ten digits as "212 555-1234" in place; seven to nine get the area code
// "000"; any other length gives empty.
void FormatPhone(QString& phone);

// Nine digits as "12345-6789", five to eight as "12345-0000", in place;
// fewer than five give empty.
void FormatZip(QString& zip);

// Keeps the digits 0-9 of the text, in place.
void DigitsOnly(QString& text);

// Line ends become blanks (CR LF one blank), in place; result copies it.
void StripCRLF(QString& text, QString& result);

// Double quotes become apostrophes, in place, so the text can be written
// between quotes in a CSV or upload file. Returns the changed text.
QString FixQuotes(QString& text);

// The text without the blanks (spaces) at its ends; other characters stay.
QString TrimBlanks(const QString& text);
// The same as a view of the text, for pieces that need no copy.
QStringView TrimBlanks(QStringView text);

// An "@" with a "." somewhere after it.
bool IsEmailValid(const QString& address);

// Tells the user what a usable e-mail address looks like.
void BadEmailMsg();

// A database value as the CSV exports write it: empty for Null, "True" or
// "False" for yes/no, a date as m/d/yyyy (with its time when it has one).
QString CsvValueText(const QVariant& value);

// The telephone rules of the CSV exports, in place: "000 000-0000" is no
// number, and an area code "000" goes.
void CsvPhoneRules(QString& value);

} // namespace kb
