// Report areas: taking the report's defaults, pushing properties to the
// objects, and finding objects by position.
#include "tabulo/report/CReportArea.h"

#include "tabulo/report/CReport.h"

namespace tabulo {

// Owns the objects of one band and hands out plain pointers to them, found by 1-based position, by
// address or by break flag. Text defaults flow from the report into the area, and from the area to
// those of its objects that are not graphics.
CReportArea::CReportArea(CReport* report)
    : Report(report)
{
}

CReportArea::~CReportArea()
{
    while (!Objects.empty())
        Objects.pop_back();
}

void CReportArea::InitFromReport(CReport& report)
{
    Report = &report;
    EveryPage = 1;
    // Copies only the TextProperties part of the report. The font size and flags are written after
    // it, because this assignment would overwrite them.
    static_cast<TextProperties&>(*this) = report;
    SetFontSize(report.FontSize);
    // Clears the low five bits and keeps the rest, so 0x25 becomes 0x20.
    FormatFlags = report.FormatFlags & ~0x1Fu;
    PageKind = 0;
}

void CReportArea::ApplyToObjects(quint32 mask)
{
    for (auto& object : Objects)
        if (!object->IsGraphic())
            object->ApplyFrom(*this, mask, false, AlignCenter);
}

int CReportArea::IndexOf(const CReportObject* object) const
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (Objects[i].get() == object)
            return int(i) + 1;
    return int(Objects.size()) + 1;
}

CReportObject* CReportArea::ObjectAt(int index) const
{
    return index >= 1 && index <= int(Objects.size()) ? Objects[size_t(index - 1)].get() : nullptr;
}

std::unique_ptr<CReportObject> CReportArea::Take(const CReportObject* object)
{
    for (auto it = Objects.begin(); it != Objects.end(); ++it) {
        if (it->get() == object) {
            // Moved out first, so that the erase destroys an empty slot and not the object.
            std::unique_ptr<CReportObject> taken = std::move(*it);
            Objects.erase(it);
            return taken;
        }
    }
    return {};
}

CReportObject* CReportArea::FirstBreakField() const
{
    for (const auto& object : Objects)
        if (object->HasFlag(FF_BreakField))
            return object.get();
    return nullptr;
}

} // namespace tabulo
