#pragma once

// The merit-mark file: the worksheet written out as fixed 529-byte records
// in Windows-1252, one byte a character, no separators. The worksheet's save
// command writes it under a chosen name; saving the database's changes and
// the set-up keep the unit's copy (gMMFilePath) with one backup generation.
// The submission file holds the rows being submitted in the same layout.

#include "meritmarks/MeritMarkRecord.h"

#include <QByteArray>
#include <QString>

namespace kb {

// The row being written, filled from the current row of gMMRS.
inline MeritMarkRecord gFileMM;

enum class MMFileOutcome {
    Written, // the whole file is in place
    NoRows, // nothing to write: no file was made
    Failed, // an error, shown as "Make MM file"; the files are as they were
};

// The members the worksheet lists (" WHERE ..." on Members): not the
// submitting officer, with a certificate and a squadron, not a former
// member unless affiliated, not a student.
QString MMEligibleWhere();
// The rows the submission sends, in the merit-mark file's shape: the
// member's name, certificate and squadron with the merit-mark row, ordered
// by name; `restriction` (" AND ...") narrows them. Only the worksheet's
// members, so what is sent is what the worksheet shows.
QString MMFileSql(const QString& restriction);

// Writes the merit-mark file of every MeritMarks row whose member exists,
// whether the worksheet lists the member or not (only tagged members when
// taggedOnly), ordered by name: to filePath when
// usePath, else to gMMFilePath, whose previous file becomes gMMBackupPath.
// The file is written whole into a temporary file of its folder and only
// then put in place, so a failure leaves file and backup as they were.
// With no rows nothing is written; to gMMFilePath the old file then still
// becomes the backup and no current file is left. Closes gMMRS, gRS, gRS2
// and gDB before it returns.
MMFileOutcome MakeMMfile(bool usePath, const QString& filePath, bool taggedOnly);

// Writes gMMSubmitPath from the rows of gMMRS as the caller opened it: the
// rows of status "R", "S", "V" or "P" (as stored, case and all); no rows
// give an empty file. Whole or not at all: false after any error, and no
// submission file is left then.
bool MakeMMSubmitFile();

// Fills gFileMM from the current row of gMMRS; a field that cannot be read
// keeps its value. Nothing when gMMRS has no rows.
void FillFileMM();

// Appends the 529 characters of gFileMM's record to out.
void FileMMToText(QString& out);

} // namespace kb
