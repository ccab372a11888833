// The merit-mark record's text rules and the status vocabulary.
#include "meritmarks/MeritMarkRecord.h"

#include "core/TextHelpers.h"
#include "platform/Codepage.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace kb {

namespace {

// One status in its three spellings: the letter the table stores, the words shown in the worksheet
// and the caption in the status combo. Words and caption differ only for "R" ("Resubmit" against
// "Resubmission"), so a lookup must take the field that fits its place.
struct Status {
    const char16_t* letter;
    const char16_t* words;
    const char16_t* caption;
};

// In the order of the status combo's entries 1 to 8.
constexpr std::array<Status, 8> kStatuses = {{
    {u"E", u"No Data", u"No Data"},
    {u"N", u"No Recommendation", u"No Recommendation"},
    {u"S", u"Original", u"Original"},
    {u"A", u"Accepted", u"Accepted"},
    {u"X", u"Rejected", u"Rejected"},
    {u"R", u"Resubmit", u"Resubmission"},
    {u"V", u"Retroactive", u"Retroactive"},
    {u"P", u"Supplementary", u"Supplementary"},
}};

} // namespace

QString FixedWidth(QStringView text, int width)
{
    // left() leaves a shorter text as it is and resize() then adds the blanks: "Cdr" at width 5
    // becomes "Cdr" and two blanks.
    QString fixed = text.left(width).toString();
    fixed.resize(width, u' ');
    return fixed;
}

QString FixedWidth(const QString& text, int width)
{
    return FixedWidth(QStringView(text), width);
}

QVariant StoredText(const QString& text, int width)
{
    // Trimming comes before the cut, so leading blanks use up none of the width and a text of
    // blanks alone is stored as Null, not as padding.
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return {};
    return FixedWidth(trimmed, width);
}

QString StatusWords(const QString& letter)
{
    for (const Status& status : kStatuses) {
        // The match is exact: "s" or a padded "S " finds no entry and gives the empty text.
        if (letter == QStringView(status.letter))
            return QString::fromUtf16(status.words);
    }
    return {};
}

namespace {

// Widths of the file's pieces that the record keeps otherwise.
constexpr int kFileNameWidth = 30;
constexpr int kOldSquadronWidth = 23;
constexpr int kCoursesWidth = 12;

long countOf(QStringView piece)
{
    return static_cast<long>(Val(TrimBlanks(piece).toString()));
}

QString countText(long count)
{
    // A zero count is written as blanks, and a negative one loses its sign: -3 gives "3".
    return count == 0 ? QString() : QString::number(count < 0 ? -count : count);
}

} // namespace

// Walks the record from left to right with one running position, so the order of the take() calls
// is the file's layout. At length 529 the name starts at 2, the squadron at 32, the certificate at
// 72, the courses at 79 and the memo at 91. At 512 the squadron has 23 characters instead of 40,
// which moves the certificate to 55 and the memo to 74; both leave 438 characters of memo.
std::optional<MeritMarkRecord> ReadFileRecord(const QByteArray& record, int length, bool coursesRead)
{
    MeritMarkRecord r;
    const QString decoded = decodeWindows1252(record);
    // The pieces are views of the decoded record: only what is kept is copied.
    const QStringView text(decoded);
    // The raw byte is tested, not the decoded character, because 0, 99 and 255 are codes here. An
    // empty record counts as code 0, but then ends at the blank name below.
    switch (record.isEmpty() ? 0 : static_cast<unsigned char>(record.at(0))) {
    case 0:
        r.MM_Prec = QStringLiteral("N");
        break;
    case 99:
        r.MM_Prec = QStringLiteral("E");
        break;
    case 255:
        r.MM_Prec = QStringLiteral("S");
        break;
    default:
        r.MM_Prec = text.left(1).toString();
    }
    // Skips the status at 0 and the mark at 1.
    qsizetype at = 2;
    const auto take = [&](int width) {
        const QStringView piece = text.mid(at, width);
        at += width;
        return piece;
    };
    const QStringView name = take(kFileNameWidth);
    if (TrimBlanks(name).isEmpty())
        return std::nullopt;
    r.FullName = FixedWidth(name, kMMFullNameWidth);
    // The name is split at its first comma: "Doe, Jane" gives last name "Doe" and first name
    // "Jane".
    const qsizetype comma = name.indexOf(u',');
    // A name without a comma is all last name.
    r.Last = FixedWidth(TrimBlanks(comma < 0 ? name : name.left(comma)), kMMLastWidth);
    r.First = FixedWidth(comma < 0 ? QStringView() : TrimBlanks(name.mid(comma + 1)), kMMFirstWidth);
    r.MM_Squadron
        = FixedWidth(TrimBlanks(take(length == kMMRecordLength ? kMMSquadronWidth : kOldSquadronWidth)), kMMSquadronWidth);
    r.Cert = TrimBlanks(take(kMMCertWidth)).toString();
    // Taken even when the courses are not read, since the memo's start depends on the position
    // moving past these 12 characters.
    const QStringView courses = take(kCoursesWidth);
    if (coursesRead) {
        r.MM_C1name = FixedWidth(TrimBlanks(courses.mid(0, 2)), kMMCourseWidth);
        r.MM_C1taught = countOf(courses.mid(2, 2));
        r.MM_C1proct = countOf(courses.mid(4, 2));
        r.MM_C2name = FixedWidth(TrimBlanks(courses.mid(6, 2)), kMMCourseWidth);
        r.MM_C2taught = countOf(courses.mid(8, 2));
        r.MM_C2proct = countOf(courses.mid(10, 2));
    }
    const QStringView memo = text.mid(at);
    if (memo.contains(u'\r') || memo.contains(u'\n')) {
        QString lines = memo.toString();
        QString flat;
        StripCRLF(lines, flat);
        r.MM_Memo = TrimBlanks(flat);
    } else {
        r.MM_Memo = TrimBlanks(memo).toString();
    }
    return r;
}

