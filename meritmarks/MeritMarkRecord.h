#pragma once

// One row of the merit-mark list (table MeritMarks) in memory, the status
// letters with the words the worksheet shows for them, and the storage
// rules by which the merit-mark windows write the table's text columns.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace kb {

// Widths of the record's fixed-length texts.
inline constexpr int kMMLastWidth = 25;
inline constexpr int kMMFirstWidth = 16;
inline constexpr int kMMFullNameWidth = 32;
inline constexpr int kMMCertWidth = 7;
inline constexpr int kMMSquadronWidth = 40;
inline constexpr int kMMCourseWidth = 2;
inline constexpr int kMMStatusWidth = 1;
// The stored memo is always this long (or Null).
inline constexpr int kMMMemoWidth = 438;

// Fixed-length texts hold their value left-aligned and blank-padded; a
// cleared record has blanks there, 0 in every count and an empty memo.
struct MeritMarkRecord {
    long Mem_ID = 0;
    QString Last = QString(kMMLastWidth, u' ');
    QString First = QString(kMMFirstWidth, u' ');
    QString FullName = QString(kMMFullNameWidth, u' ');
    QString Cert = QString(kMMCertWidth, u' ');
    QString MM_Squadron = QString(kMMSquadronWidth, u' ');
    QString MM_C1name = QString(kMMCourseWidth, u' ');
    QString MM_C2name = QString(kMMCourseWidth, u' ');
    long MM_C1taught = 0;
    long MM_C2taught = 0;
    long MM_C1proct = 0;
    long MM_C2proct = 0;
    QString MM_Prec = QString(kMMStatusWidth, u' ');
    QString MM_Memo;

    bool operator==(const MeritMarkRecord&) const = default;
};

// A course slot of a record (1 or 2): its code and the sessions taught and
// proctored.
struct CourseSlot {
    QString name;
    long taught = 0;
    long proct = 0;
    bool present() const;
};
CourseSlot courseSlot(const MeritMarkRecord& r, int slot);
void setCourseSlot(MeritMarkRecord& r, int slot, const CourseSlot& course);

// The text cut to the width or padded with blanks on the right to it.
QString FixedWidth(QStringView text, int width);
QString FixedWidth(const QString& text, int width);

// How a text column of MeritMarks is written: trimmed, then cut or padded
// to the column's width; Null when nothing is left after trimming.
QVariant StoredText(const QString& text, int width);

// Length of one record of the merit-mark file's current layout (mark "N"
// at position 2).
inline constexpr int kMMRecordLength = 529;

// Reads one record of a merit-mark file: `length` is 529 or the older 512
// (a shorter squadron); without `coursesRead` the six course fields stay
// blank and 0. Nothing when the record's name is blank.
std::optional<MeritMarkRecord> ReadFileRecord(const QByteArray& record, int length, bool coursesRead);

// The 529 characters of the record as the merit-mark file holds it.
QString FileRecordText(const MeritMarkRecord& r);

// Cuts or pads value to width (in place) and appends it to out.
void AppendPadded(QString& value, int width, QString& out);

// The text with each character beyond the 16-bit range (a pair of
// surrogates) as one "?", so that a piece cut to a width in characters
// gives as many bytes in the file.
QString OneCharEach(const QString& text);

// The text in Windows-1252, one byte a character (OneCharEach); "?" for a
// character the code page lacks.
QByteArray AnsiBytes(const QString& text);

// The words the worksheet shows for a status letter; empty for a letter
// that is not one of the eight.
QString StatusWords(const QString& letter);

// Whether a merit-mark file's first byte is a status its import reads: one
// of the eight letters in either case, a blank (no status), or the codes 0,
// 99 and 255 that stand for "N", "E" and "S".
bool IsFileStatusByte(unsigned char byte);

// The status as the file holds it: its one character in upper case, or a
// blank. Upper-cased character by character, so the record's length never
// changes ("ß" stays one character).
QString FileStatus(const QString& status);

// The entries of the status combo, index 0 "Status All" then the eight
// statuses; and the worksheet words for an entry (empty for 0 or none).
QStringList StatusComboEntries();
QString StatusWordsOfEntry(int index);

} // namespace kb
