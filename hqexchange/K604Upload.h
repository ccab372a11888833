#pragma once

// The K-604 upload file: one record of nine fields per name-change or death
// report of table K604, sent as upload transaction 5012.

#include <QString>

namespace kb {

// Appends one field and its "," to a record: an empty value as two double
// quotes, a number bare, a text quoted with its double quotes made
// apostrophes.
void AppendUploadField(QString& record, QString value, bool isNumber);
// Writes the file at gK604UploadPath from the reports that have an action;
// `message` is empty when it did, or tells why there is nothing to upload.
// Raises kb::Error when the database or the file fails.
void MakeK604upload(QString& message);

} // namespace kb
