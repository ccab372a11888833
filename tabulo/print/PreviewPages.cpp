// The designed report preview's drawing: the sheet with its shadow, the
// printable-area and fold lines, bands (single, per column, the detail
// background), detail rows in columns, and the pages of plain and compress
// mode, cover and trailer pages, alike on the screen and on the printer.
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/report/CReport.h"

#include <algorithm>

namespace tabulo {

namespace {

// Draws one page at a time, with the same code for the screen and the printer; Printing drops the
// sheet margin and the scroll offsets. DrawPage sends a page number to a cover, body or trailer
// page, and DrawBodyPage picks the bands, fills the detail background, then draws rows, totals and
// footers in that order. The order matters because the recordset's position is shared: it is set
// to the page's first record, each row drawn moves it on, and it is stepped back before the
// footers. ColumnNumber and RowInColumn carry the place where the rows ended over to the control
// totals.
void solidPen(kb::DeviceContext& dc, long color, int width, int style = kb::PS_SOLID)
{
    kb::LogPen pen;
    pen.Style = style;
    pen.Width = width;
    pen.Color = color;
    dc.SelectPen(pen);
}

} // namespace

// Chooses the bands of body page k. The first page has both headers and the last both footers;
// other bands come only if their area is marked EveryPage. Of three pages, page 2 therefore shows
// nothing but EveryPage bands. The braces follow the field order: report header, page header, page
// footer, report footer, totals.
CReportPreviewDlg::PageBands CReportPreviewDlg::BandsOf(int k, int bodyPages) const
{
    // An area the report doesn't have counts as not repeated.
    const auto every = [&](int type) {
        const CReportArea* area = Report->GetArea(type);
        return area && area->EveryPage;
    };
    const bool totals = Report->HasControlTotals() && !Report->ControlTotalsOnNewPage();
    PageBands b;
    if (k == 1 && bodyPages == 1)
        // The only page: the first page's bands and the last page's.
        return {true, true, true, true, totals};
    if (k == 1)
        return {true, true, every(AreaPageFooter), every(AreaReportFooter), false};
    if (k == bodyPages)
        return {every(AreaReportHeader), every(AreaPageHeader), true, true, totals};
    return {every(AreaReportHeader), every(AreaPageHeader), every(AreaPageFooter), every(AreaReportFooter), false};
}

int CReportPreviewDlg::BandsHeight(const PageBands& b) const
{
    return (b.ReportHeader ? ReportHeaderHeight : 0) + (b.PageHeader ? PageHeaderHeight : 0)
        + (b.PageFooter ? PageFooterHeight : 0) + (b.ReportFooter ? ReportFooterHeight : 0)
        + (b.Totals ? ControlTotalHeight : 0);
}

// The lower edge for footers, as a distance from OriginY. Printer coordinates start inside the
// printable area, while on the screen the unprintable strip at the top adds to the height.
int CReportPreviewDlg::PageBottom() const
{
    return Printing ? UsableHeight : UsableHeight + PhysicalOffsetY;
}

int CReportPreviewDlg::detailWidth() const
{
    return MultiColumn ? Report->Columns * ColumnWidth : ColumnWidth;
}

// Outside a booklet a band is cut at the right edge of the printable area and never gets a
// negative width. When printing with PageLeft 0, OriginX 100 and PrintableWidth 800, a band 750
// wide would end at 850, so it is cut to 700.
int CReportPreviewDlg::bandWidth(int type) const
{
    int width = Report->GetAreaWidthPixels(type, dpiX_);
    if (Report->Booklet() && MultiColumn)
        width = Report->Columns * ColumnWidth;
    const int margin = Printing ? 0 : SheetMarginX;
    if (!Report->Booklet() && OriginX - margin + width > PrintableWidth)
        width = std::max(0, PageLeft + PrintableWidth - OriginX);
    return width;
}

void CReportPreviewDlg::separator(kb::DeviceContext& dc, int x, int y, int height)
{
    // Printer dots are much finer than screen pixels, so the pen is wider there. The line is moved
    // left by its own width to stay inside the column it closes.
    const int width = Printing ? 6 : 1;
    solidPen(dc, 0x000000, width);
    const int sx = Printing ? 0 : ScrollX;
    const int sy = Printing ? 0 : ScrollY;
    dc.MoveTo(x - width - sx, OriginY + y - sy);
    dc.LineTo(x - width - sx, OriginY + y + height - sy);
}

void CReportPreviewDlg::DrawSingleBand(kb::DeviceContext& dc, int type, int y)
{
    if (!Report->GetArea(type))
        return;
    const int height = Report->GetAreaHeightPixels(type, dpiY_);
    if (height == 0)
        return;
    RenderContext ctx = context(OriginX);
    ObjectRenderer(dc, ctx).DrawBand(type, y, 0, bandWidth(type), height);
}

// Column 0 draws the band in every column, with separators between them; another number draws it
// in that column alone, without separators. At a ColumnWidth of 200, column 3 starts at offset
// 400.
void CReportPreviewDlg::DrawColumnBand(kb::DeviceContext& dc, int type, int y, int column)
{
    if (!Report->GetArea(type))
        return;
    const int height = Report->GetAreaHeightPixels(type, dpiY_);
    if (height == 0)
        return;
    const int columns = MultiColumn ? Report->Columns : 1;
    RenderContext ctx = context(OriginX);
    ObjectRenderer renderer(dc, ctx);
    for (int k = 1; k <= columns; ++k) {
        if (column != 0 && k != column)
            continue;
        const int offset = (k - 1) * ColumnWidth;
        renderer.DrawBand(type, y, offset, bandWidth(type), height);
        // The last column gets no line, as nothing follows it.
        if (Report->ColumnLine && k < columns && column == 0)
            separator(dc, OriginX + offset + ColumnWidth, y, height);
    }
}

// Fills the whole room between headers and footers in one piece, so a page with few rows is still
// coloured down to its footers. It has to run before the rows, which it would otherwise paint
// over.
void CReportPreviewDlg::DrawDetailBackground(kb::DeviceContext& dc, int y, int height)
{
    int width = detailWidth();
    const int margin = Printing ? 0 : SheetMarginX;
    if (!Report->Booklet() && OriginX - margin + width > PrintableWidth)
        width = std::max(0, PageLeft + PrintableWidth - OriginX);
    RenderContext ctx = context(OriginX);
    ObjectRenderer(dc, ctx).FillBand(AreaDetail, y, 0, width, height);
    if (Report->ColumnLine && MultiColumn)
        for (int k = 1; k < Report->Columns; ++k)
            separator(dc, OriginX + k * ColumnWidth, y, height);
}

// Draws up to RowsThisPage rows of equal height from the recordset's current position, which the
// caller must have set. A nonzero ColumnOrientation fills each column downwards first, zero goes
// across. With 6 rows in 3 columns, the third row lands at the top of column 2 when filling down,
// and at the top of column 3 when going across.
void CReportPreviewDlg::DrawDetailRows(kb::DeviceContext& dc, int y)
{
    ColumnNumber = 1;
    RowInColumn = 0;
    const int columns = MultiColumn ? Report->Columns : 1;
    const int perColumn = std::max(1, RowsThisPage / columns);
    RenderContext ctx = context(OriginX);
    for (int drawn = 0; drawn < RowsThisPage && Recordset && !Recordset->EOF_(); ++drawn) {
        ObjectRenderer(dc, ctx).DrawArea(AreaDetail, y + RowInColumn * DetailHeight, (ColumnNumber - 1) * ColumnWidth);
        Recordset->MoveNext();
        if (columns == 1) {
            ++RowInColumn;
        } else if (Report->ColumnOrientation != 0) {
            if (++RowInColumn >= perColumn) {
                RowInColumn = 0;
                ++ColumnNumber;
            }
        } else if (++ColumnNumber > columns) {
            ColumnNumber = 1;
            ++RowInColumn;
        }
    }
}

// Puts the totals in the next free place the rows left. After 6 rows filled down 3 columns,
// ColumnNumber is 4, so the totals go to column 3 below its 2 rows; filled across, they go to
// column 1, row 2.
void CReportPreviewDlg::DrawControlTotals(kb::DeviceContext& dc, int top)
{
    const int columns = MultiColumn ? Report->Columns : 1;
    int column = ColumnNumber, row = RowInColumn;
    if (column > columns) {
        // Every column is full: each kept the totals' room below its rows,
        // and the last column's is used.
        column = columns;
        row = std::max(1, RowsThisPage / columns);
    }
    DrawColumnBand(dc, AreaControlTotal, top + row * DetailHeight, MultiColumn ? column : 0);
}

void CReportPreviewDlg::DrawHeaders(kb::DeviceContext& dc, const PageBands& b)
{
    if (b.ReportHeader)
        DrawSingleBand(dc, AreaReportHeader, 0);
    if (b.PageHeader)
        DrawColumnBand(dc, AreaPageHeader, b.ReportHeader ? ReportHeaderHeight : 0);
}

// Footers are stacked up from the page's bottom. With a bottom of 1000, a report footer of 80 and
// a page footer of 50, the page footer starts at 870, or at 950 when there is no report footer.
void CReportPreviewDlg::DrawFooters(kb::DeviceContext& dc, const PageBands& b)
{
    const int reportFooterTop = PageBottom() - ReportFooterHeight;
    if (b.PageFooter)
        DrawColumnBand(dc, AreaPageFooter, (b.ReportFooter ? reportFooterTop : PageBottom()) - PageFooterHeight);
    if (b.ReportFooter)
        DrawSingleBand(dc, AreaReportFooter, reportFooterTop);
}

// Takes a record number counted from 0. A number at or past RecordCount leaves the recordset at
// its end, by stepping past the last row, so that the row loops draw nothing. An empty recordset
// isn't moved and gives 0.
int CReportPreviewDlg::PositionRecord(int record)
{
    if (!Recordset || RecordCount == 0)
        return 0;
    if (record < RecordCount) {
        Recordset->setAbsolutePosition(record);
    } else {
        Recordset->MoveLast();
        Recordset->MoveNext();
    }
    return record;
}

// After the rows the recordset stands on the next page's first record; stepping back makes this
// page's last row current for the footers. If no row was drawn the position still equals
// firstRecord, and a step would land on the previous page. At the end of the records it stays
// there.
void CReportPreviewDlg::BackToLastRow(int firstRecord)
{
    if (Recordset && RecordCount > 0 && !Recordset->EOF_() && Recordset->AbsolutePosition() > firstRecord)
        Recordset->MovePrevious();
}

void CReportPreviewDlg::DrawTotalsPage(kb::DeviceContext& dc)
{
    const PageBands b {true, true, true, true, false};
    DrawHeaders(dc, b);
    DrawColumnBand(dc, AreaControlTotal, ReportHeaderHeight + PageHeaderHeight);
    DrawFooters(dc, b);
}

void CReportPreviewDlg::DrawBodyPage(kb::DeviceContext& dc, int k)
{
    if (SectionMode) {
        // In section mode a page without a position is the totals page.
        if (PositionAtPage(k))
            DrawSectionPage(dc);
        else
            DrawTotalsPage(dc);
        return;
    }
    // With totals on a page of their own, the last body page holds no rows. The page before it
    // then gets middle-page bands from BandsOf, and the totals page carries both footers.
    if (Report->ControlTotalsOnNewPage() && k == BodyPages) {
        DrawTotalsPage(dc);
        return;
    }
    const PageBands b = BandsOf(k, BodyPages);
    DrawHeaders(dc, b);
    const int top = (b.ReportHeader ? ReportHeaderHeight : 0) + (b.PageHeader ? PageHeaderHeight : 0);
    const int footerTop = PageBottom() - (b.ReportFooter ? ReportFooterHeight : 0) - (b.PageFooter ? PageFooterHeight : 0);
    DrawDetailBackground(dc, top, footerTop - top);
    int first = 0;
    if (CompressMode) {
        if (k >= 1 && k <= int(CompressPages.size()))
            first = CompressPages[size_t(k - 1)].FirstRecord;
        // The totals' height is taken off the room of every column, so they fit below whichever
        // column the rows end in.
        DrawCompressedRows(dc, k, top, footerTop - top - (b.Totals ? ControlTotalHeight : 0));
    } else {
        // With 20 rows on the first page and 25 on each middle page, page 2 starts at record 20
        // and page 3 at 20 + 25 = 45. The same counts must be used for RowsThisPage, or pages
        // would repeat or skip records.
        first = PositionRecord(k == 1 ? 0 : FirstPageRows + MiddlePageRows * (k - 2));
        // The only page was found to hold its rows beside the last page's
        // bands: its columns are as long as that allows.
        RowsThisPage = k == 1 ? (BodyPages == 1 ? SinglePageRows : FirstPageRows)
            : k == BodyPages  ? LastPageRows
                              : MiddlePageRows;
        DrawDetailRows(dc, top);
    }
    if (b.Totals)
        DrawControlTotals(dc, top);
    BackToLastRow(first);
    DrawFooters(dc, b);
}

// Rows here differ in height, so each is measured while its record is current, before it is drawn.
// How many records belong to the page was settled beforehand in CompressPages.
void CReportPreviewDlg::DrawCompressedRows(kb::DeviceContext& dc, int k, int y, int freeHeight)
{
    if (k < 1 || k > int(CompressPages.size()))
        return;
    const CompressPageRecord& page = CompressPages[k - 1];
    try {
        PositionRecord(page.FirstRecord);
    } catch (const kb::Error& error) {
        kb::MsgBox(QStringLiteral("DAO exception, cause: ") + error.Description().left(255));
    }
    const int columns = MultiColumn ? Report->Columns : 1;
    ColumnNumber = 1;
    RowInColumn = 0;
    int at = y;
    int left = freeHeight;
    RenderContext ctx = context(OriginX);
    for (int n = 0; n < page.RecordsOnPage && !Recordset->EOF_(); ++n) {
        const int height = MeasureCompressedRow(Printing);
        // With 100 free and rows of 40, the third row finds only 20 left and opens the next column
        // at the top. In the last column a row is drawn even if it is too tall, since there is
        // nowhere to move it.
        if (height > left && ColumnNumber < columns) {
            ++ColumnNumber;
            at = y;
            left = freeHeight;
        }
        ObjectRenderer(dc, ctx).DrawArea(AreaDetail, at, (ColumnNumber - 1) * ColumnWidth);
        at += height;
        left -= height;
        ++RowInColumn;
        Recordset->MoveNext();
    }
}

// Pages are numbered through covers, body and trailers. With 2 covers, 5 body pages and 1 trailer,
// page 3 is body page 1 and page 8 the trailer; page 9 draws nothing.
void CReportPreviewDlg::DrawPage(kb::DeviceContext& dc, int page)
{
    DrawnPage = page;
    if (page <= CoverPages) {
        DrawSingleBand(dc, Report->CoverPageType(page), 0);
    } else if (page > CoverPages + BodyPages) {
        if (page - CoverPages - BodyPages <= TrailerPages)
            DrawSingleBand(dc, Report->TrailerPageType(page - CoverPages - BodyPages), 0);
    } else {
        DrawBodyPage(dc, page - CoverPages);
    }
}

void CReportPreviewDlg::DrawSheet(kb::DeviceContext& dc)
{
    DrawSheetAt(dc, SheetWidth, SheetHeight);
}

void CReportPreviewDlg::DrawFoldLine(kb::DeviceContext& dc)
{
    const int x = SheetMarginX + SheetWidth / 2 - ScrollX;
    const int top = SheetMarginY + PhysicalOffsetY - ScrollY;
    // A solid line stands for one that is printed too; the dotted one shows the fold on the screen
    // only.
    solidPen(dc, 0x000000, 1, Report->CenterLine ? kb::PS_SOLID : kb::PS_DOT);
    dc.MoveTo(x, top);
    dc.LineTo(x, top + PrintableHeight);
}

void CReportPreviewDlg::DrawPrintableLines(kb::DeviceContext& dc)
{
    const int left = SheetMarginX + PhysicalOffsetX - ScrollX;
    const int top = SheetMarginY + PhysicalOffsetY - ScrollY;
    solidPen(dc, 0xB4B4B4, 1);
    kb::LogBrush hollow;
    // Without a null brush the rectangle would be filled and cover the page instead of just
    // outlining it.
    hollow.Style = kb::BS_NULL;
    dc.SelectBrush(hollow);
    dc.Rectangle(left, top, left + PrintableWidth, top + PrintableHeight);
    solidPen(dc, 0x646464, 1);
    const auto vertical = [&](int x) {
        dc.MoveTo(x - ScrollX, top);
        dc.LineTo(x - ScrollX, top + PrintableHeight);
    };
    const int width = detailWidth();
    // A booklet's left half uses EvenPageLeft whatever the page number; its right half is added
    // below, shifted by half a sheet.
    const int origin = CurrentPage % 2 == 0 || Report->Booklet() ? EvenPageLeft : OddPageLeft;
    vertical(origin);
    vertical(origin + width);
    if (Report->Booklet()) {
        vertical(OddPageLeft + SheetWidth / 2);
        vertical(OddPageLeft + SheetWidth / 2 + width);
    }
}

} // namespace tabulo
