// The previews' printer (PreviewPrinter.h).
#include "tabulo/print/PreviewPrinter.h"

#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterSettings.h"
#include "platform/ui/PrintDialog.h"
#include "tabulo/report/CReport.h"

#include <QPageSize>
#include <QPrinter>
#include <cmath>

namespace tabulo {

namespace {

// Keeps the program's printer and the report in step and asks the user for print settings. This
// flag lasts for the whole run of the program: once the set-up dialog is accepted,
// EnsurePrintSetup returns at once until FreePrintSetup clears it. AskPrintRequest, in contrast,
// shows its dialog at each call.
bool printSetUp = false;

// The paper code of the sheet the printer prints on.
int printerPaper(const kb::PrintSurface& printer)
{
    const kb::PageGeometry page = printer.Geometry();
    QSizeF inches(double(page.Page.width()) / page.DpiX, double(page.Page.height()) / page.DpiY);
    // Paper is matched upright: a landscape page of 11 by 8.5 inches is turned to 8.5 by 11. The
    // fuzzy match absorbs the rounding from dots to inches.
    if (inches.width() > inches.height())
        inches.transpose();
    return kb::paperCodeOf(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
}

} // namespace

kb::PrintSurface& ReportPrinter()
{
    return kb::Printer();
}

bool EnsurePrintSetup(CReport& report, bool applyReport)
{
    if (printSetUp)
        return true;
    kb::SurfaceTarget& target = ReportPrinter().target();
    if (applyReport) {
        target.setDuplex(report.Duplex() ? kb::DMDUP_HORIZONTAL : kb::DMDUP_SIMPLEX);
        target.setOrientation(report.Landscape() ? 2 : 1);
        // A PaperSize of 0 leaves the printer's own paper in place.
        if (report.PaperSize != 0)
            kb::setPrinterPaperCode(kb::programPrinter(), report.PaperSize);
    }
    kb::PrintDialog dialog;
    dialog.DialogTitle = QStringLiteral("Print Setup");
    dialog.Flags = kb::cdlPDPrintSetup | kb::cdlPDNoSelection | kb::cdlPDNoPageNums | kb::cdlPDReturnDC
        | kb::cdlPDHidePrintToFile | kb::cdlPDNoNetworkButton;
    printSetUp = dialog.ShowPrinter();
    return printSetUp;
}

void FreePrintSetup()
{
    printSetUp = false;
}

// Orientation goes from the report to the printer, so one chosen in a dialog must be copied into
// the report before this call or it is lost.
void MatchPrinterToReport(CReport& report)
{
    kb::PrintSurface& printer = ReportPrinter();
    const int paper = printerPaper(printer);
    if (paper != report.PaperSize) {
        report.PaperSize = qint16(paper);
        report.SetModified(true);
    }
    kb::SurfaceTarget& target = printer.target();
    const int orientation = report.Landscape() ? 2 : 1;
    if (target.orientation() != orientation)
        target.setOrientation(orientation);
    // Only horizontal duplex is switched off for a one-sided report. Another duplex mode set on
    // the printer stays, and PrintsDuplex still reports it.
    if (report.Duplex())
        target.setDuplex(kb::DMDUP_HORIZONTAL);
    else if (target.duplex() == kb::DMDUP_HORIZONTAL)
        target.setDuplex(kb::DMDUP_SIMPLEX);
}

bool AskPrintRequest(int pages, int allLast, PrintRequest& request)
{
    kb::PrintDialog dialog;
    dialog.Flags = kb::cdlPDReturnDC | kb::cdlPDNoSelection | kb::cdlPDHidePrintToFile | kb::cdlPDCollate;
    dialog.Min = 1;
    dialog.Max = 65535;
    dialog.FromPage = 1;
    dialog.ToPage = std::max(1, pages);
    if (!dialog.ShowPrinter())
        return false;
    request.First = 1;
    request.Last = allLast;
    // The flag is set when a page range was chosen. The range is held within the pages there are:
    // 0 to 99 with 10 pages becomes 1 to 10.
    if (dialog.Flags & kb::cdlPDPageNums) {
        request.First = std::max(1, dialog.FromPage);
        request.Last = std::min(allLast, dialog.ToPage);
    }
    request.Collate = dialog.Flags & kb::cdlPDCollate;
    request.Copies = std::max(1, dialog.Copies);
    // Collated copies are made by the caller repeating the document, so the printer must make just
    // one of each; otherwise 3 copies would come out as 9.
    dialog.printer().setCopyCount(request.Collate ? 1 : request.Copies);
    return true;
}

bool PrintsDuplex(const CReport& report)
{
    return report.Duplex() || ReportPrinter().target().duplex() != kb::DMDUP_SIMPLEX;
}

} // namespace tabulo
