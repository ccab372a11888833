// The designer side of the workspace window: the pane column of rulers,
// caption bars and area design windows, built for a new report or from a
// report; which area is current; area resizing; inserting and deleting
// sections and cover and trailer pages; scrolling. Every change of the
// column is mirrored in the model (area sizes, types and names).
#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/designer/CRulerWnd.h"
#include "tabulo/designer/DesignerPane.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tabulo {

CDesignerPane::~CDesignerPane() = default;

void DeferredDelete::operator()(QWidget* window) const
{
    // The window vanishes at once, but its deletion waits for the event loop. One of its own event
    // handlers may therefore still be running when its pane is removed.
    window->hide();
    window->deleteLater();
}

namespace {

constexpr int kRulerHeight = 2482;

// The report header and footer lie outside the columns. In a multi-column report they keep a width
// of their own, apart from the other areas.
bool isColumnOuter(int key)
{
    return key == AreaReportHeader || key == AreaReportFooter;
}

} // namespace

// Lends the callback a device context over a one-pixel image with the window's resolution, enough
// for measuring. Context and surface end with this call, so the callback must not keep a reference
// to them.
void WithScreenDC(QWidget* window, const std::function<void(kb::DeviceContext&)>& use)
{
    kb::PrintSurface surface(std::make_unique<kb::PageImageTarget>(
        QSize(1, 1), window->logicalDpiX(), window->logicalDpiY(), Qt::white));
    kb::DeviceContext dc(surface);
    use(dc);
}

// Works out a bar's kind from its key. Keys below 14 are their own kind; above them come four keys
// per section, then two per page, cover pages first. With one section, one cover and one trailer
// page there are 22 panes: 14 is a section header, 16 a section trailer, 18 a cover page and 20 a
// trailer page. Panes and the two slot counts must agree when this is called.
int CDesignerWorkspace::BarKindOfKey(int key) const
{
    if (key < 14)
        return key;
    const int pageBars = CurrentReport ? CurrentReport->CoverPageSlots + CurrentReport->TrailerPageSlots : 0;
    const int count = int(Panes.size());
    if (key < count - pageBars)
        return key % 4 == 2 ? BarSectionHeader : BarSectionTrailer;
    return key < count - pageBars + CurrentReport->CoverPageSlots ? BarCoverPage : BarTrailerPage;
}

// Creates a pane and window for each entry and shows them. It appends to Panes, so the column must
// be empty, and NewLayout must already be set, since it decides both area widths and how the area
// windows are built.
void CDesignerWorkspace::BuildLayout(std::vector<PaneLayoutEntry>& entries)
{
    WorkspaceWidthPixels = int(std::trunc(22.125 * logicalDpiX()));
    const int eight = 8 * logicalDpiX();
    // Bars are classified by their place among all the panes being built.
    const int count = int(entries.size());
    const int pageBars = CurrentReport->CoverPageSlots + CurrentReport->TrailerPageSlots;
    for (PaneLayoutEntry& entry : entries) {
        // The horizontal ruler and the caption bars span the whole workspace. Areas get 8 inches
        // in a new layout, while those from a report keep the width in their entry.
        if (entry.Key == 1 || (entry.Key >= 2 && entry.Key % 2 == 0))
            entry.Rect.right = entry.Rect.left + WorkspaceWidthPixels;
        else if (entry.Key % 2 == 1 && entry.Key > 1 && NewLayout)
            entry.Rect.right = entry.Rect.left + eight;
        auto pane = std::make_unique<CDesignerPane>();
        pane->Key = entry.Key;
        pane->Kind = PaneKindOfKey(entry.Key);
        pane->Rect = entry.Rect;
        pane->InitialGrowth = entry.InitialGrowth;
        if (entry.Key == 0) {
            pane->Window.reset(new CRulerWnd(*this));
        } else if (entry.Key == 1) {
            pane->Window.reset(new CHorizontalRulerWnd(*this));
        } else if (entry.Key % 2 == 0) {
            int kind = entry.Key;
            if (entry.Key >= 14)
                kind = entry.Key < count - pageBars ? (entry.Key % 4 == 2 ? BarSectionHeader : BarSectionTrailer)
                    : entry.Key < count - pageBars + CurrentReport->CoverPageSlots ? BarCoverPage
                                                                                    : BarTrailerPage;
            pane->Window.reset(new CAreaCaptionWnd(entry.Key, kind, *this));
        } else {
            pane->Window.reset(new CAreaDesignWnd(entry.Key, *this, NewLayout));
        }
        pane->Window->setParent(this);
        Panes.push_back(std::move(pane));
    }
    // Windows get their places before they are shown and before new areas lay out their objects. A
    // child given to its parent after creation stays hidden until show() is called.
    PlacePanes();
    for (auto& pane : Panes) {
        pane->Window->show();
        if (pane->IsAreaWindow())
            if (auto* area = static_cast<CAreaDesignWnd*>(pane->Window.get()); area->NewArea)
                area->LayoutNewObjects();
    }
    // Waits until the whole column exists, because ResizeArea restacks every pane and stores the
    // sizes of the areas from the resized one down.
    for (size_t i = 0; i < Panes.size(); ++i)
        if (Panes[i]->InitialGrowth != 0)
            ResizeArea(0, Panes[i]->InitialGrowth, Panes[i]->Key, true);
    LayoutBuilt = true;
    // Offsets go back to zero before the ranges are worked out. On the very first layout there are
    // no scroll bars yet, and SetScrollRanges creates them.
    ResetScrolling();
    SetScrollRanges();
    for (auto& pane : Panes)
        if (pane->Key <= 1)
            pane->Window->raise();
}

