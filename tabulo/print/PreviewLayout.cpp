// The designed report preview's page composition, computed once at the first
// paint in screen pixels: the printer's page, origins with binding offsets
// and booklet halves, band heights, rows per page and the body pages of
// plain and compress mode (section mode: SectionPages.cpp).
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/workspace/Workspace.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tabulo {

namespace {

int trunc(double value)
{
    return int(std::trunc(value));
}

const QString HeightsExceed
    = QStringLiteral("The sum of the header,footer and detail area heights exceeds the vertical print area.");
const QString SectionsExceed = QStringLiteral(
    "The sum of the detail and trailer heights\nor the sum of the section header heights\nexceeds the vertical print area.");

} // namespace

// The first page and the last have their own row counts, and what remains fills middle pages. With
// 10, 12 and 8 rows for first, middle and last, 40 records leave 30 after the first page, need 2
// middle pages and make 4 pages in all.
int PlainBodyPages(int records, int first, int middle, int last, int single)
{
    if (records <= first)
        // One page carries the rows and the last page's bands when they fit
        // beside them, else the bands go on a page of their own.
        return records <= single ? 1 : 2;
    const int rest = records - first;
    // Rounds up, so a part-filled middle page counts. The division needs middle above zero, which
    // ComputePlainRows ensures by refusing a layout whose middle page holds no row.
    const int middles = rest <= last ? 0 : (rest - last + middle - 1) / middle;
    return 1 + middles + 1;
}

// Must run before ComputeHorizontal and ComputePlainRows, which work from the heights and the
// column width set here. When printing, RatioX has to be known already.
void CReportPreviewDlg::ReadBandHeights(int dpiY)
{
    dpiY_ = dpiY;
    dpiX_ = Printing ? trunc(screenDpiX_ * RatioX) : screenDpiX_;
    const auto height = [&](int type) { return Report->GetArea(type) ? Report->GetAreaHeightPixels(type, dpiY) : 0; };
    ReportHeaderHeight = height(AreaReportHeader);
    PageHeaderHeight = height(AreaPageHeader);
    DetailHeight = height(AreaDetail);
    // The rows per page are found by dividing by this height, so it must not stay zero.
    if (DetailHeight == 0)
        DetailHeight = 25;
    ControlTotalHeight = Report->HasControlTotals() ? height(AreaControlTotal) : 0;
    PageFooterHeight = height(AreaPageFooter);
    ReportFooterHeight = height(AreaReportFooter);
    MultiColumn = Report->IsMultiColumn();
    ColumnWidth = Report->GetAreaWidthPixels(AreaDetail, dpiX_);
}

void CReportPreviewDlg::ComputeHorizontal(int dpiX, int sheetWidth, int margin, int shift)
{
    CReport& r = *Report;
    // The wider of the two unprintable side strips is used for both, so that the halves of the
    // sheet stay symmetrical. A sheet 1000 wide with offset 20 and printable width 950 leaves 30
    // on the right, so the offset becomes 30.
    if (r.Booklet())
        PhysicalOffsetX = std::max(PhysicalOffsetX, sheetWidth - PhysicalOffsetX - PrintableWidth);
    const int physX = PhysicalOffsetX;
    OriginX = std::max(trunc(r.PageHorizontalOffset * dpiX), physX) + margin;
    if (r.Booklet()) {
        const int w = MultiColumn ? ColumnWidth * r.Columns : ColumnWidth;
        // The space on either side of the rows when they are centred in half a sheet: a sheet of
        // 1000 with rows 400 wide gives (500 - 400) / 2 = 50.
        const int g = (sheetWidth / 2 - w) / 2;
        // Centring would push the outer edge into the unprintable strip. The even page then starts
        // at its left printable edge, and the odd page ends the strip's width before the right
        // edge of its half.
        if (g < physX) {
            OriginX = margin;
            EvenPageLeft = physX + margin;
            OddPageLeft = sheetWidth / 2 + margin - physX - w;
        } else {
            OriginX = EvenPageLeft = OddPageLeft = g + margin;
        }
    }
    PageLeft = OriginX;
    if (r.HasBindingOffset()) {
        const int b = trunc(r.BindingOffset * dpiX);
        if (r.Booklet()) {
            // The two pages move apart, away from the fold, by the same amount, and no further
            // than the even page has room before the unprintable strip. With 50 free, a strip of
            // 20 and a binding offset of 40 both move by 30.
            const int e = std::min(b, EvenPageLeft - physX - margin);
            EvenPageLeft -= e;
            OddPageLeft += e;
        } else if (Workspace->PrintsDuplex(r)) {
            // On two-sided paper the binding edge is on the left of odd pages alone, so even pages
            // keep the plain origin.
            EvenPageLeft = OriginX;
            OddPageLeft = OriginX + b;
        } else {
            // The unprintable strip already counts towards the binding: an offset of 40 with a
            // strip of 15 moves the page by 25, and a smaller offset than the strip moves nothing.
            EvenPageLeft = OddPageLeft = OriginX + std::max(0, b - physX);
        }
    } else if (!r.Booklet()) {
        EvenPageLeft = OddPageLeft = OriginX;
    }
    // The printer measures from its printable area's edge.
    OriginX = std::max(0, OriginX - shift);
    PageLeft = std::max(0, PageLeft - shift);
    EvenPageLeft -= shift;
    OddPageLeft -= shift;
}

bool CReportPreviewDlg::ComputePlainRows()
{
    const auto every = [&](int type, int height) {
        const CReportArea* area = Report->GetArea(type);
        return area && area->EveryPage ? height : 0;
    };
    const int d = DetailHeight;
    const int u = UsableHeight;
    const int totals = Report->HasControlTotals() && !Report->ControlTotalsOnNewPage() ? ControlTotalHeight : 0;
    // The four sums are the bands of a first, middle, last and single page. Headers always stand
    // on the first page and footers on the last; elsewhere a band counts when its area is set for
    // every page.
    const int f1 = ReportHeaderHeight + PageHeaderHeight + every(AreaPageFooter, PageFooterHeight)
        + every(AreaReportFooter, ReportFooterHeight);
    const int fm = every(AreaReportHeader, ReportHeaderHeight) + every(AreaPageHeader, PageHeaderHeight)
        + every(AreaPageFooter, PageFooterHeight) + every(AreaReportFooter, ReportFooterHeight);
    const int fl = ReportFooterHeight + PageFooterHeight + every(AreaReportHeader, ReportHeaderHeight)
        + every(AreaPageHeader, PageHeaderHeight) + totals;
    const int fs = ReportHeaderHeight + PageHeaderHeight + PageFooterHeight + ReportFooterHeight + totals;
    const auto rows = [&](int bands) { return bands + d < u ? (PhysicalOffsetY + u - bands) / d : 0; };
    FirstPageRows = rows(f1);
    LastPageRows = rows(fl);
    SinglePageRows = rows(fs);
    // A middle page must hold at least one row or the layout is refused. First, last and single
    // pages may come out with no rows, which PlainBodyPages allows for.
    if (fm + d >= u)
        return false;
    MiddlePageRows = (PhysicalOffsetY + u - fm) / d;
    if (MultiColumn) {
        FirstPageRows *= Report->Columns;
        MiddlePageRows *= Report->Columns;
        LastPageRows *= Report->Columns;
        SinglePageRows *= Report->Columns;
    }
    return true;
}

bool CReportPreviewDlg::ComputeLayout(kb::DeviceContext& dc)
{
    CReport& r = *Report;
    if (!Workspace->EnsurePrintSetup(
            r.PaperSize, r.Landscape() ? 2 : 1, r.Duplex() ? kb::DMDUP_HORIZONTAL : kb::DMDUP_SIMPLEX))
        return false;
    Workspace->MatchPrinterToReport(r);
    const kb::PageGeometry printer = ReportPrinter().Geometry();
    const int orientation = r.Landscape() ? 2 : 1;
    CWorkspace::GetPaperSize(r.PaperSize, orientation, screenDpiX_, screenDpiY_, SheetWidth, SheetHeight);
    r.ResetSectionAccumulators();
    setScrollRanges();
    // Printer dots per screen pixel, 6.25 for 600 over 96. The printer's geometry is divided by it
    // below, so the whole layout is in screen pixels.
    RatioX = double(printer.DpiX) / screenDpiX_;
    RatioY = double(printer.DpiY) / screenDpiY_;
    PhysicalOffsetX = trunc(printer.Printable.x() / RatioX);
    PhysicalOffsetY = trunc(printer.Printable.y() / RatioY);
    PrintableWidth = trunc(printer.Printable.width() / RatioX);
    PrintableRight = PhysicalOffsetX + PrintableWidth;
    PrintableHeight = trunc(printer.Printable.height() / RatioY);
    SheetMarginX = screenDpiX_ / 2;
    SheetMarginY = screenDpiY_ / 2;
    OriginY = std::max(trunc(r.PageVerticalOffset * screenDpiY_), PhysicalOffsetY) + SheetMarginY;
    ReadBandHeights(screenDpiY_);
    ComputeHorizontal(screenDpiX_, SheetWidth, SheetMarginX, 0);
    // OriginY includes the sheet margin, which cancels out here: a printable height of 1000 with
    // the page starting 48 down leaves 952.
    UsableHeight = SheetMarginY + PrintableHeight - OriginY;

    const auto refuse = [&](const QString& message) {
        DrawSheet(dc);
        kb::MsgBox(message, kb::vbCritical);
        return false;
    };
    if (!ComputePlainRows())
        return refuse(HeightsExceed);
    // The plain count also stands when compress mode turns out to save nothing; section mode and a
    // successful compression replace it.
    BodyPages = PlainBodyPages(RecordCount, FirstPageRows, MiddlePageRows, LastPageRows, SinglePageRows);
    if (SectionMode) {
        BodyPages = PaginateSections();
        if (BodyPages < 1)
            return refuse(SectionsExceed);
    } else if (r.HasControlTotals()) {
        if (r.ControlTotalsOnNewPage())
            ++BodyPages;
        r.ResetAccumulators(AreaControlTotal);
        // Control totals are summed over the whole recordset before a page is drawn, and the
        // recordset is then set back to the first record for the drawing.
        if (RecordCount > 0) {
            for (Recordset->MoveFirst(); !Recordset->EOF_(); Recordset->MoveNext())
                r.AccumulateTotals(*Recordset, AreaControlTotal);
            Recordset->MoveFirst();
        }
        CompressMode = false;
    } else if (CompressMode) {
        PaginateCompressed();
    }
    PageCount = CoverPages + BodyPages + TrailerPages;
    if (r.Booklet()) {
        const BookletPages b = MakeBooklet(PageCount, BodyPages, r.BlankCoverPage != 0);
        PageCount = b.PageCount;
        BookletTurnPage = b.TurnPage;
    }
    return true;
}

// Measures the current record's row and leaves the result on the objects for DrawArea: the empty
// mark and the distance to move up. The return value is the row's height without the empty spans.
int CReportPreviewDlg::MeasureCompressedRow(bool printing)
{
    auto* objects = Report->GetAreaObjects(AreaDetail);
    // Keyed by the top edge, so that empty objects side by side on one line save its height once
    // and not once per object.
    std::map<int, int> spans; // top of an empty object: its height, the first met
    for (auto it = objects->rbegin(); it != objects->rend(); ++it) {
        CReportObject& o = **it;
        o.ShiftUp = 0;
        if (!(o.DesignFlags & DF_CanCompress))
            continue;
        const QString value = o.FieldIndex < Recordset->Fields().Count()
            ? FormatVariant(Recordset->Fields(o.FieldIndex).Value(), -1)
            : QString();
        bool empty = true;
        for (QChar c : value)
            empty = empty && c.isSpace();
        if (empty) {
            o.DesignFlags |= DF_EmptyInRecord;
            spans.emplace(o.Rect.top, o.Rect.height());
        } else {
            o.DesignFlags &= ~DF_EmptyInRecord;
        }
    }
    int sum = 0;
    for (const auto& [top, height] : spans)
        sum += height;
    // An object moves up by the spans that end at or above its top. With empty spans at 20, 10
    // high, and at 50, 15 high, an object at 40 moves by 10, one at 70 by 25, and one at 25 stays.
    if (sum != 0)
        for (auto& o : *objects)
            for (const auto& [top, height] : spans)
                if (top + height <= o->Rect.top)
                    o->ShiftUp += height;
    return DetailHeight - (printing ? trunc(sum * RatioY) : sum);
}

void CReportPreviewDlg::PaginateCompressed()
{
    CompressPages.clear();
    if (RecordCount == 0) {
        CompressMode = false;
        return;
    }
    bool shrank = false;
    const int columns = std::max(1, Report->Columns);
    Recordset->MoveFirst();
    int record = 0;
    for (int page = 1; record < RecordCount; ++page) {
        CompressPageRecord kept {record, 0};
        // The first page's bands, or a middle page's.
        const int free = PhysicalOffsetY + UsableHeight - BandsHeight(BandsOf(page == 1 ? 1 : 2, 3));
        for (int column = 1; column <= columns && record < RecordCount; ++column) {
            int left = free;
            while (record < RecordCount) {
                const int height = MeasureCompressedRow(false);
                shrank = shrank || height < DetailHeight;
                // A row that does not fit opens the next column and is measured again there. A
                // column still untouched takes the row whatever its height, or a row taller than
                // the page would never be placed and the loop would not end.
                if (height > left && left != free)
                    break;
                left -= height;
                ++kept.RecordsOnPage;
                ++record;
                Recordset->MoveNext();
                if (left <= 0)
                    break;
            }
        }
        CompressPages.push_back(kept);
    }
    Recordset->MoveFirst();
    // When no row came out shorter, the plain page count computed earlier is right and compress
    // mode is switched off.
    if (!shrank) {
        CompressMode = false;
        CompressPages.clear();
        return;
    }
    BodyPages = int(CompressPages.size());
}

} // namespace tabulo
