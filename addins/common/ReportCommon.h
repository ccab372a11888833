#pragma once

// What both add-ins' report procedures share: the report database's open,
// restore, creation and close, the values both reports hold (dates,
// submitting officer, publication), the officer list with its default rows
// and its load and save, the writers of text and memo columns, archive
// names, a new report and the compaction of the report database.

#include "platform/jet/Dao.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace kbaddin {

// The report's dates as entered, and the report year.
inline QString Sub_Date;
inline QString From_Date;
inline QString To_Date;
inline QString Year;

inline bool Incorp = false;
inline QString PubName;
inline QString SubmitURL;

// The submitting officer.
inline QString SubO_Cert, SubO_Last, SubO_First, SubO_Grade, SubO_Rank, SubO_Address, SubO_City, SubO_State,
    SubO_Zip, SubO_Title, SubO_Phone, SubO_Email;

// A submitting officer's value and the Misc column that stores it.
struct SubOField {
    const char* column;
    QString* value;
};
std::array<SubOField, 12> SubOFields();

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

// Raises error 9, a row number past a list's end.
[[noreturn]] void throwOutOfRange();

// A list of report rows numbered 1 to Count().
template<class Row> class NumberedList {
public:
    int Count() const { return int(rows_.size()); }
    // Row i (1-based); a row past the end reads as an empty row.
    const Row& operator()(int i) const
    {
        static const Row empty {};
        return i >= 1 && i <= Count() ? rows_[size_t(i - 1)] : empty;
    }
    // Row i to change; error 9 past the end.
    Row& operator()(int i)
    {
        if (i < 1 || i > Count())
            throwOutOfRange();
        return rows_[size_t(i - 1)];
    }
    void resize(int count) { rows_.assign(size_t(count), Row {}); }
    void assign(std::vector<Row> rows) { rows_ = std::move(rows); }
    void clear() { rows_.clear(); }

private:
    std::vector<Row> rows_;
};

// The office list of the report, rows in Forder order.
using OfficerList = NumberedList<OfficerRow>;
inline OfficerList gOfficerList;

// A line of a default office list: job code and office title.
struct DefaultOffice {
    const char* DBcode;
    const char* Office;
};
// A default list written with repeated lines as one line and its count.
struct OfficeLine {
    const char* DBcode;
    const char* Office;
    int Times = 1;
};
std::vector<DefaultOffice> ExpandOffices(std::initializer_list<OfficeLine> lines);
// Fills gOfficerList's offices from a default list; with an empty marker
// also writes the list into Officers (failures reach the caller).
void FillDefaultOffices(const std::vector<DefaultOffice>& list, const QString& marker);

// Whether a job code marks a section heading: not empty, first character
// "A" or later.
bool IsHeadingCode(const QString& code);

// Opens the report database in use into gReportDB: exclusively, without a
// password. Closes it again.
jet::DatabasePtr OpenReportDB();
void CloseReportDB();
// Writes to the report database in use as one batch: from the first open
// to commit() the database stays open and every write goes into one
// transaction (one write to disk, not one per row); a batch left without
// commit() is rolled back.
class ReportDBBatch {
public:
    ReportDBBatch();
    ~ReportDBBatch();
    ReportDBBatch(const ReportDBBatch&) = delete;
    ReportDBBatch& operator=(const ReportDBBatch&) = delete;
    void commit();
};
// Creates the report database in use (the general locale, no password) and
// leaves it open as gReportDB; inside a batch its tables are made in the
// batch's transaction too.
jet::DatabasePtr CreateReportFile();
// The report database in use, open for as long as the scope lasts.
struct ReportDBScope {
    ReportDBScope() { OpenReportDB(); }
    ~ReportDBScope() { CloseReportDB(); }
    ReportDBScope(const ReportDBScope&) = delete;
    ReportDBScope& operator=(const ReportDBScope&) = delete;
};

// The values of the Misc row both reports hold: the dates (and the report
// year from them), incorporation, publication, submitting officer and
// submission address. The write goes between the caller's Edit and Update
// and stores the unit's name, number and district too.
void ReadSharedMisc(const jet::RecordsetPtr& rs);
void WriteSharedMisc(const jet::RecordsetPtr& rs);

