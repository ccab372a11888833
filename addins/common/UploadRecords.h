#pragma once

// The record form of the add-ins' upload files: quoted codes and fields
// collected in a record buffer, each record ending CR LF, the whole file
// written in Windows-1252 in one go.

#include <QString>

namespace kbaddin {

// The fields of the record being built.
inline QString gUploadRecord;

// Appends a field: a number (an empty value becomes "0", in the caller's
// variable too) followed by a comma, or a text in double quotes and a comma.
void AddField(QString& value, bool isNumber);

// Every double quote of the text replaced by an apostrophe; the argument
// becomes the same text.
QString FixQuotes(QString& text);

// The two codes of a record, each in quotes with its comma.
QString RecordCodes(const QString& section, const QString& part);

// Writes the whole file at once: a file of that name is replaced only when
// every byte was written. Characters Windows-1252 lacks become "?". False
// when the file could not be written (the old one, if any, stays).
bool WriteUploadText(const QString& path, const QString& text);

} // namespace kbaddin
