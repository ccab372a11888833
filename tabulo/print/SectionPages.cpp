// Section mode of the designed report preview: the break step shared by
// pagination and drawing, the fit rule, the section page records computed at
// the first paint, positioning at any body page (replaying the section-1
// group in progress, so that every group's totals count the records of
// earlier pages and pages can be shown in any order), and drawing a section
// page.
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/report/CReport.h"

namespace tabulo {

namespace {

// Section header types from `first` inward.
std::vector<int> headersFrom(const CReport& report, int first)
{
    std::vector<int> types;
    const int sections = report.GetExtraAreaCount() / 2;
    for (int type = first; type < AreaFirstSectionHeader + 4 * sections; type += 4)
        if (report.GetArea(type))
            types.push_back(type);
    return types;
}

// The groups of the sections in `headers` (a breaking section and those
// inside it) begin at the current record: the inner headers remember their
// break values, and each trailer takes its header's.
void openGroups(CReport& r, jet::Recordset& rs, const std::vector<int>& headers)
{
    r.CopyBreakValueToTrailer(headers.front());
    for (size_t i = 1; i < headers.size(); ++i) {
        r.GetArea(headers[i])->RememberBreakValues(rs);
        r.CopyBreakValueToTrailer(headers[i]);
    }
}

} // namespace

bool CReportPreviewDlg::RecordFits(int freeHeight)
{
    int need = DetailHeight;
    if (Report->IsBreakAhead(*Recordset))
        need += Report->SectionTrailerHeightPixels(dpiY_);
    const bool last = Recordset->AbsolutePosition() + 1 >= RecordCount;
    if (last && Report->HasControlTotals() && !Report->ControlTotalsOnNewPage())
        need += ControlTotalHeight;
    return freeHeight >= need;
}

BreakOutcome CReportPreviewDlg::DrawBreaks(kb::DeviceContext* dc, int y, int freeHeight, int column,
    bool measureOnly, bool firstRow, int& used, int& breaking)
{
    CReport& r = *Report;
    jet::Recordset& rs = *Recordset;
    used = 0;
    breaking = r.FirstBreakingSection(rs);
    if (breaking < 0) {
        if (!measureOnly)
            r.AccumulateSectionTotals(rs);
        return BreakOutcome::Drawn;
    }
    const int d = breaking;
    const std::vector<int> headers = headersFrom(r, d);
    const auto height = [&](int type) { return r.GetAreaHeightPixels(type, dpiY_); };
    const auto draw = [&](int type) {
        if (!measureOnly && dc)
            DrawColumnBand(*dc, type, y + used, MultiColumn ? column : 0);
        used += height(type);
    };
    int headerHeights = 0, trailerHeights = 0;
    for (int type : headers) {
        headerHeights += height(type);
        trailerHeights += r.GetArea(type + 2) ? height(type + 2) : 0;
    }
    const BreakOutcome failed = d == AreaFirstSectionHeader ? BreakOutcome::Section1Failed : BreakOutcome::DeeperFailed;
    if (rs.AbsolutePosition() == 0) {
        for (int type : headers)
            draw(type);
        openGroups(r, rs, headers);
    } else {
        int h = freeHeight;
        if (!firstRow) {
            for (auto it = headers.rbegin(); it != headers.rend(); ++it)
                if (r.GetArea(*it + 2))
                    draw(*it + 2);
            h -= used;
            // A header that starts a new page takes the headers of the
            // groups opening with it there: none is left alone at this
            // page's foot to be drawn again on the next.
            for (int type : headers)
                if (r.GetArea(type)->ForceNewPage)
                    return BreakOutcome::ForcedNewPage;
        }
        if (!firstRow && r.GetArea(d)->HasFlag(FF_MustFit)) {
            // The records of d's group from this one on, the recordset and
            // every value left as they were.
            r.SaveValues(d, true);
            const long here = rs.AbsolutePosition();
            int count = 1;
            for (rs.MoveNext(); !rs.EOF_(); rs.MoveNext()) {
                bool breaks = false;
                for (int type = AreaFirstSectionHeader; type <= d && !breaks; type += 4)
                    breaks = r.GetArea(type) && r.GetArea(type)->BreakChanged(rs, false);
                if (breaks)
                    break;
                ++count;
            }
            rs.setAbsolutePosition(here);
            r.SaveValues(d, false);
            if (h < headerHeights + trailerHeights + count * DetailHeight)
                return failed;
        }
        if (h < headerHeights + DetailHeight)
            return failed;
        for (int type : headers)
            draw(type);
        openGroups(r, rs, headers);
    }
    if (!measureOnly)
        r.AccumulateSectionTotals(rs);
    return BreakOutcome::Drawn;
}

int CReportPreviewDlg::PaginateSections()
{
    CReport& r = *Report;
    r.ResetSectionAccumulators();
    r.ClearSectionValues();
    r.ResetAccumulators(AreaControlTotal);
    SectionPages.clear();
    const int firstFree = UsableHeight - BandsHeight(BandsOf(1, 3));
    const int middleFree = UsableHeight - BandsHeight(BandsOf(2, 3));
    const int trailers = r.SectionTrailerHeightPixels(dpiY_);
    const int headers = r.SectionHeaderHeightPixels(dpiY_);
    for (int free : {firstFree, middleFree})
        if (trailers + DetailHeight >= free || free < headers)
            return 0;
    const int columns = MultiColumn ? r.Columns : 1;
    if (RecordCount == 0)
        // One page of bands and trailers, as a report without sections.
        SectionPages.push_back({});
    else
        Recordset->MoveFirst();
    int record = 0;
    int groupStart = 0;
    int previousEnd = 0;
    int stuck = -1; // a record that found no room at the top of a page
    while (record < RecordCount) {
        SectionPageRecord page;
        page.FirstRecord = record;
        page.StartReason = previousEnd;
        page.GroupStart = std::min(groupStart, record);
        const int free = SectionPages.empty() ? firstFree : middleFree;
        int column = 1;
        int left = free;
        bool firstRow = true;
        int endReason = 0;
        while (record < RecordCount) {
            int used = 0, breaking = -1;
            const BreakOutcome outcome = DrawBreaks(nullptr, 0, left, column, true, firstRow, used, breaking);
            if (outcome == BreakOutcome::Drawn) {
                if (breaking == AreaFirstSectionHeader)
                    groupStart = record;
                left -= used;
                if (RecordFits(left)) {
                    r.AccumulateTotals(*Recordset, AreaControlTotal);
                    r.CaptureTrailerValues(*Recordset);
                    left -= DetailHeight;
                    ++record;
                    Recordset->MoveNext();
                    firstRow = false;
                    continue;
                }
                endReason = breaking == AreaFirstSectionHeader ? SR_PageFull | SR_AtSection1Break
                                                              : SR_PageFull | SR_InsideGroup;
            } else if (outcome == BreakOutcome::Section1Failed) {
                groupStart = record;
                r.ClearSectionValues();
                endReason = SR_PageFull | SR_Section1Failed;
            } else if (outcome == BreakOutcome::DeeperFailed) {
                r.ClearValues(breaking);
                endReason = SR_PageFull | SR_InsideGroup | SR_DeeperFailed;
            } else {
                // The breaking headers open the next page; the groups
                // outside them go on there.
                if (breaking == AreaFirstSectionHeader)
                    groupStart = record;
                r.ClearValues(breaking);
                endReason = SR_ForcedNewPage;
                break;
            }
            if (firstRow && column == 1) {
                // Not even at the top of an empty page: the record can never
                // be placed, however many pages follow.
                if (stuck == record)
                    return 0;
                stuck = record;
            }
            if (column == columns)
                break;
            ++column;
            left = free;
            firstRow = true;
        }
        page.LastRecord = record - 1;
        page.EndReason = endReason;
        previousEnd = endReason;
        SectionPages.push_back(page);
    }
    if (r.HasControlTotals() && r.ControlTotalsOnNewPage()) {
        SectionPageRecord totals;
        totals.FirstRecord = totals.GroupStart = RecordCount;
        totals.LastRecord = RecordCount - 1;
        totals.StartReason = SR_TotalsPage;
        SectionPages.push_back(totals);
    }
    if (RecordCount > 0)
        Recordset->MoveFirst();
    r.ResetSectionAccumulators();
    r.ClearSectionValues();
    return int(SectionPages.size());
}

bool CReportPreviewDlg::PositionAtPage(int k)
{
    if (k < 1 || k > int(SectionPages.size()))
        return false;
    const SectionPageRecord& page = SectionPages[k - 1];
    if (page.StartReason & SR_TotalsPage)
        return false;
    CReport& r = *Report;
    r.ResetSectionAccumulators();
    r.ClearSectionValues();
    if (RecordCount == 0)
        return true;
    jet::Recordset& rs = *Recordset;
    // The section-1 group in progress, replayed up to the page's first
    // record: the totals of every group still open count its records on
    // earlier pages, and each group that ended there starts again at zero.
    rs.setAbsolutePosition(page.GroupStart);
    int breaking = -1;
    if (page.GroupStart < page.FirstRecord) {
        r.RememberBreakValues(rs);
        for (int at = page.GroupStart; at < page.FirstRecord; ++at) {
            r.AccumulateSectionTotals(rs);
            r.CaptureTrailerValues(rs);
            rs.MoveNext();
            breaking = r.FirstBreakingSection(rs);
            if (breaking < 0)
                continue;
            const std::vector<int> headers = headersFrom(r, breaking);
            for (int type : headers)
                r.ResetAccumulators(type + 2);
            openGroups(r, rs, headers);
        }
    }
    if (page.FirstRecord == 0 || (page.StartReason & SR_Section1Failed))
        return true;
    if (page.StartReason & (SR_DeeperFailed | SR_ForcedNewPage)) {
        // The headers that broke at the first record are drawn at the top.
        if (breaking >= 0)
            r.ClearValues(breaking);
    } else {
        r.RememberBreakValues(rs);
    }
    return true;
}

void CReportPreviewDlg::DrawSectionPage(kb::DeviceContext& dc)
{
    CReport& r = *Report;
    const int k = DrawnPage - CoverPages;
    const SectionPageRecord& page = SectionPages[k - 1];
    const PageBands bands = BandsOf(k, BodyPages);
    PageBands shown = bands;
    shown.Totals = false;
    DrawHeaders(dc, shown);
    const int top = (bands.ReportHeader ? ReportHeaderHeight : 0) + (bands.PageHeader ? PageHeaderHeight : 0);
    const int footerTop
        = PageBottom() - (bands.ReportFooter ? ReportFooterHeight : 0) - (bands.PageFooter ? PageFooterHeight : 0);
    DrawDetailBackground(dc, top, footerTop - top);
    int free = UsableHeight - BandsHeight(BandsOf(k == 1 ? 1 : 2, 3));
    if (Printing)
        free -= PhysicalOffsetY;
    const int columns = MultiColumn ? r.Columns : 1;
    const bool rows = r.GetObjectCount(AreaDetail) > 0;
    int column = 1;
    int y = top;
    int left = free;
    bool firstRow = true;
    RenderContext ctx = context(OriginX);
    int record = page.FirstRecord;
    while (RecordCount > 0 && record <= page.LastRecord && !Recordset->EOF_()) {
        int used = 0, breaking = -1;
        const BreakOutcome outcome = DrawBreaks(&dc, y, left, column, false, firstRow, used, breaking);
        if (outcome != BreakOutcome::Drawn) {
            if (outcome == BreakOutcome::Section1Failed)
                r.ClearSectionValues();
            else if (outcome == BreakOutcome::DeeperFailed)
                r.ClearValues(breaking);
            if (outcome == BreakOutcome::ForcedNewPage || column == columns)
                break;
            ++column;
            y = top;
            left = free;
            firstRow = true;
            continue;
        }
        y += used;
        left -= used;
        if (!RecordFits(left) && column < columns) {
            // The break stays where it was drawn; the row starts the next
            // column.
            ++column;
            y = top;
            left = free;
        }
        if (rows)
            ObjectRenderer(dc, ctx).DrawArea(AreaDetail, y, (column - 1) * ColumnWidth);
        y += DetailHeight;
        left -= DetailHeight;
        firstRow = false;
        r.CaptureTrailerValues(*Recordset);
        Recordset->MoveNext();
        ++record;
    }
    if (record == page.LastRecord + 1 && record < RecordCount && !firstRow) {
        // The next page's first record runs its break step here, as it did
        // when the pages were counted: the trailers of the groups that end
        // with this page go under its last row, in the room the row kept for
        // them, and a break that fitted stays on this page.
        int used = 0, breaking = -1;
        DrawBreaks(&dc, y, left, column, false, false, used, breaking);
    }
    if (record >= RecordCount) {
        for (int type : [&] {
                 std::vector<int> all = headersFrom(r, AreaFirstSectionHeader);
                 return std::vector<int>(all.rbegin(), all.rend());
             }()) {
            if (!r.GetArea(type + 2))
                continue;
            DrawColumnBand(dc, type + 2, y, MultiColumn ? column : 0);
            y += r.GetAreaHeightPixels(type + 2, dpiY_);
        }
        if (r.HasControlTotals() && !r.ControlTotalsOnNewPage())
            DrawColumnBand(dc, AreaControlTotal, y, MultiColumn ? column : 0);
    }
    BackToLastRow(page.FirstRecord);
    DrawFooters(dc, shown);
}

} // namespace tabulo
