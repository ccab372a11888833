// Binding a report to its data source and the run-time values a preview
// keeps in the objects while it walks the records: field validation against
// the source, decimals from the source, section breaks, trailer values,
// totals, and the current date and time of date/time variables.
#include "tabulo/report/CReport.h"

#include "platform/Error.h"
#include "platform/Val.h"
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "tabulo/report/FormatValue.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace tabulo {

// Ties report objects to a record source and keeps their run-time texts and totals while records
// are walked. ValidateFields re-resolves field indexes by name and must run before code that reads
// by FieldIndex, such as BindRecordset. Breaks, totals and trailer texts read values through
// FieldValueText, so a break compares two texts made the same way. Break state lives in the header
// objects' ValueText and HasValue, and totals live in each object's accumulator. The rest formats
// the current moment from a pattern table and marks the detail objects that may be compressed.
QString FieldValueText(jet::Recordset& recordset, int fieldIndex, int decimals)
{
    QString text = FormatVariant(recordset.Fields(fieldIndex).Value(), decimals);
    // Trailing blanks go before the comparison with "NULL", so a padded one also reads as empty.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text == QLatin1String("NULL") ? QString() : text;
}

// Walks from the current record to the end and leaves the recordset there, so the caller positions
// it before and after. TextLength and MeasuredWidth only grow: a second run over other records
// keeps the larger values.
void MeasureFieldValues(
    jet::Recordset& recordset, const std::vector<std::unique_ptr<CReportObject>>& fields, int dpiX, int dpiY)
{
    // Nothing is drawn, so one pixel is enough; the surface only supplies the resolution at which
    // text is measured.
    kb::PrintSurface surface(std::make_unique<kb::PageImageTarget>(QSize(1, 1), dpiX, dpiY, Qt::white));
    kb::DeviceContext dc(surface);
    kb::LogFont font;
    // Ten points in device pixels: at 96 dpi, 10 * 96 / 72 gives 13. The minus sign asks for
    // character height instead of cell height, as in a Windows LOGFONT.
    font.Height = -kb::MulDiv(10, dpiY, 72);
    font.OutPrecision = kb::OUT_TT_PRECIS;
    font.Quality = kb::DRAFT_QUALITY;
    dc.SelectFont(font);
    for (; !recordset.EOF_(); recordset.MoveNext()) {
        for (const auto& field : fields) {
            QString text;
            try {
                text = FieldValueText(recordset, field->FieldIndex, field->DecimalPlaces);
            } catch (const kb::Error&) {
                // An unreadable value skips this field only; the record's other fields are still
                // measured.
                continue;
            }
            // No text is as narrow as can be: nothing to measure.
            if (text.isEmpty())
                continue;
            if (text.size() > field->TextLength)
                field->TextLength = int(text.size());
            // Length and width are tracked apart because the longest text need not be the widest
            // in a proportional font.
            const int width = dc.GetTextExtent(text).width();
            if (width > field->MeasuredWidth)
                field->MeasuredWidth = width;
        }
    }
}