QString FileRecordText(const MeritMarkRecord& r)
{
    // The first piece joins status, mark "N" and name in 32 characters, which leaves 30 for the
    // name, as ReadFileRecord expects. The order must match the widths below, which add up to 529.
    const QString pieces[] = {FileStatus(r.MM_Prec) + u'N' + TrimBlanks(r.FullName), TrimBlanks(r.MM_Squadron),
        TrimBlanks(r.Cert), TrimBlanks(r.MM_C1name), countText(r.MM_C1taught), countText(r.MM_C1proct),
        TrimBlanks(r.MM_C2name), countText(r.MM_C2taught), countText(r.MM_C2proct), TrimBlanks(r.MM_Memo)};
    const int widths[] = {kMMFullNameWidth, kMMSquadronWidth, kMMCertWidth, 2, 2, 2, 2, 2, 2, kMMMemoWidth};
    QString out;
    for (int i = 0; i < 10; ++i) {
        // Folding comes before the cut, so the cut cannot split a surrogate pair and the width in
        // characters stays the width in bytes.
        QString piece = OneCharEach(pieces[i]);
        AppendPadded(piece, widths[i], out);
    }
    return out;
}

void AppendPadded(QString& value, int width, QString& out)
{
    value = FixedWidth(value, width);
    out += value;
}

QString OneCharEach(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Only a complete pair is folded: "a", a pair and "b" are four units and become "a?b". A
        // lone surrogate is passed on unchanged.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            folded += u'?';
            ++i;
        } else {
            folded += ch;
        }
    }
    return folded;
}

QByteArray AnsiBytes(const QString& text)
{
    return encodeWindows1252(OneCharEach(text));
}

bool IsFileStatusByte(unsigned char byte)
{
    // 99 and 255 must be listed here, because as characters they match none of the eight letters.
    if (byte == 0 || byte == 99 || byte == 255 || byte == ' ')
        return true;
    const QString letter = QString(QChar(byte)).toUpper();
    return std::any_of(kStatuses.begin(), kStatuses.end(),
        [&](const Status& status) { return letter == QStringView(status.letter); });
}

QString FileStatus(const QString& status)
{
    return QString(status.isEmpty() ? QChar(u' ') : status.at(0).toUpper());
}

QStringList StatusComboEntries()
{
    QStringList entries {QStringLiteral("Status All")};
    for (const Status& status : kStatuses)
        entries << QString::fromUtf16(status.caption);
    return entries;
}

QString StatusWordsOfEntry(int index)
{
    // Entry 0 is "Status All", so entry n is kStatuses[n - 1]: entry 6 gives "Resubmit". An index
    // of -1, a combo without a selection, gives the empty text too.
    if (index < 1 || index > static_cast<int>(kStatuses.size()))
        return {};
    return QString::fromUtf16(kStatuses[index - 1].words);
}

bool CourseSlot::present() const
{
    return !TrimBlanks(name).isEmpty();
}

CourseSlot courseSlot(const MeritMarkRecord& r, int slot)
{
    // A slot number other than 1 means the second slot; setCourseSlot follows the same rule.
    return slot == 1 ? CourseSlot {r.MM_C1name, r.MM_C1taught, r.MM_C1proct}
                     : CourseSlot {r.MM_C2name, r.MM_C2taught, r.MM_C2proct};
}

void setCourseSlot(MeritMarkRecord& r, int slot, const CourseSlot& course)
{
    (slot == 1 ? r.MM_C1name : r.MM_C2name) = course.name;
    (slot == 1 ? r.MM_C1taught : r.MM_C2taught) = course.taught;
    (slot == 1 ? r.MM_C1proct : r.MM_C2proct) = course.proct;
}

} // namespace kb