// Lays out the twelve fixed panes of an empty report.
void CDesignerWorkspace::LayoutNewReport()
{
    // Each row holds key, top and bottom. Even keys are caption bars, and the odd key after each
    // is its area. Key 3 runs from 36 to 76, so it is 40 pixels high, and the next bar starts one
    // pixel lower at 77. Areas 5, 9, 11 and 13 start with no height.
    static const int rows[][3] = {
        {2, 18, 36}, {3, 36, 76}, {4, 77, 95}, {5, 95, 95}, {6, 96, 114}, {7, 114, 154},
        {8, 155, 173}, {9, 173, 173}, {10, 174, 192}, {11, 192, 192}, {12, 193, 211}, {13, 211, 211}};
    std::vector<PaneLayoutEntry> entries;
    entries.push_back({0, 0, {0, 0, RulerWidth, kRulerHeight}});
    entries.push_back({1, 0, {RulerWidth, 0, 2480, CaptionBarHeight}});
    // The right edge given here is provisional: BuildLayout replaces it for the horizontal ruler,
    // the bars and the areas.
    for (const auto& row : rows)
        entries.push_back({row[0], 0, {RulerWidth, row[1], 2480, row[2]}});
    NewLayout = true;
    BuildLayout(entries);
}

// Builds the column from the current report, taking area sizes from the model. Panes must be
// empty, as BuildLayout appends to it.
void CDesignerWorkspace::LayoutFromReport(const QString& fileName, bool noBinding)
{
    CReport& report = *CurrentReport;
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    // A control total area without a width takes over the Detail area's width, before any sizes
    // are read below.
    CReportArea* total = report.GetArea(AreaControlTotal);
    if (total && total->Width == 0)
        total->Width = report.GetArea(AreaDetail)->Width;
    const int sections = report.GetExtraAreaCount() / 2;
    // Area types from top to bottom. Section headers run outward to inward and trailers the other
    // way round: two sections give header 0, header 1, Detail, trailer 1, trailer 0. The column
    // order therefore differs from the order of the keys.
    std::vector<int> order = {3, 5};
    for (int k = 0; k < sections; ++k)
        order.push_back(AreaFirstSectionHeader + 4 * k);
    order.push_back(AreaDetail);
    for (int k = sections - 1; k >= 0; --k)
        order.push_back(AreaFirstSectionTrailer + 4 * k);
    for (int type : {9, 11, 13})
        order.push_back(type);
    // Page areas are numbered after all sections, two keys apart because each has its own bar.
    for (int i = 0; i < report.PageCount(); ++i)
        order.push_back(AreaFirstSectionHeader + 4 * sections + 2 * i);

    std::vector<PaneLayoutEntry> entries;
    entries.push_back({0, 0, {0, 0, RulerWidth, kRulerHeight}});
    entries.push_back({1, 0, {RulerWidth, 0, RulerWidth, CaptionBarHeight}});
    int top = CaptionBarHeight;
    for (int type : order) {
        // An area's bar has the key just below the area's type. Its zero width is filled in by
        // BuildLayout.
        entries.push_back({type - 1, 0, {RulerWidth, top, RulerWidth, top + CaptionBarHeight}});
        top += CaptionBarHeight;
        const int height = report.GetAreaHeightPixels(type, dpiY);
        const int width = report.GetAreaWidthPixels(type, dpiX);
        entries.push_back({type, 0, {RulerWidth, top, RulerWidth + width, top + height}});
        top += height + 1;
    }
    // Has to be cleared before BuildLayout, or the areas would be widened to 8 inches and built as
    // new ones.
    NewLayout = false;
    BuildLayout(entries);
    if (!noBinding && ReportRecordset)
        report.BindRecordset(*ReportRecordset);
    ReportOpen = true;
    ReportFileName = fileName;
}

