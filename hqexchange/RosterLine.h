#pragma once

// The lines of headquarters' downloads as the roster import reads them:
// splitting a line into its comma-separated values (quoted or bare), the
// roster's six-digit dates, leading zeros and phone layout. Free of the
// window so that each rule can be checked on its own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kb {

// The 69 values of a roster line, numbered from 1 (entry 0 unused).
using RosterValues = std::array<QString, 70>;

// Splits a line (its CR appended) into `count` values, numbered from 1:
// a value in double quotes runs to the first double quote followed by a
// comma (a quoted last value to its closing quote), any other value to the
// next comma or the CR. Missing values are empty.
QStringList SplitLine(const QString& line, int count);
// The same into the 69 values of a roster line (from entry 1), each written
// into the room its entry has: the import splits every line of a roster
// into the same entries, and a list per line makes a large block for the
// allocator to find each time.
void SplitLine(const QString& line, RosterValues& values);

// A roster date "mmddyy" (or "mddyy") as the stored "yyyymmdd"; empty for
// "999999" and for any other length. The date text gets its leading zero.
QString FormatDate(QString& date, int currentYear, bool birthday, int certYear);

// A two-digit year as four digits: a certificate date from this century up
// to this year; a birthday likewise only when the certificate is not from
// the future and not older than the birthday; else the 1900s.
void FindCentury(int& year, int certYear, bool birthday, int currentYear);

// Removes up to `count` leading "0" from the text, and returns it.
QString RLZ(QString& text, int count);

// Ten digits as "nnn nnn-nnnn": three characters, a blank, three, "-" and
// the rest. Empty stays empty.
QString PhoneLayout(const QString& value);

// The numeric value of a text's leading number rounded to a whole number
// (halves to even); false when it does not fit between min and max.
bool RoundedValue(const QString& text, qint64 min, qint64 max, qint64& value);

// The lines of a download file's bytes (Windows-1252 text), each with a CR
// appended; the reading stops at the first line shorter than 10 characters.
// `damagedLine` gets the number (from 1) of a line of 10 or more characters
// that follows such a short line, 0 when there is none.
QStringList DownloadLines(const QByteArray& bytes, int& damagedLine);

// One line of the job-code download: the national job code, the member's
// certificate and the unit the job is held in.
struct JobCodeLine {
    QString code;
    QString cert;
    long unit = 0;
};

// Reads a job-code line in either of its layouts (first comma at position 6,
// or a quoted code with its comma at position 8). Nothing for any other
// line, and for a unit that is no whole number a database Long can hold
// ("1E50"): such a line is malformed.
std::optional<JobCodeLine> ParseJobCodeLine(const QString& line);

} // namespace kb
