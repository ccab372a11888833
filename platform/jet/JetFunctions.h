#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Jet's own rules for text, dates and formats, shared by the SQL functions
// registerJetFunctions (JetSql.h) adds and by the layer's other code.
namespace jet {

// How the file holds a date: "yyyy-MM-dd" at midnight, else
// "yyyy-MM-dd HH:mm:ss". Such texts sort and compare in date order.
QString jetDateText(const QDateTime& moment);

// How the file holds a day: "yyyy-MM-dd".
QString jetDayText(const QDate& day);

// A date as Jet reads one: the file's form, m/d/yyyy with an optional time,
// "Jan 5, 2024", or a time alone (on Jet's day zero, 12/30/1899). Two-digit
// years 30-99 are 1930-1999, 00-29 are 2000-2029. Invalid when not a date.
QDateTime parseJetDate(const QString& text);

// Whether a text matches a Jet LIKE pattern: * any run, ? one character,
// # one digit, [abc] [a-z] one of a set, [!abc] one not of it; any other
// character (% and _ too) stands for itself. Case is ignored.
bool jetLike(const QString& text, const QString& pattern);

// Jet's text comparison and general sort order: equal when only case and
// trailing blanks differ; accented letters sort with their base letter,
// hyphens and apostrophes count only to break ties. Negative, zero or
// positive as a sorts before, with or after b. The second form takes UTF-8.
int compareJetText(const QString& a, const QString& b);
int compareJetTextUtf8(const char* a, int la, const char* b, int lb);

// Format(value, format) as Jet writes it: named formats ("Short Date",
// "Long Date", "Standard", ...), date patterns ("yyyymmdd", "mmm d, yyyy")
// and number patterns ("0000", "#,##0.00", "000 000-0000"). A Null value
// gives a null QString.
QString formatValue(const QVariant& value, const QString& format);

} // namespace jet
