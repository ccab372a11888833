// The report document: construction with the six standard areas, areas by
// type with sections and pages, object lists, report properties, pushing
// properties down, colours and the database name suffix.
#include "tabulo/report/CReport.h"

#include "tabulo/report/CLabelType.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace tabulo {

// Keeps a report as an ordered list of areas, each owning its objects, and does the work on them
// by area type number rather than by position. Nearly every operation goes through GetArea, which
// takes the first area with the number, so numbers must stay unique. The six standard areas come
// first, then section areas and pages, whose numbers lie 2 apart. Pages are told from sections by
// the slot counters, which AddArea and RemoveAreas leave alone, so a caller that adds or removes a
// page must also call CountCoverPage or CountTrailerPage. Text properties pass from the report to
// areas and from areas to objects.
CReport::CReport()
{
    // These defaults must be set before the loop, because each area is initialised from this
    // report.
    DecimalPlaces = 2;
    FormatFlags = ReportDefaultFlags;
    // These six take positions 0 to 5, which RemoveAreas and GetExtraAreaCount rely on.
    for (int type : {AreaPageHeader, AreaPageFooter, AreaDetail, AreaReportHeader, AreaReportFooter, AreaControlTotal}) {
        auto area = std::make_unique<CReportArea>(this);
        area->Type = type;
        area->InitFromReport(*this);
        Areas.push_back(std::move(area));
    }
}

// Has to be defined where CLabelType is complete, since the header only forward declares the type
// that labelType_ owns.
CReport::~CReport()
{
    // The areas were given a pointer to this report, so they are destroyed here, last one first,
    // while its other members still exist.
    while (!Areas.empty())
        Areas.pop_back();
}

// ---------------------------------------------------------------- areas

CReportArea* CReport::AddArea(int type)
{
    auto area = std::make_unique<CReportArea>(this);
    area->Type = type;
    area->InitFromReport(*this);
    // Taken before the move, which leaves area null. The pointer stays valid when the list grows,
    // until the area is removed.
    CReportArea* added = area.get();
    auto at = Areas.end();
    // The area goes before the first one with a higher number, and after one with an equal number.
    // Type -1 goes to the end. Existing areas are not renumbered, so the number should already be
    // free.
    if (type != -1)
        at = std::find_if(Areas.begin(), Areas.end(), [type](const auto& a) { return a->Type > type; });
    Areas.insert(at, std::move(area));
    return added;
}

CReportArea* CReport::GetArea(int type) const
{
    for (const auto& area : Areas)
        if (area->Type == type)
            return area.get();
    return nullptr;
}

void CReport::SetAreaType(int oldType, int newType)
{
    CReportArea* area = GetArea(oldType);
    if (!area)
        return;
    area->Type = newType;
    // Header and trailer of one section share a number: 15 and 17 give 1, 19 and 21 give 2.
    const int k = (newType - 14) / 4 + 1;
    // The page kinds are tested first because page numbers lie above the section numbers and would
    // otherwise get a section name.
    if (area->PageKind & PK_CoverPage)
        area->Name = QStringLiteral("Cover Page ");
    else if (area->PageKind & PK_TrailerPage)
        area->Name = QStringLiteral("Trailer Page ");
    else if (newType < AreaFirstSectionHeader)
        area->Name.clear();
    else if (area->HasFlag(FF_SectionTrailer) || (!area->IsSectionHeader() && (newType - 15) % 4 != 0))
        area->Name = QStringLiteral("Section Trailer ") + QString::number(k);
    else
        area->Name = QStringLiteral("Section Header ") + QString::number(k);
    if (newType == AreaFirstSectionHeader)
        area->ForceNewPage = 0;
}

// Removes a section pair, or one area if single, and closes the gap in the numbers. With key 14 a
// pair removal drops 15 and 17, and 19 and 21 become 15 and 17.
void CReport::RemoveAreas(int key, bool single)
{
    const int first = key + 1;
    const int last = single ? first : key + 3;
    const int shift = single ? 2 : 4;
    // Runs backwards so that an erase does not move areas still to be visited, and stops at 6 to
    // spare the standard areas.
    for (int i = GetAreaCount() - 1; i >= 6; --i) {
        const int type = Areas[size_t(i)]->Type;
        if (type == first || type == last)
            Areas.erase(Areas.begin() + i);
    }
    // Runs from the front, so with the areas in number order each new number has already been
    // vacated and SetAreaType finds this very area.
    for (int i = 6; i < GetAreaCount(); ++i) {
        CReportArea* area = Areas[size_t(i)].get();
        if (area->Type > last)
            SetAreaType(area->Type, area->Type - shift);
    }
}

void CReport::CountCoverPage(int n)
{
    // Each page counts as two slots, which PageCount halves again; a negative n takes pages off.
    CoverPageSlots += 2 * n;
    BlankCoverPage = 0;
}

void CReport::CountTrailerPage(int n)
{
    TrailerPageSlots += 2 * n;
}