// First settles what a replace of this year's pair that was cut short left
// (see ReportPair.h); a pair that cannot be settled is told, and false.
// Empty mode: opens the report database in use (a journal that a stop at a
// commit's first writes left beside it goes); one that holds no report (a
// creation cut short: still empty, or without its tables once the open has
// rolled the creation back) is removed and taken as missing; a missing or
// damaged one is restored from its backup (a damaged file kept aside as
// ".bad"); a backup that cannot be copied back is told and kept, and nothing more is
// done. Without a usable backup the damaged files are kept aside as ".bad"
// (told by name) and a new report is made by `make` (which creates the file
// at gReportDBPath with its tables and rows, written as one batch). One in
// use by another program is told and kept. Any other mode makes a new one. A
// failed creation is told and leaves no file behind. `opened` runs after an
// open or a restore. True when a usable file is in place.
bool OpenOrCreateReportDB(const QString& mode, const std::function<void()>& make,
    const std::function<bool()>& opened = {});

// One table's write of a save: its query and what to write into its rows.
struct ReportTable {
    const char* Sql;
    std::function<void(const jet::RecordsetPtr&)> Write;
};
// Writes the tables into the report database in use in one transaction; a
// table without rows is left out. A database that cannot be opened or a
// write that fails is told by name and nothing is kept; texts cut to their
// columns (values read from the unit's database) are told. True when stored.
bool WriteReportTables(std::initializer_list<ReportTable> tables);
// Writes the holders of gOfficerList into the Officers rows in order.
void WriteOfficerHolders(const jet::RecordsetPtr& rs);

// Stores a text in a text column: Null when empty; a longer text is cut to
// the column's size, in the caller's variable too.
void PutTextField(const jet::RecordsetPtr& rs, QString& value, const QString& column);
// Stores a memo: Null when empty, else the whole text.
void PutMemoField(const jet::RecordsetPtr& rs, const QString& value, const QString& column);

// A two-digit year as a full year: the one within fifty years of today's
// (from today's year - 50 to today's year + 49). Typed and stored dates
// both go by it.
int FullYear(int twoDigits);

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
// uncompacted file is copied over the backup and the compacted copy renamed
// over the file in use. Any failure or stop leaves the report database with
// a backup of its own: the old one, or the uncompacted copy. The report and
// the copy are held alone throughout; while another program holds either,
// nothing is done.
void CompactReportDB();

// A printed date, "MM dd, yyyy"; a text that is no date as it stands.
QString PrintedDate(const QString& text);
// Line breaks as the text printer splits paragraphs: CR LF.
QString CrLf(QString text);

// Column kinds for AppendColumns beside a text's size.
constexpr int kLong = 0;
constexpr int kYesNo = -1;
constexpr int kMemo = -2;
constexpr int kUrlSize = 100;
// Appends the columns (name and text size or kind) to a table definition
// and the table to the database.
void AppendColumns(const jet::DatabasePtr& db, const jet::TableDefPtr& table,
    const std::vector<std::pair<const char*, int>>& columns);
// The historian address as SubmitURL stores it: Null when empty or longer
// than the column (told once for each such address); an open then keeps the
// address the report stored before.
QVariant HistorianUrlValue();

// Appends the Officers columns to a table definition and the table to the
// database.
void MakeOfficersTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
// Appends the Activities columns (all memo) likewise.
void MakeActivitiesTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
// Adds the one Activities row to the report database in use.
void AddActivitiesRow();

// The one replace step of report files, backups and archives: the copy is
// written beside the target, flushed and checked, and only then renamed over
// it, so that a failure leaves the target as it was; a journal of the file
// it replaced goes after the rename. True when the target was replaced.
// `error` gets what failed: why the copy was not made (false), or that the
// copy stands but the replaced file's journal stayed beside it (true).
bool CopyOver(const QString& source, const QString& target, QString* error = nullptr);

// Copies the report database in use over its backup once it has been opened
// (at a start, after "Open Archive", "Close Archive" and "Replace Current
// With Archive"): "Abandon Current Changes" then brings back the report as
// it was opened, or as a completed save whose copy to the backup a stop
// cut short left it. A copy that fails is told.
void RenewBackup();

} // namespace kbaddin
