// Writing a report to its two snapshot blocks and rebuilding it from them,
// and the check of a report file's structure before it is read.
#include "tabulo/report/ReportSnapshot.h"

#include "platform/Codepage.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"

#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tabulo {

// The offset is not checked, so the caller must know that four bytes lie there; CheckReportFile
// establishes this for a file before its records are walked.
qint32 ReadInt32(const QByteArray& block, qsizetype offset)
{
    return qFromLittleEndian<qint32>(block.constData() + offset);
}

// Overwrites four bytes in place and never grows the block, which must already be large enough.
void WriteInt32(QByteArray& block, qsizetype offset, qint32 value)
{
    qToLittleEndian<qint32>(value, block.data() + offset);
}

namespace {

// As a signed number the pattern is negative, so range tests such as `position < 0` turn an absent
// text offset away without naming it.
constexpr qint32 absent = qint32(AbsentField);

// The eight bytes are put in order as an integer first and then copied bit for bit, so the value
// comes back exactly on a machine of either byte order.
double readDouble(const QByteArray& block, qsizetype offset)
{
    const quint64 bits = qFromLittleEndian<quint64>(block.constData() + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeDouble(QByteArray& block, qsizetype offset, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, block.data() + offset);
}

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is returned.
QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Counts encoded bytes without the ending NUL. It has to use the same encoding as TextWriter::put,
// or the text block would be sized wrongly.
qsizetype textSize(const QString& text)
{
    return kb::encodeWindows1252(text).size();
}

// Appends texts to the text block and gives their offsets.
class TextWriter {
public:
    explicit TextWriter(QByteArray& block)
        : block_(block)
    {
    }
    // The NUL is not written but skipped over, so the block must come zero-filled and at full
    // size. After "Abc" at offset 0 the next text goes to 4; an empty text still takes one byte
    // and has an offset of its own.
    qint32 put(const QString& text)
    {
        const QByteArray bytes = kb::encodeWindows1252(text);
        const qint32 at = qint32(at_);
        std::memcpy(block_.data() + at_, bytes.constData(), size_t(bytes.size()));
        at_ += bytes.size() + 1;
        return at;
    }

private:
    // Held by reference, so the block must outlive the writer and must not be resized while texts
    // are still being added.
    QByteArray& block_;
    qsizetype at_ = 0;
};

// Reads the records in order, keeping its place.
struct RecordReader {
    const QByteArray& records;
    const QByteArray& texts;
    // Field offsets are relative to this place. ReadBlocks sets it to 0 for the header, and
    // readAreaRecord moves it on record by record.
    qsizetype at = HeaderRecordSize;

    qint32 i32(int offset) const { return ReadInt32(records, at + offset); }
    double f64(int offset) const { return readDouble(records, at + offset); }
    QString text(int offset) const
    {
        const qint32 position = i32(offset);
        // An offset outside the text block, including a negative one such as absent or the -1 of a
        // companion's caption, reads as an empty text.
        if (position < 0 || position >= texts.size())
            return {};
        return kb::decodeWindows1252(QByteArray(texts.constData() + position));
    }
};

void writeRect(QByteArray& block, qsizetype at, const ObjRect& r)
{
    WriteInt32(block, at, r.left);
    WriteInt32(block, at + 4, r.top);
    WriteInt32(block, at + 8, r.right);
    WriteInt32(block, at + 12, r.bottom);
}

ObjRect readRect(const RecordReader& in, int offset)
{
    return {in.i32(offset), in.i32(offset + 4), in.i32(offset + 8), in.i32(offset + 12)};
}

// The fields a report, an area and an object store alike, at the offsets of
// its record (CommaTrim, BackStyle, colours, alignment, underline, italic,
// weight, points in a row).
void writeTextRun(QByteArray& block, qsizetype at, const TextProperties& p)
{
    WriteInt32(block, at, p.CommaTrim);
    WriteInt32(block, at + 4, p.BackStyle);
    WriteInt32(block, at + 8, qint32(p.FontColor));
    WriteInt32(block, at + 12, qint32(p.BackColor));
    WriteInt32(block, at + 16, p.HorizontalAlignment);
    WriteInt32(block, at + 20, p.FontUnderline);
    WriteInt32(block, at + 24, p.FontItalic);
    WriteInt32(block, at + 28, p.FontWeight);
    WriteInt32(block, at + 32, p.FontSizePoints);
}

// Must keep the same order as writeTextRun. Values are taken as stored, with no default put in for
// absent.
void readTextRun(const RecordReader& in, int offset, TextProperties& p)
{
    p.CommaTrim = in.i32(offset);
    p.BackStyle = in.i32(offset + 4);
    p.FontColor = quint32(in.i32(offset + 8));
    p.BackColor = quint32(in.i32(offset + 12));
    p.HorizontalAlignment = in.i32(offset + 16);
    p.FontUnderline = in.i32(offset + 20);
    p.FontItalic = in.i32(offset + 24);
    p.FontWeight = in.i32(offset + 28);
    p.FontSizePoints = in.i32(offset + 32);
}

// A value read with its default for absent (and, where said, zero).
qint32 orDefault(qint32 value, qint32 fallback, bool zeroToo = false)
{
    // With a fallback of 1, a stored 0 stays 0 unless zeroToo is set, in which case it becomes 1;
    // absent becomes 1 either way.
    return value == absent || (zeroToo && value == 0) ? fallback : value;
}

// Counts records, not objects: a group head is followed by a companion record, so three objects
// with one head among them give 4. The block size, the area's count and the header's count all
// rest on this number.
qint32 objectRecordCount(const CReportArea& area)
{
    qint32 count = 0;
    for (const auto& object : area.Objects)
        count += object->IsGroupHead() ? 2 : 1;
    return count;
}

// Writes one record, either an object's own (`head` null) or the companion record behind a group
// head. Fields skipped for a companion keep the zeros the block was created with.
void writeObject(QByteArray& records, qsizetype at, TextWriter& texts, const CReportObject& o,
    const CReportArea& area, const CReportObject* head)
{
    const bool companion = head != nullptr;
    writeRect(records, at, o.SavedRect);
    WriteInt32(records, at + 16, o.CommaTrim);
    WriteInt32(records, at + 20, o.LineCount);
    WriteInt32(records, at + 24, o.FormatKey);
    WriteInt32(records, at + 28, o.OrdinalSuffix);
    if (!companion) {
        WriteInt32(records, at + 32, o.Linked);
        // Links are stored as positions, 0 meaning no neighbour. The reader counts one position
        // for each object, so a head and its companion together take up one, although they fill
        // two records.
        WriteInt32(records, at + 36, o.PrevLinked ? area.IndexOf(o.PrevLinked) : 0);
        WriteInt32(records, at + 40, o.NextLinked ? area.IndexOf(o.NextLinked) : 0);
        // A 1 tells the reader that the next record is this object's companion and that offset 104
        // holds a caption.
        WriteInt32(records, at + 44, o.IsGroupHead() ? 1 : 0);
    }
    WriteInt32(records, at + 48, o.BackStyle);
    WriteInt32(records, at + 52, qint32(o.FontColor));
    WriteInt32(records, at + 56, qint32(o.BackColor));
    WriteInt32(records, at + 60, o.HorizontalAlignment);
    WriteInt32(records, at + 64, o.FontUnderline);
    WriteInt32(records, at + 68, o.FontItalic);
    WriteInt32(records, at + 72, o.FontWeight);
    WriteInt32(records, at + 76, o.FontSizePoints);
    WriteInt32(records, at + 80, o.FieldIndex);
    WriteInt32(records, at + 84, o.FieldType);
    WriteInt32(records, at + 88, o.TextLength);
    WriteInt32(records, at + 96, o.Kind);
    WriteInt32(records, at + 100, texts.put(o.FontName));
    WriteInt32(records, at + 108, texts.put(o.Text));
    WriteInt32(records, at + 112, texts.put(o.FieldName));
    if (companion) {
        // A companion has no caption; a negative offset is read as an empty text.
        WriteInt32(records, at + 104, -1);
    } else {
        double aspectWidth = o.AspectWidth;
        double aspectHeight = o.AspectHeight;
        // Fills in missing proportions from the rectangle: 200 wide and 100 high gives an
        // aspectHeight of 0.5 and an aspectWidth of 2. A zero side is left out because it would be
        // divided by. Local copies are used since the object itself may not change here.
        if (o.IsImage() && aspectHeight == 0 && o.Rect.width() != 0 && o.Rect.height() != 0) {
            aspectHeight = double(o.Rect.height()) / o.Rect.width();
            aspectWidth = double(o.Rect.width()) / o.Rect.height();
        }
        writeDouble(records, at + 120, aspectWidth);
        writeDouble(records, at + 128, aspectHeight);
    }
    writeRect(records, at + 136, o.LinkedRect);
    // The companion is stored with the head's rectangle, whatever its own is.
    writeRect(records, at + 152, companion ? head->Rect : o.Rect);
    writeDouble(records, at + 168, o.FontSize);
    WriteInt32(records, at + 208, qint32(o.FormatFlags));
    WriteInt32(records, at + 220, o.DesignFlags);
    WriteInt32(records, at + 224, o.CharSpacing);
    WriteInt32(records, at + 228, o.VerticalAlignment);
    WriteInt32(records, at + 232, o.LineLeading);
    WriteInt32(records, at + 236, o.DateFormat);
    WriteInt32(records, at + 240, o.DecimalPlaces);
    WriteInt32(records, at + 244, o.LabelLine);
    WriteInt32(records, at + 248, o.ResizeWithFont);
}

// Writes the area's record and then its objects' records, and returns the offset just past them,
// where the next area begins. The order in which texts are put decides their offsets, so changing
// it changes the bytes written.
qsizetype writeArea(QByteArray& records, qsizetype at, TextWriter& texts, const CReportArea& area)
{
    WriteInt32(records, at, objectRecordCount(area));
    WriteInt32(records, at + 4, area.EveryPage);
    writeDouble(records, at + 8, area.Height);
    writeDouble(records, at + 16, area.Width);
    writeTextRun(records, at + 24, area);
    WriteInt32(records, at + 60, texts.put(area.FontName));
    writeDouble(records, at + 64, area.FontSize);
    WriteInt32(records, at + 104, qint32(area.FormatFlags));
    // 0 can stand for an empty name because WriteBlocks puts the database file name first, at
    // offset 0, so no area name ever gets that offset. GetBlockSizes likewise counts nothing for
    // an empty name.
    WriteInt32(records, at + 108, area.Name.isEmpty() ? 0 : texts.put(area.Name));
    WriteInt32(records, at + 112, area.PageKind);
    WriteInt32(records, at + 128, area.DateFormat);
    WriteInt32(records, at + 132, area.LineLeading);
    WriteInt32(records, at + 136, area.VerticalAlignment);
    WriteInt32(records, at + 144, area.ForceNewPage);
    WriteInt32(records, at + 148, area.ResizeWithFont);
    at += AreaRecordSize;
    for (const auto& object : area.Objects) {
        writeObject(records, at, texts, *object, area, nullptr);
        at += ObjectRecordSize;
        if (object->IsGroupHead()) {
            // `at` has already moved past the head, hence the step back. writeObject leaves offset
            // 104 of a head to this line.
            WriteInt32(records, at - ObjectRecordSize + 104, texts.put(object->GroupCaption));
            // A head without a companion is written twice, the second time in the companion's
            // place, because the reader expects two records for every head.
            const CReportObject& companion = object->Companion ? *object->Companion : *object;
            writeObject(records, at, texts, companion, area, object.get());
            at += ObjectRecordSize;
        }
    }
    return at;
}

} // namespace

// ---------------------------------------------------------------- writing

void CReport::GetBlockSizes(qsizetype& recordSize, qsizetype& textSize) const
{
    // The totals must follow WriteBlocks text for text: each text put there needs its encoded
    // bytes and one NUL here, since the blocks are not enlarged while writing.
    recordSize = HeaderRecordSize;
    // The path is measured whole although only its file name is stored, so the text block may end
    // in spare zeros: "/fuzz/DB0123.mdb" counts 16 bytes where "DB0123.mdb" needs 10. The 1 and
    // the 4 are the NULs of the five header texts.
    textSize = tabulo::textSize(DatabasePath) + 1 + tabulo::textSize(DataSourceName) + tabulo::textSize(Title)
        + tabulo::textSize(FontName) + tabulo::textSize(ReservedText) + 4;
    for (const auto& area : Areas) {
        recordSize += AreaRecordSize + qsizetype(ObjectRecordSize) * objectRecordCount(*area);
        textSize += tabulo::textSize(area->FontName) + 1;
        if (!area->Name.isEmpty())
            textSize += tabulo::textSize(area->Name) + 1;
        for (const auto& o : area->Objects) {
            // Three NULs, one for each text that writeObject puts.
            textSize += tabulo::textSize(o->FontName) + tabulo::textSize(o->Text) + tabulo::textSize(o->FieldName) + 3;
            if (o->IsGroupHead()) {
                const CReportObject& c = o->Companion ? *o->Companion : *o;
                // Four NULs: the caption and the companion's three texts. The choice of `c`
                // matches the one in writeArea, head standing in for a missing companion included.
                textSize += tabulo::textSize(o->GroupCaption) + tabulo::textSize(c.FontName)
                    + tabulo::textSize(c.Text) + tabulo::textSize(c.FieldName) + 4;
            }
        }
    }
}

// Both blocks must have the sizes GetBlockSizes gave for the report in its present state and be
// filled with zeros, because text endings and unwritten fields rely on that. HeaderDpiX and
// HeaderDpiY are not touched here.
void CReport::WriteBlocks(QByteArray& recordBlock, QByteArray& textBlock) const
{
    TextWriter texts(textBlock);
    QByteArray& r = recordBlock;
    // Must remain the first text put: offset 0 is thereby taken and can mean "no name" in an area
    // record.
    WriteInt32(r, 4, texts.put(fileNameOf(DatabasePath)));
    WriteInt32(r, 8, texts.put(DataSourceName));
    WriteInt32(r, 12, texts.put(Title));
    WriteInt32(r, 16, texts.put(FontName));
    WriteInt32(r, 20, texts.put(ReservedText));
    WriteInt32(r, HeaderColumns, Columns);
    WriteInt32(r, HeaderFormatFlags, qint32(FormatFlags));
    WriteInt32(r, 32, ColumnOrientation);
    WriteInt32(r, 36, DataSourceKind);
    writeDouble(r, 40, PageVerticalOffset);
    writeDouble(r, 48, PageHorizontalOffset);
    writeDouble(r, 56, BindingOffset);
    writeTextRun(r, 64, *this);
    writeDouble(r, 104, FontSize);
    // A 16-bit field, unlike its neighbours; the two bytes after it stay as they are.
    qToLittleEndian<qint16>(PaperSize, r.data() + 152);
    WriteInt32(r, 156, StartingPageNumber);
    WriteInt32(r, HeaderVersion, ReportFileVersion);
    WriteInt32(r, HeaderAreaCount, GetAreaCount());
    WriteInt32(r, 168, DecimalPlaces);
    WriteInt32(r, 172, DateFormat);
    WriteInt32(r, 176, LineLeading);
    WriteInt32(r, 180, VerticalAlignment);
    WriteInt32(r, 184, BlankCoverPage);
    WriteInt32(r, 188, CenterLine);
    WriteInt32(r, 192, ColumnLine);
    WriteInt32(r, 196, ResizeWithFont);
    qsizetype at = HeaderRecordSize;
    qint32 objects = 0;
    for (const auto& area : Areas) {
        objects += objectRecordCount(*area);
        at = writeArea(r, at, texts, *area);
    }
    // Written last because the sum is known only after the areas. It includes companion records,
    // as CheckReportFile expects when it works out where the texts begin.
    WriteInt32(r, HeaderObjectCount, objects);
}

// ---------------------------------------------------------------- checking

int StoredAreaCount(const QByteArray& file)
{
    // Other negative counts are passed on as they are, and CheckReportFile refuses them. The file
    // must hold a full header before this is called.
    const qint32 count = ReadInt32(file, HeaderAreaCount);
    return count == 0 || count == absent ? 5 : count;
}

// An absent, zero or negative version becomes 0, which the reader treats like the oldest layout in
// its tests for versions below 2 and below 3.
int StoredVersion(const QByteArray& file)
{
    const qint32 version = ReadInt32(file, HeaderVersion);
    return version == absent || version <= 0 ? 0 : version;
}

namespace {

// The offset is tested before memchr runs, so the search starts inside the block and covers just
// the bytes left in it. Finding a NUL there means the text can be read without running past the
// end.
bool textAt(const QByteArray& file, qsizetype textStart, qint32 offset)
{
    const qsizetype size = file.size() - textStart;
    return offset >= 0 && offset < size && std::memchr(file.constData() + textStart + offset, 0, size_t(size - offset));
}

bool checkObjectTexts(const QByteArray& file, qsizetype record, qsizetype textStart, bool withCaption)
{
    // Font name, text and field name, the three offsets that writeObject fills for object and
    // companion alike.
    for (int offset : {100, 108, 112})
        if (!textAt(file, textStart, ReadInt32(file, record + offset)))
            return false;
    // The caption offset is checked only for a group head; in other records the field does not
    // point to a caption.
    return !withCaption || textAt(file, textStart, ReadInt32(file, record + 104));
}

} // namespace

bool CheckReportFile(const QByteArray& file, qsizetype& textStart)
{
    if (file.size() < HeaderRecordSize)
        return false;
    // Counted in 64 bits because the largest accepted object count alone takes 10000000 * 272 =
    // 2720000000 bytes, more than a 32-bit integer holds.
    const qint64 areas = StoredAreaCount(file);
    const qint64 objects = ReadInt32(file, HeaderObjectCount);
    if (areas < 0 || areas > 100000 || objects < 0 || objects > 10000000)
        return false;
    // Five areas and three object records put the texts at 208 + 840 + 816 = 1864.
    const qint64 start = HeaderRecordSize + AreaRecordSize * areas + ObjectRecordSize * objects;
    if (start > file.size())
        return false;
    // Set before the remaining checks, so the caller may use it only when the result is true.
    textStart = qsizetype(start);
    for (int offset : {4, 8, 12, 16, 20})
        if (!textAt(file, textStart, ReadInt32(file, offset)))
            return false;
    qsizetype at = HeaderRecordSize;
    qint64 counted = 0;
    for (qint64 a = 0; a < areas; ++a) {
        // Testing the running sum before walking the area keeps `at` within the record part, whose
        // end is already known to lie inside the file.
        const qint32 count = ReadInt32(file, at);
        if (count < 0 || counted + count > objects)
            return false;
        if (!textAt(file, textStart, ReadInt32(file, at + 60)))
            return false;
        const qint32 name = ReadInt32(file, at + 108);
        // 0 and absent are not text offsets here: the first is a cleared name, the second a name
        // that was not stored.
        if (name != 0 && name != absent && !textAt(file, textStart, name))
            return false;
        at += AreaRecordSize;
        for (qint32 i = 0; i < count; ++i, at += ObjectRecordSize) {
            const bool head = ReadInt32(file, at + 44) == 1;
            // A head needs its companion within the same area's count; as the last record it would
            // make the reader take the next area, or the texts, for a companion.
            if (head && i + 1 >= count)
                return false;
            if (!checkObjectTexts(file, at, textStart, head))
                return false;
            // Steps onto the companion, and the loop then steps past it. With a count of 3 and a
            // head at 0, the companion is 1 and the next object is 2. The companion's own head
            // mark is not looked at, just as in readAreaRecord.
            if (head) {
                at += ObjectRecordSize;
                ++i;
                if (!checkObjectTexts(file, at, textStart, false))
                    return false;
            }
        }
        counted += count;
    }
    // A smaller sum would mean that the last record ends before textStart, so the two must be
    // equal.
    if (counted != objects)
        return false;
    // The repair works on a copy, so that the label test sees the same flags ReadBlocks will
    // arrive at while the file's bytes stay unchanged.
    quint32 flags = quint32(ReadInt32(file, HeaderFormatFlags));
    RepairFormatFlags(flags);
    const qint32 stock = ReadInt32(file, HeaderColumns);
    // In a label report the columns field holds the stock number, counted from 1.
    return !(flags & FF_LabelReport) || (stock >= 1 && stock <= LabelStockCount);
}

// ---------------------------------------------------------------- reading

namespace {

// A damaged file may hold any coordinate: one scaled past the range of a
// coordinate stays at its end.
int scaled(int v, double scale)
{
    // Rounds toward zero: 7 * 1.25 = 8.75 becomes 8, and -7 becomes -8. The clamp has to come
    // before the conversion, which is undefined in C++ for a double outside the range of int.
    const double s = std::trunc(v * scale);
    return int(std::clamp(s, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

ObjRect rescale(const ObjRect& r, double scaleX, double scaleY)
{
    ObjRect s = r;
    // A scale of 0 means that this direction is kept as stored, not that it shrinks to nothing.
    if (scaleX != 0) {
        s.left = scaled(r.left, scaleX);
        s.right = scaled(r.right, scaleX);
    }
    if (scaleY != 0) {
        s.top = scaled(r.top, scaleY);
        s.bottom = scaled(r.bottom, scaleY);
    }
    return s;
}

// Reads one object record; `modified` collects every default applied.
void readObjectRecord(const RecordReader& in, CReportObject& o, int version, double scaleX, double scaleY,
    bool& modified)
{
    o.SavedRect = rescale(readRect(in, 0), scaleX, scaleY);
    o.CommaTrim = in.i32(16);
    o.LineCount = in.i32(20);
    o.FormatKey = in.i32(24);
    o.OrdinalSuffix = in.i32(28);
    o.Linked = in.i32(32);
    o.BackStyle = in.i32(48);
    o.FontColor = quint32(in.i32(52));
    o.BackColor = quint32(in.i32(56));
    o.HorizontalAlignment = in.i32(60);
    o.FontUnderline = in.i32(64);
    o.FontItalic = in.i32(68);
    o.FontWeight = in.i32(72);
    o.FontSizePoints = in.i32(76);
    o.FieldIndex = in.i32(80);
    o.FieldType = in.i32(84);
    o.TextLength = in.i32(88);
    o.Kind = in.i32(96);
    o.FontName = in.text(100);
    o.Text = in.text(108);
    o.FieldName = in.text(112);
    o.AspectWidth = in.f64(120);
    o.AspectHeight = in.f64(128);
    o.LinkedRect = rescale(readRect(in, 136), scaleX, scaleY);
    const ObjRect stored = readRect(in, 152);
    o.Rect = rescale(stored, scaleX, scaleY);
    if (scaleX != 0 && (o.Rect.left != stored.left || o.Rect.right != stored.right))
        modified = true;
    // Before version 3 the size is taken from the whole-number points field.
    o.FontSize = version >= 3 ? in.f64(168) : o.FontSizePoints;
    o.FormatFlags = quint32(in.i32(208));
    // `|=` does not short-circuit, so the repair runs even when `modified` is already true.
    modified |= RepairFormatFlags(o.FormatFlags);
    // Reads a field with its default and notes a change only if the value really differs from the
    // stored one. A vertical alignment stored as 0 becomes 1 and counts as a change; an absent
    // DecimalPlaces becomes 2.
    const auto take = [&](int offset, qint32 fallback, bool zeroToo = false) {
        const qint32 raw = in.i32(offset);
        const qint32 value = orDefault(raw, fallback, zeroToo);
        modified |= value != raw;
        return value;
    };
    o.DesignFlags = take(220, 0);
    o.CharSpacing = take(224, 0);
    o.VerticalAlignment = take(228, 1, true);
    o.LineLeading = take(232, 0);
    o.DateFormat = take(236, 0);
    o.DecimalPlaces = take(240, 2);
    o.LabelLine = take(244, 0);
    o.ResizeWithFont = take(248, 0);
    // Neither is taken from the record; both start cleared on every read.
    o.HasValue = 0;
    o.Selected = 0;
    // -1 is replaced by two places for numeric fields only; it has to follow the reading of the
    // kind and flags the object is judged by.
    if (o.DecimalPlaces == -1 && o.IsNumericField()) {
        o.DecimalPlaces = 2;
        o.SourceDecimalPlaces = 2;
        modified = true;
    }
    if (o.Kind == KindField && o.FieldName.contains(QLatin1Char('.')))
        o.SetFieldName(o.FieldName);
}

// Loads an image object's picture, asking for the file while it fails;
// false leaves the object without a picture.
bool loadImage(CReportObject& o, bool& modified)
{
    // Repeats until a picture loads, the user answers something other than Yes, or the file dialog
    // is cancelled.
    while (!o.LoadPicture(o.Text)) {
        const int answer = kb::MsgBox(QStringLiteral("Unable to load image ") + o.Text
                + QStringLiteral("\nDo you want to browse for the image file?"),
            kb::vbYesNo | kb::vbQuestion);
        if (answer != kb::vbYes)
            return false;
        kb::FileDialog dialog;
        dialog.InitDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        dialog.Filter = QStringLiteral(
            "Image Files(*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf;*.dib)|*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf|"
            "Bitmaps (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|JPEG Files (*.jpg)|*.jpg|Icons (*.ico)|*.ico|"
            "Enhanced Metafiles (*.emf)|*.emf|Windows Metafiles (*.wmf)|*.wmf|"
            "Device Independent Bitmaps (*.dib)|*.dib");
        if (!dialog.ShowOpen())
            return false;
        // The object's text is the picture's path, so the chosen file is both what the next turn
        // tries and what is saved later.
        o.Text = dialog.FileName;
        modified = true;
    }
    return true;
}

bool isTotalArea(const CReportArea& area)
{
    return area.Type == AreaControlTotal || area.HasFlag(FF_SectionTrailer);
}

// Expects the reader at the area's record and leaves it just past the area's last object record,
// ready for the next area. The counts and companions are taken on trust from CheckReportFile.
void readAreaRecord(RecordReader& in, CReportArea& area, int version, double scaleX, double scaleY, bool& modified)
{
    const qint32 count = in.i32(0);
    area.EveryPage = in.i32(4);
    area.Height = in.f64(8);
    area.Width = in.f64(16);
    readTextRun(in, 24, area);
    area.FontName = in.text(60);
    area.FontSize = version >= 3 ? in.f64(64) : area.FontSizePoints;
    // A word that is both header and trailer loses the trailer bit before
    // the repair, so that what is left (0xCDCDCDCD, say) is repaired now
    // and not read as absent the next time the file is opened.
    area.FormatFlags = quint32(in.i32(104));
    if ((area.FormatFlags & 0x3) == 0x3)
        area.FormatFlags &= ~quint32(FF_SectionTrailer);
    modified |= RepairFormatFlags(area.FormatFlags);
    const qint32 name = in.i32(108);
    // An absent name leaves the area with the name it already has, unlike 0, which empties it.
    if (name == absent)
        modified = true;
    else if (name == 0)
        area.Name.clear(); // the user cleared it: it stays cleared
    else
        area.Name = in.text(108);
    area.PageKind = orDefault(in.i32(112), 0);
    area.DateFormat = orDefault(in.i32(128), 0);
    area.LineLeading = orDefault(in.i32(132), 0);
    area.VerticalAlignment = orDefault(in.i32(136), 1, true);
    const qint32 force = in.i32(144);
    // Anything but exactly 1, absent included, means no forced page.
    area.ForceNewPage = force == 1 ? 1 : 0;
    area.ResizeWithFont = orDefault(in.i32(148), 0);
    // Every field of the area must be read before this step, since offsets are relative to the
    // reader's place.
    in.at += AreaRecordSize;

    // Objects as read, by their stored 1-based position (deleted images
    // leave a gap), with the stored next positions.
    std::vector<CReportObject*> byPosition;
    // Runs parallel to byPosition: both get one entry for each object, even for an image that is
    // dropped.
    std::vector<qint32> nextPositions;
    bool hasHead = false;
    for (qint32 i = 0; i < count; ++i) {
        auto object = std::make_unique<CReportObject>(KindConstantText);
        readObjectRecord(in, *object, version, scaleX, scaleY, modified);
        // This and the next position must be read before the reader moves on to the companion.
        const bool head = in.i32(44) == 1;
        const qint32 next = in.i32(40);
        if (head) {
            object->GroupCaption = in.text(104);
            in.at += ObjectRecordSize;
            // The count is in records, so the companion uses up one turn of the loop.
            ++i;
            auto companion = std::make_unique<CReportObject>(KindConstantText);
            readObjectRecord(in, *companion, version, scaleX, scaleY, modified);
            // A text left empty in the companion is taken from the head.
            if (companion->FontName.isEmpty())
                companion->FontName = object->FontName;
            if (companion->Text.isEmpty())
                companion->Text = object->Text;
            if (companion->FieldName.isEmpty())
                companion->FieldName = object->FieldName;
            companion->Linked = 0;
            companion->Selected = 0;
            object->Companion = std::move(companion);
            hasHead = true;
        }
        in.at += ObjectRecordSize;
        // In a total area a numeric field that is not yet a total is made a sum.
        if (object->IsNumericField() && isTotalArea(area) && !object->IsTotal()) {
            object->SetFlag(FF_TotalSum);
            modified = true;
        }
        if (object->IsImage() && !loadImage(*object, modified)) {
            // The empty entry keeps later positions right: if object 2 is dropped, a stored 3
            // still finds the third. The object itself is freed when its unique_ptr goes out of
            // scope.
            byPosition.push_back(nullptr);
            nextPositions.push_back(0);
            modified = true;
            continue;
        }
        // The plain pointer remains valid after the move below, which hands over ownership without
        // moving the object.
        byPosition.push_back(object.get());
        nextPositions.push_back(next);
        area.Objects.push_back(std::move(object));
    }
    // Without a group head in the area the stored next positions are not turned into links.
    if (!hasHead)
        return;
    // Each object has at most one neighbour on either side; a damaged file
    // that closes a chain into a ring has that ring taken apart.
    for (size_t i = 0; i < byPosition.size(); ++i) {
        // Both directions are rebuilt from the next positions alone; the stored previous position
        // is not read. The first claim wins: if 1 and 2 both name 3, only 1 is linked to it. Links
        // to itself, to a dropped image or outside the list are ignored.
        const qint32 n = nextPositions[i];
        if (!byPosition[i] || n < 1 || n > qint32(byPosition.size()))
            continue;
        CReportObject* next = byPosition[size_t(n - 1)];
        if (!next || next == byPosition[i] || next->PrevLinked)
            continue;
        byPosition[i]->NextLinked = next;
        next->PrevLinked = byPosition[i];
    }
    for (const auto& object : area.Objects) {
        // With one predecessor at most, a chain can close only on its own start, so coming back to
        // `object` proves a ring. For A, B, C and back to A, the walk starts at B and reaches A in
        // two steps. The step limit ends it in any case.
        CReportObject* walk = object->NextLinked;
        for (size_t steps = 0; walk && walk != object.get() && steps < area.Objects.size(); ++steps)
            walk = walk->NextLinked;
        if (walk != object.get())
            continue;
        modified = true;
        // The members are collected first because clearing NextLinked on the way would cut off the
        // rest of the ring.
        std::vector<CReportObject*> ring;
        for (CReportObject* member = object.get(); member && (ring.empty() || member != object.get());
             member = member->NextLinked)
            ring.push_back(member);
        for (CReportObject* member : ring) {
            member->NextLinked = member->PrevLinked = nullptr;
            member->Linked = 0;
        }
    }
}

} // namespace

// Must run before ReadBlocks, which fills only areas that exist. Types rise by 2 for each area
// added: a version 4 file with 8 areas gets two, of types AreaFirstSectionHeader and that plus 2.
void CReport::AddStoredAreas(const QByteArray& file)
{
    const int count = StoredAreaCount(file);
    // Files below version 2 have no record for the area at index 5, so their section areas start
    // one position earlier. ReadBlocks skips the same index.
    const int first = StoredVersion(file) < 2 ? 5 : 6;
    int type = AreaFirstSectionHeader;
    for (int position = first; position < count; ++position, type += 2)
        SetAreaType(AddArea(-1)->Type, type);
}

// Expects blocks that passed CheckReportFile, cut at its textStart, with DatabasePath already set.
// Defaults and repairs applied on the way mark the report as modified where they are collected in
// `modified`.
void CReport::ReadBlocks(const QByteArray& recordBlock, const QByteArray& textBlock, double scaleX, double scaleY)
{
    Modified = 0;
    bool modified = false;
    RecordReader in{recordBlock, textBlock, 0};
    const int version = StoredVersion(recordBlock);
    modified |= version < ReportFileVersion;
    // Only the file names are compared, so a database moved to another folder still matches. On a
    // mismatch the user is told and reading goes on; DatabasePath is kept.
    if (in.text(4) != fileNameOf(DatabasePath)) {
        kb::MsgBox(QStringLiteral("The source of this report is not the current database"), kb::vbOKOnly);
        modified = true;
    }
    DataSourceName = in.text(8);
    Title = in.text(12);
    FontName = in.text(16);
    ReservedText = in.text(20);
    Columns = in.i32(HeaderColumns);
    FormatFlags = quint32(in.i32(HeaderFormatFlags));
    modified |= RepairFormatFlags(FormatFlags);
    // A booklet is given duplex if the stored flags lack it.
    if (Booklet() && !Duplex()) {
        SetFlag(FF_Duplex);
        modified = true;
    }
    ColumnOrientation = in.i32(32);
    DataSourceKind = in.i32(36);
    PageVerticalOffset = in.f64(40);
    PageHorizontalOffset = in.f64(48);
    BindingOffset = in.f64(56);
    readTextRun(in, 64, *this);
    FontSize = version >= 3 ? in.f64(104) : FontSizePoints;
    const qint16 paper = qFromLittleEndian<qint16>(recordBlock.constData() + 152);
    PaperSize = paper == 0 ? 1 : paper;
    StartingPageNumber = orDefault(in.i32(156), 1, true);
    DecimalPlaces = in.i32(168);
    DateFormat = orDefault(in.i32(172), 0);
    LineLeading = orDefault(in.i32(176), 0);
    VerticalAlignment = orDefault(in.i32(180), 1, true);
    BlankCoverPage = in.i32(184);
    CenterLine = in.i32(188);
    ColumnLine = in.i32(192);
    ResizeWithFont = in.i32(196);
    if (LabelReport())
        LoadLabelTypes();

    const int records = StoredAreaCount(recordBlock);
    in.at = HeaderRecordSize;
    int record = 0;
    // `i` walks the report's areas and `record` the stored ones; they part at index 5 for files
    // below version 2. With seven records, the sixth goes to index 6 and the seventh to index 7.
    // Areas without a record keep their content.
    for (size_t i = 0; i < Areas.size() && record < records; ++i) {
        if (version < 2 && i == 5)
            continue;
        CReportArea& area = *Areas[i];
        area.Objects.clear();
        readAreaRecord(in, area, version, scaleX, scaleY, modified);
        ++record;
        // An area marked as both cover and trailer page is counted as a cover page only.
        if (area.PageKind & PK_CoverPage)
            CountCoverPage(1);
        else if (area.PageKind & PK_TrailerPage)
            CountTrailerPage(1);
    }
    // Set at the very end, so the result does not depend on what the calls above did to the
    // member.
    Modified = modified ? 1 : 0;
}

} // namespace tabulo