int CReport::CoverPageType(int i) const
{
    // With 10 areas, one of them a cover page and one a trailer page, i = 1 gives 2 * (10 - 2 + 1)
    // + 1 = 19, the number after section areas 15 and 17.
    return 2 * (GetAreaCount() - PageCount() + i) + 1;
}

int CReport::TrailerPageType(int i) const
{
    // TrailerPageSlots is already twice the page count, so it is subtracted undoubled. In the same
    // report i = 1 gives 2 * 11 - 2 + 1 = 21.
    return 2 * (GetAreaCount() + i) - TrailerPageSlots + 1;
}

bool CReport::HasControlTotals() const
{
    const CReportArea* area = GetArea(AreaControlTotal);
    if (!area)
        return false;
    for (const auto& object : area->Objects)
        if (object->IsTotal())
            return true;
    return false;
}

bool CReport::ControlTotalsOnNewPage() const
{
    // The second lookup needs no null check, as HasControlTotals is false when the area is absent.
    return HasControlTotals() && GetArea(AreaControlTotal)->ForceNewPage;
}

void CReport::SetAreaHeightFromPixels(int type, QSize size, int dpiX, int dpiY)
{
    // The area must exist. Pixels become inches, and a width of 0 or less keeps the old width.
    CReportArea* area = GetArea(type);
    area->Height = double(size.height()) / dpiY;
    if (size.width() > 0)
        area->Width = double(size.width()) / dpiX;
}

int CReport::GetAreaHeightPixels(int type, int dpiY) const
{
    // Adding 0.9 rounds nearly every fraction up: 0.505 inches at 96 dpi is 48.48 pixels and gives
    // 49, while the width below would give 48.
    return int(std::trunc(GetArea(type)->Height * dpiY + 0.9));
}

int CReport::GetAreaWidthPixels(int type, int dpiX) const
{
    return int(std::trunc(GetArea(type)->Width * dpiX));
}

std::vector<CReportArea*> CReport::sectionAreas(int firstType) const
{
    std::vector<CReportArea*> found;
    const int sections = GetExtraAreaCount();
    // The count covers headers and trailers alike, and each adds 2 to the bound, so four section
    // areas yield two headers or two trailers.
    for (int type = firstType; type < AreaFirstSectionHeader + sections * 2; type += 4)
        if (CReportArea* area = GetArea(type))
            found.push_back(area);
    return found;
}

int CReport::SectionHeaderHeightPixels(int dpiY) const
{
    int sum = 0;
    for (CReportArea* area : sectionAreas(AreaFirstSectionHeader))
        sum += GetAreaHeightPixels(area->Type, dpiY);
    return sum;
}

int CReport::SectionTrailerHeightPixels(int dpiY) const
{
    int sum = 0;
    for (CReportArea* area : sectionAreas(AreaFirstSectionTrailer))
        sum += GetAreaHeightPixels(area->Type, dpiY);
    return sum;
}

// ---------------------------------------------------------------- objects

std::vector<std::unique_ptr<CReportObject>>* CReport::GetAreaObjects(int type) const
{
    CReportArea* area = GetArea(type);
    return area ? &area->Objects : nullptr;
}

int CReport::GetObjectCount(int type) const
{
    const CReportArea* area = GetArea(type);
    // -1 means no such area, while 0 means an area without objects.
    return area ? int(area->Objects.size()) : -1;
}

CReportObject* CReport::GetObject(int type, int index)
{
    CReportArea* area = GetArea(type);
    if (!area || index < 0 || index >= int(area->Objects.size()))
        return nullptr;
    // Remembered only for a successful lookup; a failed one leaves the earlier position.
    LastPosition = index;
    return area->Objects[size_t(index)].get();
}

void CReport::AddObject(int type, std::unique_ptr<CReportObject> object)
{
    // Without such an area the object is destroyed on return, as this method already owns it.
    if (CReportArea* area = GetArea(type))
        area->Objects.push_back(std::move(object));
}

std::unique_ptr<CReportObject> CReport::RemoveObject(int type, const CReportObject* object)
{
    CReportArea* area = GetArea(type);
    // Ownership passes to the caller, so ignoring the result deletes the object.
    return area ? area->Take(object) : nullptr;
}

void CReport::MoveObject(int type, const CReportObject* object, bool toFront)
{
    CReportArea* area = GetArea(type);
    if (!area || area->Objects.size() < 2)
        return;
    // Null here means the object is not in this area, and the order stays as it was.
    std::unique_ptr<CReportObject> taken = area->Take(object);
    if (!taken)
        return;
    if (toFront)
        area->Objects.insert(area->Objects.begin(), std::move(taken));
    else
        area->Objects.push_back(std::move(taken));
}

void CReport::MoveToFront(int type, int index)
{
    if (index == 0)
        return;
    if (CReportObject* object = GetObject(type, index))
        MoveObject(type, object, true);
}

void CReport::DeleteObjects(int type)
{
    if (CReportArea* area = GetArea(type))
        while (!area->Objects.empty())
            area->Objects.pop_back();
}