void CDesignerWorkspace::DestroyPanes()
{
    // Both raw pointers are cleared before the windows they may point to go away.
    CurrentAreaWnd = nullptr;
    PainterSource = nullptr;
    while (!Panes.empty()) {
        Panes.back()->Window.reset();
        Panes.pop_back();
    }
}

// Looks a pane up by key; `index` receives its place in the column, which is a different number:
// the first section's bar has key 14 but stands above the Detail bar, key 6. When nothing is
// found, `index` is left untouched.
CDesignerPane* CDesignerWorkspace::FindPane(int key, int* index) const
{
    for (size_t i = 0; i < Panes.size(); ++i)
        if (Panes[i]->Key == key) {
            if (index)
                *index = int(i);
            return Panes[i].get();
        }
    return nullptr;
}

CDesignerPane* CDesignerWorkspace::GetPane(int index) const
{
    return index >= 0 && index < int(Panes.size()) ? Panes[size_t(index)].get() : nullptr;
}

// Counts from 1 in column order. An `n` of 0 or less finds nothing.
CDesignerPane* CDesignerWorkspace::NthPaneOfKind(int kind, int n) const
{
    for (const auto& pane : Panes)
        if (pane->Kind == kind && --n == 0)
            return pane.get();
    return nullptr;
}

// Expects a caption bar's key. The cast is unchecked, so key 0 would turn the horizontal ruler
// into an area window.
CAreaDesignWnd* CDesignerWorkspace::GetAreaWnd(int barKey) const
{
    CDesignerPane* pane = FindPane(barKey + 1);
    return pane ? static_cast<CAreaDesignWnd*>(pane->Window.get()) : nullptr;
}

CAreaCaptionWnd* CDesignerWorkspace::GetPrevPaneWnd(int areaKey) const
{
    return CaptionBar(areaKey - 1);
}

// Gives null for a ruler or an area key as well as for a missing pane, so callers may pass a key
// they have not checked.
CAreaCaptionWnd* CDesignerWorkspace::CaptionBar(int barKey) const
{
    CDesignerPane* pane = FindPane(barKey);
    return pane && pane->IsCaptionBar() ? static_cast<CAreaCaptionWnd*>(pane->Window.get()) : nullptr;
}

// Makes `area` current and highlights just the one bar. Objects selected in other areas stay
// selected until DeselectOtherAreas is called.
void CDesignerWorkspace::SelectArea(int barKey, CAreaDesignWnd* area)
{
    CurrentAreaWnd = area;
    for (auto& pane : Panes) {
        if (!pane->IsCaptionBar())
            continue;
        auto* bar = static_cast<CAreaCaptionWnd*>(pane->Window.get());
        if (pane->Key == barKey)
            bar->HighlightArea();
        else if (bar->Highlighted)
            bar->UnhighlightArea();
    }
}

// Changes only the current window, not the highlighting of the bars. A key without an area leaves
// none current.
void CDesignerWorkspace::SetCurrentAreaWnd(int barKey)
{
    CurrentAreaWnd = GetAreaWnd(barKey);
}

void CDesignerWorkspace::DeselectOtherAreas(int areaKey)
{
    // A key that no area has, such as -1, clears the selection everywhere.
    for (auto& pane : Panes)
        if (pane->IsAreaWindow() && pane->Key != areaKey)
            static_cast<CAreaDesignWnd*>(pane->Window.get())->ClearSelection();
}

// Every pane below the rulers lies one under the other: a caption bar one
// pixel below the area above it, an area directly under its bar.
static void restack(std::vector<std::unique_ptr<CDesignerPane>>& panes)
{
    int top = CaptionBarHeight;
    // The first two panes are the rulers and keep their places, so they must stay at the front of
    // Panes.
    for (size_t i = 2; i < panes.size(); ++i) {
        CDesignerPane& pane = *panes[i];
        // The height is read before the top is overwritten; afterwards it could no longer be
        // worked out from the rectangle.
        const int height = pane.Height();
        pane.Rect.top = top;
        pane.Rect.bottom = top + height;
        top = pane.Rect.bottom + (pane.IsAreaWindow() ? 1 : 0);
    }
}

