// The print set-up the previews share: the set-up dialog and the surface on
// its printer, brought in line with a report, the printer dialog of a
// preview, and the paper table (see Workspace.h).
#include "tabulo/workspace/Workspace.h"

#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/PrinterTarget.h"
#include "platform/ui/PrintDialog.h"
#include "tabulo/report/CReport.h"

#include <QPrinter>
#include <cmath>

namespace tabulo {

// The paper table is the print layer's: metric sizes are their millimetres
// over 25, as the printers' tables have them.
void CWorkspace::GetPaperSize(int paperCode, int orientation, int dpiX, int dpiY, int& width, int& height)
{
    const QSizeF paper = kb::paperCodeInches(paperCode);
    const double w = orientation == 1 ? paper.width() : paper.height();
    const double h = orientation == 1 ? paper.height() : paper.width();
    width = int(std::trunc(w * dpiX));
    height = int(std::trunc(h * dpiY));
}

void CWorkspace::FreePrintSetup()
{
    PrinterDC.reset();
    PrintSetupDialog.reset();
}

// The set-up dialog keeps its printer apart from the program's, and the
// surface on that printer lives as long as the dialog.
void CWorkspace::MakePrintSetup()
{
    if (PrintSetupDialog)
        return;
    PrintSetupDialog = std::make_unique<kb::PrintDialog>();
    PrintSetupDialog->PrinterDefault = false;
    PrintSetupDialog->DialogTitle = QStringLiteral("Print Setup");
    PrintSetupDialog->Flags = kb::cdlPDNoSelection | kb::cdlPDNoPageNums | kb::cdlPDPrintSetup
        | kb::cdlPDReturnDC | kb::cdlPDHidePrintToFile | kb::cdlPDNoNetworkButton;
    PrinterDC = std::make_unique<kb::PrintSurface>(kb::printerTarget(PrintSetupDialog->printer()));
}

bool CWorkspace::ShowPrintSetup()
{
    MakePrintSetup();
    if (PrintSetupDialog->ShowPrinter())
        return true;
    FreePrintSetup();
    return false;
}

bool CWorkspace::EnsurePrintSetup(int paper, int orientation, int duplex)
{
    if (PrintSetupDialog)
        return true;
    MakePrintSetup();
    if (duplex != 0)
        PrinterDC->target().setDuplex(duplex);
    if (orientation != 0)
        PrinterDC->target().setOrientation(orientation);
    if (paper != 0)
        SetPrinterPaper(paper);
    return ShowPrintSetup();
}

void CWorkspace::SetPrinterPaper(int paper)
{
    MakePrintSetup();
    kb::setPrinterPaperCode(PrintSetupDialog->printer(), paper);
}

void CWorkspace::MatchPrinterToReport(CReport& report)
{
    MakePrintSetup();
    const int paper = kb::printerPaperCode(PrintSetupDialog->printer());
    if (paper != report.PaperSize) {
        report.PaperSize = qint16(paper);
        report.SetModified(true);
    }
    kb::SurfaceTarget& printer = PrinterDC->target();
    const int orientation = report.Landscape() ? kb::vbPRORLandscape : kb::vbPRORPortrait;
    if (printer.orientation() != orientation)
        printer.setOrientation(orientation);
    if (report.Duplex())
        printer.setDuplex(kb::DMDUP_HORIZONTAL);
    else if (printer.duplex() == kb::DMDUP_HORIZONTAL)
        printer.setDuplex(kb::DMDUP_SIMPLEX);
}

// The printer dialog opens on the set-up's printer and leaves its choice
// there; the set-up dialog is itself again afterwards.
bool CWorkspace::AskPrintRequest(int pages, int allLast, PrintRequest& request)
{
    MakePrintSetup();
    kb::PrintDialog& dialog = *PrintSetupDialog;
    const int setUpFlags = dialog.Flags;
    const QString setUpTitle = dialog.DialogTitle;
    dialog.DialogTitle.clear();
    dialog.Flags = kb::cdlPDReturnDC | kb::cdlPDNoSelection | kb::cdlPDHidePrintToFile | kb::cdlPDCollate;
    dialog.Copies = 1;
    dialog.Min = 1;
    dialog.Max = 65535;
    dialog.FromPage = 1;
    dialog.ToPage = std::max(1, pages);
    const bool accepted = dialog.ShowPrinter();
    const int chosen = dialog.Flags;
    dialog.Flags = setUpFlags;
    dialog.DialogTitle = setUpTitle;
    if (!accepted)
        return false;
    request.First = 1;
    request.Last = allLast;
    if (chosen & kb::cdlPDPageNums) {
        request.First = std::max(1, dialog.FromPage);
        request.Last = std::min(allLast, dialog.ToPage);
    }
    request.Collate = chosen & kb::cdlPDCollate;
    request.Copies = std::max(1, dialog.Copies);
    dialog.printer().setCopyCount(request.Collate ? 1 : request.Copies);
    return true;
}

bool CWorkspace::PrintsDuplex(const CReport& report) const
{
    return report.Duplex() || (PrinterDC && PrinterDC->target().duplex() != kb::DMDUP_SIMPLEX);
}

bool CWorkspace::CanCompressDetail()
{
    return CurrentReport && tabulo::CanCompressDetail(*CurrentReport);
}

} // namespace tabulo