void CReport::ClearLayout()
{
    // Control totals, section areas and pages keep their objects, and the areas themselves stay.
    for (int type : {AreaPageHeader, AreaPageFooter, AreaDetail, AreaReportHeader, AreaReportFooter})
        DeleteObjects(type);
}

void CReport::SetTitle(const QString& text)
{
    Title = text;
    // Each call adds another text object; one added earlier is not replaced.
    auto object = std::make_unique<CReportObject>(KindConstantText, text);
    object->TextLength = int(text.size());
    object->InheritFromArea(*this, AreaReportHeader);
    AddObject(AreaReportHeader, std::move(object));
}

bool CReport::GetAreaExtent(int type, ObjRect& rect) const
{
    const CReportArea* area = GetArea(type);
    if (!area || area->Objects.empty())
        return false;
    // Starts from an empty rectangle and only grows right and bottom, so the extent is measured
    // from the origin: objects reaching 3 by 1 and 2 by 4 give 3 by 4.
    rect = {};
    for (const auto& object : area->Objects) {
        if (object->IsFollower())
            continue;
        const ObjRect r = object->GetCurrentRect();
        rect.right = std::max(rect.right, r.right);
        rect.bottom = std::max(rect.bottom, r.bottom);
    }
    return true;
}

// ---------------------------------------------------------------- properties

void CReport::SetDataSource(const QString& name, int kind)
{
    DataSourceName = name;
    DataSourceKind = kind;
}

void CReport::SetLabelType(std::unique_ptr<CLabelType> labelType)
{
    labelType_ = std::move(labelType);
}

void CReport::LoadLabelTypes()
{
    // For a label report Columns holds the stock number, so 32 loads Avery 5160. A number outside
    // the table leaves no label type.
    SetLabelType(MakeLabelType(Columns));
}

void CReport::ApplyToAreas(quint32 mask)
{
    for (auto& area : Areas) {
        // The area must be updated first, because its objects then take their values from it.
        area->ApplyFrom(*this, mask, true, AlignLeft);
        area->ApplyToObjects(mask);
    }
}

void CReport::ApplyAreaToObjects(int type, quint32 mask)
{
    if (CReportArea* area = GetArea(type))
        area->ApplyToObjects(mask);
}

namespace {

// Adds a colour not yet in the first `count` entries; false when full.
bool addColor(std::array<quint32, 16>& colors, int& count, quint32 color)
{
    if (count >= 16)
        return false;
    if (std::find(colors.begin(), colors.begin() + count, color) == colors.begin() + count)
        colors[size_t(count++)] = color;
    // Already false when the last free entry has just been filled, so callers stop at once.
    return count < 16;
}

void addObjectColors(const CReportArea& area, std::array<quint32, 16>& colors, int& count, bool useBack)
{
    for (const auto& object : area.Objects)
        if (!addColor(colors, count, useBack ? object->BackColor : object->FontColor))
            return;
}

int fillRest(std::array<quint32, 16>& colors, int count)
{
    // Pads with white; the returned count still covers only the colours found.
    for (int i = count; i < 16; ++i)
        colors[size_t(i)] = 0xFFFFFF;
    return count;
}

} // namespace

int CReport::CollectColors(int type, std::array<quint32, 16>& colors, bool useBack) const
{
    int count = 0;
    // The chosen owner's colour goes in first and so takes entry 0. The cast gives both branches a
    // common pointer type.
    const TextProperties* first = type == -1 ? static_cast<const TextProperties*>(this) : GetArea(type);
    if (first)
        addColor(colors, count, useBack ? first->BackColor : first->FontColor);
    for (const auto& area : Areas) {
        if (!addColor(colors, count, useBack ? area->BackColor : area->FontColor))
            break;
        addObjectColors(*area, colors, count, useBack);
    }
    return fillRest(colors, count);
}

int CReport::CollectAreaColors(int type, std::array<quint32, 16>& colors, bool useBack) const
{
    int count = 0;
    // Unlike CollectColors, this leaves out the area's own colour.
    if (const CReportArea* area = GetArea(type))
        addObjectColors(*area, colors, count, useBack);
    return fillRest(colors, count);
}

bool CReport::HasBarCodeFont() const
{
    const CReportArea* detail = GetArea(AreaDetail);
    if (!detail)
        return false;
    for (const auto& object : detail->Objects)
        if (object->FontName.compare(QLatin1String("BAR_CODE_FONT_NAME"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString CReport::DatabaseNameSuffix() const
{
    QString name = DatabasePath;
    // The folder goes first, so that a dot in a folder name is not taken for the start of the
    // extension.
    if (const qsizetype slash = name.lastIndexOf(QLatin1Char('/')); slash > 0)
        name = name.mid(slash + 1);
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot > 0)
        name.truncate(dot);
    // Tested before the cut to four characters, so "/data/dbSales.mdb" gives "Sales" in full,
    // while "/data/orders.mdb" gives "orde". A bare "db" is kept.
    if (name.size() > 2 && name.startsWith(QLatin1String("db"), Qt::CaseInsensitive))
        return name.mid(2);
    if (name.size() > 4)
        return name.left(4);
    return name;
}

} // namespace tabulo