// Pane rectangles are kept unscrolled, and the offsets, which are zero or negative, are added only
// here. Each change to a rectangle or an offset therefore shows on screen only after this call.
void CDesignerWorkspace::PlacePanes()
{
    for (auto& pane : Panes) {
        // Areas and the horizontal ruler move sideways, while the vertical ruler and the bars stay
        // at the left. Downwards everything moves except the horizontal ruler.
        const bool followsX = pane->Key == 1 || pane->IsAreaWindow();
        const int x = pane->Rect.left + (followsX ? ScrollOffsetX : 0);
        const int y = pane->Rect.top + (pane->Key == 1 ? 0 : ScrollOffsetY);
        pane->Window->setGeometry(x, y, pane->Rect.width(), std::max(pane->Rect.height(), 0));
    }
    // Raised again so that areas scrolled under the rulers do not cover them.
    for (auto& pane : Panes)
        if (pane->Key <= 1)
            pane->Window->raise();
}

static void storeSize(CDesignerWorkspace& w, const CDesignerPane& pane)
{
    w.CurrentReport->SetAreaHeightFromPixels(
        pane.Key, QSize(pane.Rect.width(), pane.Rect.height()), w.logicalDpiX(), w.logicalDpiY());
}

// Changes width or height, not both: with a nonzero dx, dy is ignored. Width is shared by a whole
// group of areas, height belongs to one area and pushes down those below it.
void CDesignerWorkspace::ResizeArea(int dx, int dy, int areaKey, bool grow)
{
    if ((dx == 0 && dy == 0) || !CurrentReport)
        return;
    int index = 0;
    CDesignerPane* target = FindPane(areaKey, &index);
    if (!target)
        return;
    CReport& report = *CurrentReport;
    if (dx != 0) {
        // The area must stay at least 100 pixels wide: at 120 wide, a dx of -30 would leave 90 and
        // is refused before anything changes.
        if (target->Rect.right + dx - target->Rect.left < 100)
            return;
        report.SetModified(true);
        const bool split = report.IsMultiColumn();
        for (auto& pane : Panes) {
            if (!pane->IsAreaWindow())
                continue;
            // In a multi-column report the report header and footer form one group and the
            // remaining areas another. Only the group of the dragged area follows.
            if (split && isColumnOuter(areaKey) != isColumnOuter(pane->Key))
                continue;
            pane->Rect.right += dx;
            storeSize(*this, *pane);
        }
    } else {
        report.SetModified(true);
        if (target->Height() + dy < 0) {
            report.SetAreaHeightFromPixels(areaKey, QSize(0, 0), logicalDpiX(), logicalDpiY());
            return;
        }
        // Without `grow` the height stays as it is, and the call only restacks the column and
        // stores the sizes.
        if (grow)
            target->Rect.bottom += dy;
        restack(Panes);
        // Starts at the area's place in the column, since areas above it have not changed.
        for (size_t i = size_t(index); i < Panes.size(); ++i)
            if (Panes[i]->IsAreaWindow())
                storeSize(*this, *Panes[i]);
    }
    PlacePanes();
    RepaintDesigner();
}

// Asks every area concerned before changing any, so one refusal leaves all widths alone. With
// `apply` false it only answers the question.
bool CDesignerWorkspace::SetAreaWidth(int dx, bool apply, int areaKey)
{
    const bool split = CurrentReport->IsMultiColumn() && isColumnOuter(areaKey);
    for (auto& pane : Panes) {
        if (!pane->IsAreaWindow() || (split && !isColumnOuter(pane->Key)))
            continue;
        if (!static_cast<CAreaDesignWnd*>(pane->Window.get())->CanResize(dx, 0))
            return false;
    }
    if (apply)
        ResizeArea(dx, 0, areaKey, true);
    return true;
}

// Only ever enlarges and says whether it did. An area 40 high with a minimum of 60 grows by 20 and
// gives true; one of 60 or more gives false.
bool CDesignerWorkspace::EnsureAreaHeight(int barKey, int minimum)
{
    CDesignerPane* area = FindPane(barKey + 1);
    if (!area || area->Height() >= minimum)
        return false;
    ResizeArea(0, minimum - area->Height(), barKey + 1, true);
    return true;
}

void CDesignerWorkspace::RemoveAllObjects(int barKey)
{
    // The change is exactly minus the present height, so the area ends at zero. An area already at
    // zero gives a change of 0, which ResizeArea ignores.
    if (CDesignerPane* area = FindPane(barKey + 1))
        ResizeArea(0, area->Rect.top - area->Rect.bottom, barKey + 1, true);
}

