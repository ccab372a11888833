// Printing the designed report from its preview: the printer dialog with the
// page range, copies and collation, the page positions worked out again in
// the printer's dots, and the same pages (or booklet sheet sides) drawn on
// the printer, one document per copy when collated.
#include "platform/Error.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/report/CReport.h"
#include "tabulo/workspace/Workspace.h"

#include <cmath>

namespace tabulo {

// Prints the report with the preview's own drawing code, after working out the page positions
// again in printer dots. Print asks for the pages, brings report and printer in line and calls
// PrintRun once per document; PrintRun sets the positions, opens the document and has PrintPages
// draw single pages or booklet sides. The positions overwrite the fields the screen drawing uses,
// so they have to be set before the first page is drawn. A run that fails stops the runs after it.
void CReportPreviewDlg::SetUpPrinterPositions(kb::DeviceContext& dc)
{
    CReport& r = *Report;
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(kb::LOGPIXELSY);
    const int physX = dc.GetDeviceCaps(kb::PHYSICALOFFSETX);
    PhysicalOffsetX = physX;
    PhysicalOffsetY = dc.GetDeviceCaps(kb::PHYSICALOFFSETY);
    PrintableWidth = dc.GetDeviceCaps(kb::HORZRES);
    PrintableHeight = dc.GetDeviceCaps(kb::VERTRES);
    // Printer dots per screen pixel: 600 dpi against 96 gives 6.25.
    RatioX = double(dpiX) / screenDpiX_;
    RatioY = double(dpiY) / screenDpiY_;
    CWorkspace::GetPaperSize(r.PaperSize, r.Landscape() ? 2 : 1, dpiX, dpiY, SheetWidth, SheetHeight);
    ReadBandHeights(dpiY);
    ComputeHorizontal(dpiX, SheetWidth, 0, physX);
    // The printer's zero already lies below the unprintable strip, so that strip comes off the
    // offset. Half an inch at 600 dpi is 300 dots, less a strip of 100 leaves 200; a smaller
    // offset than the strip gives 0.
    OriginY = std::max(0, int(std::trunc(r.PageVerticalOffset * dpiY)) - PhysicalOffsetY);
    UsableHeight = PrintableHeight - OriginY;
}

bool CReportPreviewDlg::PrintRun(kb::DeviceContext& dc, int firstPage, int lastPage)
{
    CReport& r = *Report;
    SetUpPrinterPositions(dc);
    try {
        // When the document can't be opened there is nothing to abort, so this failure is handled
        // apart from those during the pages.
        dc.StartDoc(r.Title);
    } catch (const kb::Error&) {
        kb::MsgBox(QStringLiteral("Spool error"), kb::vbCritical);
        return false;
    }
    try {
        PrintPages(dc, firstPage, lastPage);
    } catch (const kb::Error& e) {
        // Nothing half-printed stays queued: the document ends unprinted.
        dc.AbortDoc();
        kb::MsgBox(QStringLiteral("Spool error\n") + e.Description(), kb::vbCritical);
        return false;
    }
    dc.EndDoc();
    return true;
}

void CReportPreviewDlg::PrintPages(kb::DeviceContext& dc, int firstPage, int lastPage)
{
    CReport& r = *Report;
    // With no detail rows on any page, printing stops after one page or side.
    const bool oneSide = FirstPageRows == 0 && MiddlePageRows == 0 && LastPageRows == 0 && !SectionMode;
    if (!r.Booklet()) {
        for (int page = firstPage; page <= lastPage; ++page) {
            dc.StartPage();
            OriginX = page % 2 == 0 ? EvenPageLeft : OddPageLeft;
            DrawPage(dc, page);
            dc.EndPage();
            if (oneSide)
                break;
        }
        return;
    }
    const BookletPages b = Booklet();
    int count = lastPage - firstPage + 1;
    int page = b.Partner(firstPage);
    if (b.BlankCover && firstPage == 1) {
        if (BodyPages < PageCount - 1 && firstPage == 1 && lastPage == PageCount) {
            dc.StartPage();
            dc.EndPage();
        } else {
            page = BodyPages;
        }
    }
    // Each sheet side takes two pages, so an odd count is rounded up: 5 pages need 3 sides.
    if (count % 2 == 1)
        ++count;
    const int rightLeft = SectionMode || CompressMode
        ? SheetWidth / 2 + int(std::trunc(r.BindingOffset * dc.GetDeviceCaps(kb::LOGPIXELSX))) + PageLeft
        : OddPageLeft + SheetWidth / 2;
    // Each turn prints one side, left half then right half, moving OriginX between them. Page
    // number 0 means no page: that half stays empty, or the loop ends.
    for (int printed = 0; printed < count && page != 0; printed += 2) {
        dc.StartPage();
        const int left = b.Partner(page);
        OriginX = EvenPageLeft;
        if (left != 0)
            DrawPage(dc, left);
        const int right = b.Next(left);
        if (right != 0 && !(b.BlankCover && right == BodyPages + 1)) {
            OriginX = rightLeft;
            DrawPage(dc, right);
        }
        if (r.CenterLine) {
            kb::LogPen pen;
            pen.Width = 6;
            dc.SelectPen(pen);
            // Printer x starts at the printable area, so the offset comes off the middle of the
            // sheet: a width of 7000 and an offset of 100 give 3400.
            dc.MoveTo(SheetWidth / 2 - PhysicalOffsetX, 0);
            dc.LineTo(SheetWidth / 2 - PhysicalOffsetX, PrintableHeight);
        }
        dc.EndPage();
        if (oneSide)
            break;
        const int next = right != 0 ? b.Next(right) : 0;
        if (next == 0 || next == BookletTurnPage)
            break;
        page = b.Next(next);
    }
}

void CReportPreviewDlg::Print()
{
    CReport& r = *Report;
    PaintSuppressed = true;
    Printing = true;
    PrintRequest request;
    // Nothing but the two flags has changed yet, so cancelling only resets them and repaints the
    // preview.
    if (!Workspace->AskPrintRequest(CoverPages + TrailerPages + BodyPages, PageCount, request)) {
        PaintSuppressed = false;
        Printing = false;
        PicPage->update();
        return;
    }
    kb::PrintSurface& printer = ReportPrinter();
    // The report takes what was chosen: paper and orientation, a change of
    // either to be saved.
    const bool landscape = printer.target().orientation() == 2;
    // Done before the matching below, so that it works from the orientation just chosen.
    if (landscape != r.Landscape()) {
        r.SetFlag(FF_Landscape, landscape);
        r.SetModified(true);
    }
    Workspace->MatchPrinterToReport(r);
    kb::DeviceContext dc(printer);
    // Three collated copies make three documents; uncollated ones make a single document that the
    // printer repeats.
    for (int run = 0; run < request.Runs(); ++run)
        if (!PrintRun(dc, request.First, request.Last))
            break;
    Printing = false;
    PaintSuppressed = false;
    Back();
}

} // namespace tabulo
