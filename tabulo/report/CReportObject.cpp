// Report objects: construction by kind, kind tests, field names, the links
// and rectangles of linked groups, and run-time values.
#include "tabulo/report/CReportObject.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace tabulo {

CReportObject::CReportObject(int kind)
{
    Kind = kind;
    applyKindDefaults();
}

CReportObject::CReportObject(int kind, const QString& text)
{
    Kind = kind;
    FieldName = text;
    Text = text;
    TextLength = text.isEmpty() ? 12 : int(text.size());
    applyKindDefaults();
}

CReportObject::CReportObject(const CReportObject& other)
    : ReportObjectData(other)
{
    Linked = 0;
}

CReportObject::~CReportObject() = default;

void CReportObject::applyKindDefaults()
{
    switch (Kind) {
    case KindLine:
        BackColor = 0;
        FormatKey = 0;
        Rect = {5, 0, 101, 5};
        TextLength = 5;
        break;
    case KindBox:
    case KindCircle:
        if (Kind == KindBox)
            FontSizePoints = 0;
        BackStyle = 1;
        FormatKey = 7;
        Rect = {5, 0, 101, 96};
        TextLength = 1;
        break;
    case KindImage:
    case KindDatabaseImage:
        if (Kind == KindImage)
            Text.clear();
        Picture = QImage();
        PictureHimetric = {};
        AspectWidth = AspectHeight = 0;
        Rect = {5, 0, 101, 96};
        break;
    case KindSectionTrailerCounter:
        Accumulator = 0;
        FieldType = 4;
        break;
    default:
        break;
    }
}

bool CReportObject::IsGraphic() const
{
    return Kind == KindLine || Kind == KindBox || Kind == KindCircle || Kind == KindImage
        || Kind == KindDatabaseImage;
}

bool CReportObject::IsTextOrVariable() const
{
    return Kind == KindPagination || Kind == KindDateTime || Kind == KindTime || Kind == KindConstantText
        || Kind == KindDatabaseNameSuffix;
}

bool CReportObject::IsNumericField() const
{
    switch (FieldType) {
    case 3: case 4: case 5: case 6: case 7: case 11: case 19:
        return true;
    default:
        return false;
    }
}

void CReportObject::SetFieldName(const QString& name)
{
    FieldName = name;
    if (Kind != KindField)
        return;
    // A table prefix goes, and only a prefix: no field name of the engine
    // holds a ".", so the name is what follows the last one, and a name
    // set again (a report file opened again) stays as it is.
    FieldName = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    Text = FieldName;
}

void CReportObject::MakeDatabaseImage()
{
    Kind = KindDatabaseImage;
    applyKindDefaults();
}

void CReportObject::TakeCompanionText()
{
    if (Companion)
        Text = Companion->Text;
}

CReportObject* CReportObject::GroupHeadOf()
{
    CReportObject* head = this;
    if (Linked && !IsGroupHead())
        while (head->PrevLinked)
            head = head->PrevLinked;
    return head;
}

bool CReportObject::InSameGroup(CReportObject* other)
{
    return other && Linked && other->Linked && GroupHeadOf() == other->GroupHeadOf();
}

ObjRect CReportObject::GetCurrentRect() const
{
    return IsGroupHead() ? LinkedRect : Rect;
}

void CReportObject::ComputeAspect(const ObjRect& rect)
{
    if (rect.width() == 0 || rect.height() == 0)
        return;
    AspectHeight = double(rect.height()) / rect.width();
    AspectWidth = double(rect.width()) / rect.height();
}

bool CReportObject::SetCurrentRect(const ObjRect& rect)
{
    if (IsLine()) {
        const int thickness = std::min(std::abs(rect.height()), std::abs(rect.width()));
        if (thickness < 1 || thickness > 32)
            return false;
        TextLength = thickness;
    }
    if ((IsImage() || IsDatabaseImage()) && AspectHeight == 0 && HasPicture())
        ComputeAspect(rect);
    if (Linked)
        LinkedRect = rect;
    else
        Rect = rect;
    return true;
}

void CReportObject::Restore()
{
    Rect = SavedRect;
    PrevLinked = NextLinked = nullptr;
    Linked = 0;
}

void CReportObject::RestoreFromCompanion()
{
    if (!Companion)
        return;
    std::unique_ptr<CReportObject> companion = std::move(Companion);
    static_cast<ReportObjectData&>(*this) = *companion;
    PrevLinked = NextLinked = nullptr;
    Linked = 0;
    // The companion was copied after the group was aligned; the place
    // before the link is the saved one.
    Rect = SavedRect;
}

void CReportObject::SetSelected(int flag)
{
    Selected = flag;
    DiagnosticMarks = 0;
    DuplicateCount = 0;
}

// A picture read whole from its file; bmp, dib, gif, jpg and ico decode,
// metafiles have no reader here and fail as any undecodable file does.
bool CReportObject::LoadPicture(const QString& path)
{
    // Only a plain file: a report names its pictures, and a device or pipe
    // named there is never read.
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    Picture = QImage();
    // HIMETRIC from the pixels and the picture's resolution (96 dpi when
    // the file gives none).
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    PictureHimetric = QSize(int(std::lround(image.width() / dpmX * 100000)),
        int(std::lround(image.height() / dpmY * 100000)));
    Picture = std::move(image);
    return true;
}

void CReportObject::SetValueText(const QString& text)
{
    ValueText = text;
    HasValue = 1;
}

bool CReportObject::CompareValue(const QString& text, bool store)
{
    if (HasValue == 1 && text == ValueText)
        return false;
    if (store)
        SetValueText(text);
    return true;
}

} // namespace tabulo