// Renumbers a pane and its window (and, for an area, the model's area).
static void renumber(CDesignerWorkspace& w, CDesignerPane& pane, int shift)
{
    // The model has to be renumbered while the pane still holds the old key, which is how the area
    // is found there. When several panes move, callers take the highest key first so that no two
    // areas share a number on the way.
    if (pane.IsAreaWindow())
        w.CurrentReport->SetAreaType(pane.Key, pane.Key + shift);
    pane.Key += shift;
    pane.Window->SetKey(pane.Key);
}

// Makes a pane and its window without adding it to the column or showing it; showNew does the
// latter. The `barKind` counts for caption bars only.
static std::unique_ptr<CDesignerPane> makePane(CDesignerWorkspace& w, int key, int barKind, ObjRect rect)
{
    auto pane = std::make_unique<CDesignerPane>();
    pane->Key = key;
    pane->Kind = PaneKindOfKey(key);
    pane->Rect = rect;
    if (pane->IsCaptionBar())
        pane->Window.reset(new CAreaCaptionWnd(key, barKind, w));
    else
        pane->Window.reset(new CAreaDesignWnd(key, w, true));
    pane->Window->setParent(&w);
    return pane;
}

// A missing key gives the end of the column, so an insertion at the result then appends.
static int indexOfKey(const std::vector<std::unique_ptr<CDesignerPane>>& panes, int key)
{
    for (size_t i = 0; i < panes.size(); ++i)
        if (panes[i]->Key == key)
            return int(i);
    return int(panes.size());
}

// Shows new panes, lays out their (empty) areas and stores their sizes.
static void showNew(CDesignerWorkspace& w, const std::vector<CDesignerPane*>& added)
{
    // The common last step of inserting and deleting; after a deletion the list is empty.
    // Restacking comes first because new panes arrive with their top at 0.
    restack(w.Panes);
    w.PlacePanes();
    for (CDesignerPane* pane : added) {
        pane->Window->show();
        if (pane->IsAreaWindow())
            storeSize(w, *pane);
    }
    for (auto& pane : w.Panes)
        if (pane->IsAreaWindow())
            storeSize(w, *pane);
    w.CurrentReport->SetModified(true);
    w.SetScrollRanges();
    w.RepaintDesigner();
}

// Adds a section of four panes around the Detail area or around an existing section. Existing keys
// are moved up first, then the two model areas are added, and last the panes are put into the
// column.
void CDesignerWorkspace::InsertSection(int barKey)
{
    CReport& report = *CurrentReport;
    const int pagePanes = report.CoverPageSlots + report.TrailerPageSlots;
    // Pages first make room for the four new keys, the last page first.
    std::vector<CDesignerPane*> pages;
    // Pages hold the highest keys, so everything from the pane count less the page panes upward
    // belongs to a page.
    for (auto& pane : Panes)
        if (pane->Key >= int(Panes.size()) - pagePanes)
            pages.push_back(pane.get());
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        renumber(*this, **it, 4);
    const int detailWidth = FindPane(AreaDetail)->Rect.width();
    int header = 0;
    int headerBefore = 0, trailerBefore = 0; // keys of the panes the new bars go before
    // From the Detail bar the new section becomes the innermost and takes the first key after the
    // existing sections. With 18 panes and no pages that is 18, which makes it section 2.
    if (barKey == 6) {
        header = int(Panes.size()) - pagePanes;
        headerBefore = 6;
        trailerBefore = -1; // directly after the Detail area
    } else {
        // From a section header the new section goes around that one and takes its key. This
        // section and those with higher keys move up by 4.
        header = barKey;
        std::vector<CDesignerPane*> inner;
        for (auto& pane : Panes)
            if (pane->Key >= barKey && pane->Key < int(Panes.size()) - pagePanes)
                inner.push_back(pane.get());
        // Sorted with the highest key first, because column order is not key order and each key
        // must be free before it is taken.
        std::sort(inner.begin(), inner.end(), [](auto* a, auto* b) { return a->Key > b->Key; });
        for (CDesignerPane* pane : inner)
            renumber(*this, *pane, 4);
        // The displaced header now has key barKey + 4, and the new header goes right above it. Its
        // trailer goes above the next outer section's trailer: for bar 18 that is key 16. Bar 14
        // has no outer section, so key 8, the first bar after all trailers, is used.
        headerBefore = barKey + 4;
        trailerBefore = barKey == 14 ? 8 : barKey - 2;
    }
    // Keys go up by four per section: 14 gives 1, 18 gives 2.
    const int n = (header - 14) / 4 + 1;
    CReportArea* head = report.AddArea(header + 1);
    head->SetFlag(FF_SectionHeader, true);
    head->Name = QStringLiteral("Section Header ") + QString::number(n);
    CReportArea* tail = report.AddArea(header + 3);
    tail->SetFlag(FF_SectionTrailer, true);
    tail->Name = QStringLiteral("Section Trailer ") + QString::number(n);
    if (header + 1 == AreaFirstSectionHeader)
        head->ForceNewPage = 0;

    // Only width and height count here; showNew works out the tops.
    const ObjRect bar{RulerWidth, 0, RulerWidth + WorkspaceWidthPixels, CaptionBarHeight};
    const ObjRect area{RulerWidth, 0, RulerWidth + detailWidth, NewAreaHeight};
    std::vector<CDesignerPane*> added;
    auto insertAt = [&](int at, std::unique_ptr<CDesignerPane> pane) {
        added.push_back(pane.get());
        Panes.insert(Panes.begin() + at, std::move(pane));
    };
    int at = indexOfKey(Panes, headerBefore);
    insertAt(at, makePane(*this, header, BarSectionHeader, bar));
    insertAt(at + 1, makePane(*this, header + 1, 0, area));
    // Looked up only now, because the two header panes just inserted have moved everything below
    // them.
    at = trailerBefore < 0 ? indexOfKey(Panes, AreaDetail) + 1 : indexOfKey(Panes, trailerBefore);
    insertAt(at, makePane(*this, header + 2, BarSectionTrailer, bar));
    insertAt(at + 1, makePane(*this, header + 3, 0, area));
    showNew(*this, added);
}