namespace {

// A source's field name without its table prefix ("Members.Cert" is Cert):
// the part after the last ".", as a field object keeps it.
QString withoutPrefix(const QString& name)
{
    // Without a "." lastIndexOf gives -1, so mid starts at 0 and the whole name comes back.
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

} // namespace

// Reads a decimal count written as a number after a leading ".": ".2" and ".2." give 2, while "2",
// "." and ".x" give -1. A negative number such as ".-3" passes through as -3, so callers test for
// a value of at least 0.
int DeclaredDecimals(const QString& validationText)
{
    if (!validationText.startsWith(QLatin1Char('.')))
        return -1;
    QString digits = validationText;
    while (digits.startsWith(QLatin1Char('.')))
        digits.remove(0, 1);
    while (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : -1;
}

// ---------------------------------------------------------------- fields

int CReportArea::ValidateFields(const FieldList& fields)
{
    // 0 means nothing changed, 1 that an index moved, -1 that an object was removed. A removal
    // overwrites a 1, and a later index change cannot overwrite a -1.
    int result = 0;
    // The index advances only when an object stays. After an erase the next object slides into
    // place i and must be looked at there.
    for (size_t i = 0; i < Objects.size();) {
        CReportObject* object = Objects[i].get();
        // A database image reads its picture's path from a field as a field
        // object reads its value: a field gone from the source is gone for both.
        if (object->Kind != KindField && object->Kind != KindDatabaseImage) {
            ++i;
            continue;
        }
        // The source's names are compared without prefix. An image's own name may still carry one,
        // so it is stripped here too.
        const QString name
            = object->Kind == KindDatabaseImage ? withoutPrefix(object->FieldName) : object->FieldName;
        const CReportObject* match = nullptr;
        // The first match wins: with "A.Id" and "B.Id" in the list, an object named "Id" binds to
        // whichever comes first.
        for (const auto& field : fields)
            if (withoutPrefix(field->FieldName) == name) {
                match = field.get();
                break;
            }
        if (match) {
            if (match->FieldIndex != object->FieldIndex) {
                object->FieldIndex = match->FieldIndex;
                // The companion of a group head reads the same field, so its index has to move
                // along.
                if (object->IsGroupHead() && object->Companion)
                    object->Companion->FieldIndex = match->FieldIndex;
                if (result == 0)
                    result = 1;
            }
            ++i;
            continue;
        }
        // The hook may keep an object whose field is gone. It is asked only when the source has
        // fields at all, and a true answer leaves the result as it was.
        if (!fields.empty() && Report && Report->SubstituteField && Report->SubstituteField(*object, fields)) {
            ++i;
            continue;
        }
        // A linked object's group is dissolved before the object is destroyed. UnlinkGroup
        // receives only the area type, so the selection is first narrowed to this group's head.
        // The erase below still uses i, so unlinking must not reorder Objects.
        if (object->Linked) {
            for (auto& other : Objects)
                other->SetSelected(0);
            object->GroupHeadOf()->SetSelected(1);
            Report->UnlinkGroup(Type);
        }
        Objects.erase(Objects.begin() + qsizetype(i));
        result = -1;
    }
    return result;
}

int CReport::ValidateFields(const FieldList& fields)
{
    // Visits each area even after a removal, since later areas still need their indexes updated.
    // -1 outranks 1, and 1 outranks 0.
    int result = 0;
    for (auto& area : Areas) {
        const int r = area->ValidateFields(fields);
        if (r == -1)
            result = -1;
        else if (r == 1 && result == 0)
            result = 1;
    }
    return result;
}

void CReportArea::BindRecordset(jet::Recordset& recordset)
{
    for (auto& object : Objects) {
        if (object->Kind != KindField)
            continue;
        // Only these two field types take decimals from the source; other field objects are set to
        // 0.
        if (object->FieldType != 5 && object->FieldType != 7) {
            object->SourceDecimalPlaces = 0;
            continue;
        }
        const jet::Field& field = recordset.Fields(object->FieldIndex);
        const int declared = DeclaredDecimals(field.ValidationText());
        // Without a usable declaration the previous SourceDecimalPlaces stays.
        if (declared >= 0)
            object->SourceDecimalPlaces = declared;
    }
}

void CReport::BindRecordset(jet::Recordset& recordset)
{
    for (auto& area : Areas)
        area->BindRecordset(recordset);
}

// ---------------------------------------------------------------- breaks

bool CReportArea::BreakChanged(jet::Recordset& recordset, bool store)
{
    // The first break field that differs decides. With store set, only that field takes the new
    // text; the fields after it are neither compared nor stored.
    for (auto& object : Objects) {
        if (!object->HasFlag(FF_BreakField))
            continue;
        const QString value = FieldValueText(recordset, object->FieldIndex, object->DecimalPlaces);
        // An object without a remembered value counts as changed even when the texts are equal, so
        // an empty first value still opens a section.
        if (object->HasValue == 1 && value == object->ValueText)
            continue;
        if (store)
            object->SetValueText(value);
        return true;
    }
    return false;
}

void CReportArea::RememberBreakValues(jet::Recordset& recordset)
{
    // Stores without comparing, so each break field of the area matches the current record
    // afterwards.
    for (auto& object : Objects)
        if (object->HasFlag(FF_BreakField))
            object->SetValueText(FieldValueText(recordset, object->FieldIndex, object->DecimalPlaces));
}

void CReport::RememberBreakValues(jet::Recordset& recordset)
{
    for (CReportArea* header : sectionAreas(AreaFirstSectionHeader)) {
        header->RememberBreakValues(recordset);
        CopyBreakValueToTrailer(header->Type);
    }
}

void CReport::CopyBreakValueToTrailer(int headerType)
{
    // A section's trailer type is its header type plus 2; CaptureTrailerValues relies on the same
    // distance in reverse.
    const CReportArea* header = GetArea(headerType);
    CReportArea* trailer = GetArea(headerType + 2);
    if (!header || !trailer)
        return;
    const CReportObject* breakObject = header->FirstBreakField();
    if (!breakObject)
        return;
    // Objects that are not fields, and fields bound to the break field itself, show the header's
    // break text. Trailer fields on other columns are left for CaptureTrailerValues.
    for (auto& object : trailer->Objects)
        if (object->Kind != KindField || object->FieldIndex == breakObject->FieldIndex)
            object->ValueText = breakObject->ValueText;
}

bool CReport::IsBreakAhead(jet::Recordset& recordset, int* typeOut)
{
    // Without extra sections there is never a break, not even at the last record.
    if (!HasExtraAreas())
        return false;
    // With typeOut the current record is compared and the recordset does not move; without it the
    // next record is looked at instead.
    if (typeOut) {
        *typeOut = -1;
        for (CReportArea* header : sectionAreas(AreaFirstSectionHeader))
            if (header->BreakChanged(recordset, false)) {
                *typeOut = header->Type;
                return true;
            }
        return false;
    }
    // The end of the records closes the open sections, so it counts as a break. Positions start at
    // 0: with 10 records, the last is at 9, and 9 + 1 equals the count. EOF is tested first so
    // that no position is read past the end.
    if (recordset.EOF_() || recordset.AbsolutePosition() + 1 == recordset.RecordCount())
        return true;
    recordset.MoveNext();
    bool breaks = false;
    // Compares without storing, so looking ahead leaves the remembered values alone.
    for (CReportArea* header : sectionAreas(AreaFirstSectionHeader))
        breaks = breaks || header->BreakChanged(recordset, false);
    // Steps back before returning, because the caller is still working on the record it was on.
    recordset.MovePrevious();
    return breaks;
}

int CReport::FirstBreakingSection(jet::Recordset& recordset)
{
    if (!HasExtraAreas())
        return -1;
    // Unlike IsBreakAhead this changes state: the header that breaks takes the current record's
    // text, and headers after it in the walk are not compared.
    for (CReportArea* header : sectionAreas(AreaFirstSectionHeader))
        if (header->BreakChanged(recordset, true))
            return header->Type;
    return -1;
}

void CReport::CaptureTrailerValues(jet::Recordset& recordset)
{
    for (CReportArea* trailer : sectionAreas(AreaFirstSectionTrailer)) {
        // A trailer with fewer than two objects is skipped whole.
        if (trailer->Objects.size() < 2)
            continue;
        const CReportArea* header = GetArea(trailer->Type - 2);
        const CReportObject* breakObject = header ? header->FirstBreakField() : nullptr;
        for (auto& object : trailer->Objects) {
            // The break field keeps the text CopyBreakValueToTrailer gave it. By the time a
            // trailer is printed the recordset may already stand on the next group.
            if (object->Kind != KindField
                || (breakObject && object->FieldIndex == breakObject->FieldIndex))
                continue;
            object->ValueText = FieldValueText(
                recordset, object->FieldIndex, object->IsNumericField() ? object->DecimalPlaces : -1);
        }
    }
}

// ---------------------------------------------------------------- totals

void CReportArea::AccumulateTotals(jet::Recordset& recordset)
{
    for (auto& object : Objects) {
        // Counting and summing are separate flags, and the count goes up even when the field is
        // empty or unreadable.
        if (object->HasFlag(FF_TotalCount))
            object->CountOne();
        if (!object->HasFlag(FF_TotalSum))
            continue;
        try {
            const QString text = FieldValueText(recordset, object->FieldIndex, object->DecimalPlaces);
            // The sum is built from the field's text read back as a number, not from the raw
            // value; an empty text, NULL included, adds nothing.
            if (!text.isEmpty())
                object->AddToAccumulator(kb::Val(text));
        } catch (const kb::Error&) {
            // A value the engine cannot read adds nothing.
        }
    }
}

void CReport::AccumulateSectionTotals(jet::Recordset& recordset)
{
    for (CReportArea* trailer : sectionAreas(AreaFirstSectionTrailer))
        trailer->AccumulateTotals(recordset);
}

void CReport::AccumulateTotals(jet::Recordset& recordset, int type)
{
    if (CReportArea* area = GetArea(type))
        area->AccumulateTotals(recordset);
}

void CReport::SaveValues(int type, bool save)
{
    CReportArea* area = GetArea(type);
    if (!area)
        return;
    // There is one saved slot per object, so a second save overwrites the first. HasValue is not
    // part of what is saved or restored.
    for (auto& object : area->Objects) {
        if (save) {
            object->SavedAccumulator = object->Accumulator;
            object->SavedValueText = object->ValueText;
        } else {
            object->Accumulator = object->SavedAccumulator;
            object->ValueText = object->SavedValueText;
        }
    }
}

void CReport::ResetAccumulators(int type)
{
    if (CReportArea* area = GetArea(type))
        for (auto& object : area->Objects)
            object->ResetAccumulator();
}

void CReport::ResetSectionAccumulators()
{
    // The step of 2 is also the distance from a header to its trailer, so the walk reaches both. A
    // count of 2 visits the first header type and the type 2 above it.
    for (int type = AreaFirstSectionHeader; type < AreaFirstSectionHeader + 2 * GetExtraAreaCount(); type += 2)
        ResetAccumulators(type);
}

void CReport::ClearValues(int type)
{
    if (CReportArea* area = GetArea(type))
        for (auto& object : area->Objects) {
            object->ValueText.clear();
            // Clearing the text alone would not do: with HasValue at 0, BreakChanged reports a
            // break on the next record whatever its value.
            object->HasValue = 0;
        }
}

void CReport::ClearSectionValues()
{
    for (int type = AreaFirstSectionHeader; type < AreaFirstSectionHeader + 2 * GetExtraAreaCount(); type += 2)
        ClearValues(type);
}

// ---------------------------------------------------------------- now

namespace {

// The date and time patterns of the date/time variables, plain and with
// leading zeros dropped, in the strftime form the dialogs were made for.
struct NowPattern {
    int key;
    const char* plain;
    const char* suppressed;
};

// Looked up by key, so the order of rows does not matter. In the 1170 row "%#c" expands to a time
// without AM or PM, which is why "%p" follows it.
const NowPattern nowPatterns[] = {
    {1083, "%m/%d/%y", "%#m/%#d/%y"},
    {1084, "%m/%d/%Y", "%#m/%#d/%Y"},
    {1085, "%b %d, %Y", "%b %#d, %Y"},
    {1086, "%B %d, %Y", "%B %#d, %Y"},
    {1097, "%d %b %Y", "%#d %b %Y"},
    {1098, "%d %B %y", "%#d %B %y"},
    {1089, "%H:%M", "%#H:%#M"},
    {1090, "%I:%M %p", "%#I:%M %p"},
    {1170, "%#c %p", "%A, %B %#d, %Y %#I:%M:%S %p"},
    {1171, "%#x", "%A, %B %#d, %Y"},
    {1172, "%A", "%A"},
    {1202, "%z", "%z"},
};

QString number(int value, bool dropZeros, int width = 2)
{
    // The width is a minimum: 7 gives "07", or "7" with zeros dropped, and a longer number is not
    // cut.
    return dropZeros ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

// Formats a moment by a Windows strftime pattern: "#" after "%" drops
// leading zeros ("%#c" and "%#x" are the long date forms), "%z" is the time
// zone's name.
QString FormatMoment(const QDateTime& moment, const QString& pattern)
{
    // The C locale keeps month and day names in English whatever the user's settings are.
    const QLocale c = QLocale::c();
    const QDate d = moment.date();
    const QTime t = moment.time();
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A "%" at the very end has no code after it and is copied as it stands.
        if (pattern.at(i) != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += pattern.at(i);
            continue;
        }
        bool drop = false;
        QChar code = pattern.at(++i);
        if (code == QLatin1Char('#') && i + 1 < pattern.size()) {
            drop = true;
            code = pattern.at(++i);
        }
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        switch (code.unicode()) {
        case 'm': out += number(d.month(), drop); break;
        case 'd': out += number(d.day(), drop); break;
        case 'y': out += number(d.year() % 100, drop); break;
        case 'Y': out += QString::number(d.year()); break;
        case 'b': out += c.monthName(d.month(), QLocale::ShortFormat); break;
        case 'B': out += c.monthName(d.month(), QLocale::LongFormat); break;
        case 'A': out += c.dayName(d.dayOfWeek(), QLocale::LongFormat); break;
        case 'a': out += c.dayName(d.dayOfWeek(), QLocale::ShortFormat); break;
        case 'H': out += number(t.hour(), drop); break;
        case 'I': out += number(hour12, drop); break;
        case 'M': out += number(t.minute(), drop); break;
        case 'S': out += number(t.second(), drop); break;
        case 'p': out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
        case 'z': out += moment.timeZoneAbbreviation(); break;
        // The long forms are expanded by a nested call. Their patterns contain neither "%c" nor
        // "%x", so the recursion goes one level deep.
        case 'c':
            out += drop ? FormatMoment(moment, QStringLiteral("%A, %B %#d, %Y %#I:%M:%S"))
                        : FormatMoment(moment, QStringLiteral("%m/%d/%y %H:%M:%S"));
            break;
        case 'x':
            out += drop ? FormatMoment(moment, QStringLiteral("%A, %B %#d, %Y"))
                        : FormatMoment(moment, QStringLiteral("%m/%d/%y"));
            break;
        case '%': out += QLatin1Char('%'); break;
        // An unknown code is kept with its percent sign; a "#" before it is lost, so "%#Q" gives
        // "%Q".
        default: out += QLatin1Char('%') + code; break;
        }
    }
    return out;
}

QString CReport::FormatNow(int key, bool suppressZeros)
{
    // The clock is read once, so date and time parts of one text belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const NowPattern& p : nowPatterns)
        if (p.key == key)
            return FormatMoment(now, QString::fromLatin1(suppressZeros ? p.suppressed : p.plain));
    // An unknown key falls back to the short date and time, such as "03/07/24 09:05:00".
    return FormatMoment(now, QStringLiteral("%c"));
}

// Besides answering, this rewrites ShiftUp and DF_CanCompress on the detail objects. When a
// report-wide condition rules compression out, it returns before touching them, so earlier marks
// stay and the return value has to be checked first.
bool CanCompressDetail(CReport& report)
{
    // A footer with height that is not on every page makes the room for details differ between
    // pages.
    const auto unevenFooter = [&](int type) {
        const CReportArea* area = report.GetArea(type);
        return area && area->Height > 0 && !area->EveryPage;
    };
    if (report.RulesOutCompress() || report.GetObjectCount(AreaControlTotal) > 0 || report.HasExtraAreas()
        || report.PageCount() > 0 || unevenFooter(AreaPageFooter) || unevenFooter(AreaReportFooter))
        return false;
    auto* objects = report.GetAreaObjects(AreaDetail);
    if (!objects)
        return false;
    bool any = false;
    for (auto it = objects->rbegin(); it != objects->rend(); ++it) {
        CReportObject& o = **it;
        o.ShiftUp = 0;
        if (!(o.DesignFlags & DF_CompressIfEmpty))
            continue;
        // The mark from an earlier run is dropped first, since objects may have moved since.
        o.DesignFlags &= ~DF_CanCompress;
        bool overlapped = false;
        for (const auto& other : *objects) {
            if (other.get() == &o)
                continue;
            const ObjRect a = o.Rect, b = other->Rect;
            // Only vertical extents count, so an object beside this one blocks it too. For 10 to
            // 20, a neighbour at 15 to 30 overlaps, but one at 20 to 30 only touches and does not.
            const bool inside = (b.top > a.top && b.top < a.bottom) || (a.top > b.top && a.top < b.bottom);
            // Equal extents escape the strict comparisons above. Two objects on the same line do
            // not block each other when both may be compressed.
            const bool same = a.top == b.top && a.bottom == b.bottom && !(other->DesignFlags & DF_CompressIfEmpty);
            overlapped = overlapped || inside || same;
        }
        if (!overlapped) {
            o.DesignFlags |= DF_CanCompress;
            any = true;
        }
    }
    return any;
}

} // namespace tabulo
