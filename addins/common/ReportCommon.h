#pragma once

// What both add-ins' report procedures share: the report database's open
// and close, the dates that name the report, the officer list and its load,
// the writers of text and memo columns, archive names and the compaction of
// the report database.

#include "platform/jet/Dao.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kbaddin {

// The report's dates as entered, and the report year.
inline QString Sub_Date;
inline QString From_Date;
inline QString To_Date;
inline QString Year;

// One line of the officer section: an office (or a section heading, whose
// code begins with a letter) and its holder.
struct OfficerRow {
    QString Office;
    QString DBcode;
    long Forder = 0;
    bool Heading = false;
    QString Last;
    QString First;
    QString Cert;
    QString Rank;
    QString Grade;
};

// The office list of the report, rows numbered 1 to Count() in Forder order.
class OfficerList {
public:
    int Count() const { return int(rows_.size()); }
    // Row i (1-based); a row past the end reads as an empty row.
    const OfficerRow& operator()(int i) const;
    OfficerRow& operator()(int i);
    void resize(int count) { rows_.assign(size_t(count), OfficerRow {}); }
    void clear() { rows_.clear(); }

private:
    std::vector<OfficerRow> rows_;
};

inline OfficerList gOfficerList;

// Whether a job code marks a section heading: not empty, first character
// "A" or later.
bool IsHeadingCode(const QString& code);

// Opens the report database in use into gReportDB: exclusively, without a
// password. Closes it again.
jet::DatabasePtr OpenReportDB();
void CloseReportDB();

// Stores a text in a text column: Null when empty; a longer text is cut to
// the column's size, in the caller's variable too.
void PutTextField(const jet::RecordsetPtr& rs, QString& value, const QString& column);
// Stores a memo: Null when empty, else the whole text.
void PutMemoField(const jet::RecordsetPtr& rs, const QString& value, const QString& column);

// A stored date text read as a date (m/d/yyyy, m/d/yy, ISO or the
// window's "mmm d, yyyy"); invalid when it is not one.
QDate ReadDate(const QString& text);

// Text without the blanks at its ends (line breaks stay).
QString TrimSpaces(const QString& text);

// Year from From_Date: its year, plus one for a From date in September to
// December. Nothing when From_Date is empty.
void SetReportYear();

// Fills gOfficerList from Officers in Forder order; an empty table leaves
// it as it was. Failures reach the caller.
void LoadOfficers();

// The next free archive name (prefix, unit code, "_", the two dates' years,
// a letter; no folder or extension) and its letter code in `letter`; empty
// after telling the user when A to Z are all taken (letter 91).
QString ArchiveFileName(int& letter, const QString& prefix);

// Compacts the report database in use beside it; once the copy opens, the
// file in use becomes the backup and the copy the file in use. Any failure
// leaves the report database and its backup as they were.
void CompactReportDB();

// Appends the Officers columns to a table definition and the table to the
// database.
void MakeOfficersTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
// Appends the Activities columns (all memo) likewise.
void MakeActivitiesTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
// Adds the one Activities row to the report database in use.
void AddActivitiesRow();

// Copies a file over another (the target removed first); false when either
// step fails.
bool CopyOver(const QString& source, const QString& target);

} // namespace kbaddin