// Takes the key of the section's header bar and removes the four keys from there on: header bar
// and area, trailer bar and area.
void CDesignerWorkspace::DeleteSection(int barKey)
{
    for (int key = barKey; key < barKey + 4; ++key) {
        int index = 0;
        // Searched anew for each key, as every erase moves the places of the panes after it.
        if (CDesignerPane* pane = FindPane(key, &index)) {
            if (CurrentAreaWnd == pane->Window.get())
                CurrentAreaWnd = nullptr;
            Panes.erase(Panes.begin() + index);
        }
    }
    CurrentReport->RemoveAreas(barKey, false);
    // Closes the gap of four in panes and windows only. Unlike renumber this leaves the model
    // alone, so RemoveAreas must already have brought the area types to the same numbers, or
    // showNew would store sizes under the wrong area.
    for (auto& pane : Panes)
        if (pane->Key > barKey + 3) {
            pane->Key -= 4;
            pane->Window->SetKey(pane->Key);
        }
    showNew(*this, {});
}

// Adds a page before or after the one at `barKey`, whose area must exist, since its width is used
// for the new one.
void CDesignerWorkspace::InsertPage(int barKey, bool after, int barKind)
{
    CReport& report = *CurrentReport;
    const int reference = FindPane(barKey + 1)->Rect.width();
    const int count = int(Panes.size());
    int newKey = count;
    // Walks the pages from the bottom up and moves each by 2 until the insertion point is reached;
    // bar 12 is the last one before the pages. With pages 14 and 16, inserting after 14 moves 16
    // to 18 and frees 16. Inserting after 16 moves nothing, and the new key is the pane count, 18.
    for (int i = count - 1; i >= 2; --i) {
        CDesignerPane& pane = *Panes[size_t(i)];
        if (!pane.IsCaptionBar())
            continue;
        if (pane.Key == 12 || pane.Key < barKey || (after && pane.Key == barKey))
            break;
        CDesignerPane& area = *Panes[size_t(i) + 1];
        // The area goes before its bar because it has the higher key.
        renumber(*this, area, 2);
        renumber(*this, pane, 2);
        newKey = pane.Key - 2;
    }
    if (newKey == count && !after)
        newKey = barKey;
    CReportArea* added = report.AddArea(newKey + 1);
    const bool cover = barKind == BarCoverPage;
    added->PageKind = cover ? PK_CoverPage : PK_TrailerPage;
    added->Name = cover ? QStringLiteral("Cover Page ") : QStringLiteral("Trailer Page ");
    if (cover)
        report.CountCoverPage(1);
    else
        report.CountTrailerPage(1);
    const ObjRect bar{RulerWidth, 0, RulerWidth + WorkspaceWidthPixels, CaptionBarHeight};
    // Finds the page that was moved out of the way. If the new page is the last, no such key
    // exists and the pair is appended.
    const int at = indexOfKey(Panes, newKey + 2);
    auto barPane = makePane(*this, newKey, barKind, bar);
    auto areaPane = makePane(*this, newKey + 1, 0, {RulerWidth, 0, RulerWidth + reference, NewAreaHeight});
    // Plain pointers are taken before ownership passes to the column; the panes themselves do not
    // move in memory.
    std::vector<CDesignerPane*> shown = {barPane.get(), areaPane.get()};
    // Area first, then bar at the same place, which leaves the bar directly above its area.
    Panes.insert(Panes.begin() + at, std::move(areaPane));
    Panes.insert(Panes.begin() + at, std::move(barPane));
    showNew(*this, shown);
}

void CDesignerWorkspace::DeletePage(int barKey)
{
    CReport& report = *CurrentReport;
    // Must be read before anything is removed, since the answer depends on the number of panes and
    // on the slot counts.
    const int kind = BarKindOfKey(barKey);
    int index = 0;
    if (!FindPane(barKey, &index))
        return;
    // A bar's area is always the next pane in the column, which the erase below relies on too.
    if (CurrentAreaWnd == Panes[size_t(index) + 1]->Window.get())
        CurrentAreaWnd = nullptr;
    Panes.erase(Panes.begin() + index, Panes.begin() + index + 2);
    report.RemoveAreas(barKey, true);
    // The slots count panes, and a page has two: its bar and its area.
    if (kind == BarCoverPage)
        report.CoverPageSlots -= 2;
    else
        report.TrailerPageSlots -= 2;
    for (auto& pane : Panes)
        if (pane->Key > barKey + 1) {
            pane->Key -= 2;
            pane->Window->SetKey(pane->Key);
        }
    showNew(*this, {});
}

// Brings the areas inside the columns down to the rightmost object plus 25 pixels. With the
// farthest object ending at 300, wider areas become 325 wide, and narrower ones stay. The report
// header and footer are left alone.
void CDesignerWorkspace::NarrowColumnAreas()
{
    int limit = 0;
    for (int type : {AreaPageHeader, AreaDetail, AreaPageFooter}) {
        ObjRect extent;
        if (CurrentReport->GetAreaExtent(type, extent))
            limit = std::max(limit, extent.right);
    }
    limit += 25;
    for (auto& pane : Panes) {
        if (!pane->IsAreaWindow() || isColumnOuter(pane->Key) || pane->Rect.right < RulerWidth + limit)
            continue;
        pane->Rect.right = RulerWidth + limit;
        storeSize(*this, *pane);
    }
    PlacePanes();
}

// The counterpart for a report without columns of its own width: every area takes the wider of the
// report header's and the Detail area's right edge. If those two agree, nothing is touched.
void CDesignerWorkspace::WidenAreas()
{
    const int header = FindPane(AreaReportHeader)->Rect.right;
    const int detail = FindPane(AreaDetail)->Rect.right;
    if (header == detail)
        return;
    const int target = std::max(header, detail);
    for (auto& pane : Panes) {
        if (!pane->IsAreaWindow() || pane->Rect.right == target)
            continue;
        pane->Rect.right = target;
        storeSize(*this, *pane);
    }
    PlacePanes();
}

// Gives the bounds for the first area, by key, that has a selection, and leaves out selections in
// later areas. Top and bottom are shifted into column coordinates, while left and right stay
// relative to the area, as the two rulers expect.
bool CDesignerWorkspace::GetSelectionExtent(ObjRect& rect) const
{
    if (!CurrentReport)
        return false;
    std::vector<const CDesignerPane*> areas;
    for (const auto& pane : Panes)
        if (pane->IsAreaWindow())
            areas.push_back(pane.get());
    // Sorts a separate list of pointers, because the order of Panes itself is the order on screen.
    std::sort(areas.begin(), areas.end(), [](auto* a, auto* b) { return a->Key < b->Key; });
    for (const CDesignerPane* pane : areas)
        if (CurrentReport->GetSelectionBounds(pane->Key, rect)) {
            rect.top += pane->Rect.top;
            rect.bottom += pane->Rect.top;
            return true;
        }
    return false;
}

void CDesignerWorkspace::InvalidateRulers()
{
    for (auto& pane : Panes)
        if (pane->Key <= 1)
            pane->Window->update();
}

void CDesignerWorkspace::RepaintDesigner()
{
    for (auto& pane : Panes)
        pane->Window->update();
}

// ---------------------------------------------------------------- scrolling

void CDesignerWorkspace::SetScrollRanges()
{
    // The scroll bars are created on the first call and owned by this window. Later calls only fit
    // them to the present size.
    if (!HorzScrollBar) {
        HorzScrollBar = new QScrollBar(Qt::Horizontal, this);
        VertScrollBar = new QScrollBar(Qt::Vertical, this);
        // Qt sends actionTriggered for user actions, not for setValue, so the handlers can set the
        // bar's value without being called again.
        connect(HorzScrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
            if (action != QAbstractSlider::SliderNoAction)
                OnHScroll(action, HorzScrollBar->sliderPosition());
        });
        connect(VertScrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
            if (action != QAbstractSlider::SliderNoAction)
                OnVScroll(action, VertScrollBar->sliderPosition());
        });
    }
    const int barWidth = VertScrollBar->sizeHint().width();
    const int barHeight = HorzScrollBar->sizeHint().height();
    HorzScrollBar->setGeometry(0, height() - barHeight, width() - barWidth, barHeight);
    VertScrollBar->setGeometry(width() - barWidth, 0, barWidth, height() - barHeight);
    // At 96 dpi the workspace is 2124 pixels wide. A window 1000 wide with a 16-pixel bar gives a
    // range of 1300, hence a page step of 130 and a line step of 13. A window larger than the
    // workspace gives 0, which means no scrolling.
    HorzScrollRange = std::max(0, barWidth + WorkspaceWidthPixels - width() + 160);
    VertScrollRange = std::max(0, WorkspaceWidthPixels - height() + 480);
    HorzPageStep = HorzScrollRange / 10;
    HorzLineStep = HorzScrollRange / 100;
    VertPageStep = VertScrollRange / 10;
    VertLineStep = VertScrollRange / 100;
    HorzScrollBar->setRange(0, HorzScrollRange);
    HorzScrollBar->setPageStep(HorzPageStep);
    VertScrollBar->setRange(0, VertScrollRange);
    VertScrollBar->setPageStep(VertPageStep);
    const bool shown = !Panes.empty();
    HorzScrollBar->setVisible(shown);
    VertScrollBar->setVisible(shown);
    HorzScrollBar->raise();
    VertScrollBar->raise();
}

// Resets only the offsets and the bars; the windows move at the next PlacePanes.
void CDesignerWorkspace::ResetScrolling()
{
    ScrollOffsetX = ScrollOffsetY = 0;
    if (HorzScrollBar) {
        HorzScrollBar->setValue(0);
        VertScrollBar->setValue(0);
        if (Panes.empty()) {
            HorzScrollBar->hide();
            VertScrollBar->hide();
        }
    }
}

// Works out the new position from the old one and the workspace's own steps; the slider's position
// is used only while it is dragged. The result stays within the range: from 1295 a line step of 13
// with a limit of 1300 ends at 1300.
static int scrolledPosition(int code, int old, int position, int line, int page, int limit)
{
    int value = old;
    switch (code) {
    case QAbstractSlider::SliderSingleStepSub: value -= line; break;
    case QAbstractSlider::SliderSingleStepAdd: value += line; break;
    case QAbstractSlider::SliderPageStepSub: value -= page; break;
    case QAbstractSlider::SliderPageStepAdd: value += page; break;
    case QAbstractSlider::SliderMove: value = position; break;
    case QAbstractSlider::SliderToMinimum: value = 0; break;
    case QAbstractSlider::SliderToMaximum: value = limit; break;
    default: break;
    }
    return std::clamp(value, 0, limit);
}

void CDesignerWorkspace::OnHScroll(int code, int position)
{
    if (!HorzScrollBar || !HorzScrollBar->isEnabled())
        return;
    // The offset is the negative of the scroll position: going from 130 to 143 changes it from
    // -130 to -143.
    const int old = -ScrollOffsetX;
    const int now = scrolledPosition(code, old, position, HorzLineStep, HorzPageStep, HorzScrollRange);
    ScrollOffsetX += old - now;
    HorzScrollBar->setValue(now);
    PlacePanes();
    InvalidateRulers();
}

void CDesignerWorkspace::OnVScroll(int code, int position)
{
    if (!VertScrollBar || !VertScrollBar->isEnabled())
        return;
    const int old = -ScrollOffsetY;
    const int now = scrolledPosition(code, old, position, VertLineStep, VertPageStep, VertScrollRange);
    ScrollOffsetY += old - now;
    VertScrollBar->setValue(now);
    PlacePanes();
    // All windows are repainted here, since bars and areas alike have moved.
    RepaintDesigner();
}

} // namespace tabulo
