#pragma once

// The print target pattern every report window shares: one page routine
// draws a page either on the window's preview page (target "S") or on the
// printer (target "P"). The preview page gets the coordinates of the
// printer's sheet in inches; the printer draws in inches from the corner of
// its printable area, so a page routine subtracts the printer's margins from
// its positions on paper, and sizes its fonts by the preview's scale on the
// screen.

#include "platform/print/PrintSurface.h"

namespace kb {

// The printer's unprintable strips and printable size, in inches.
struct PrinterMargins {
    double Left = 0;
    double Right = 0;
    double Top = 0;
    double Bottom = 0;
    double Width = 0; // printable
    double Height = 0;
};

// The margins of the program's printer (Printer()); without a printer, of the
// Letter sheet the program would print on.
PrinterMargins GetPrinterMargins();

// What a window asks of the target before each page.
struct TargetSetup {
    QString FontName = QStringLiteral("Arial");
    double FontSize = 0; // points on paper; 0 leaves the size as it is
    bool FontBold = false;
    bool FontItalic = false;
    // The preview's font scale (ScalePreviewToPrinter): every font size on
    // the preview is the size on paper times this.
    double PreviewScale = 1;
};

// Prepares `target` for one page: on the preview page the font (scaled),
// underline off, and the page cleared in its printer-sheet inches; on the
// printer the page is opened (starting the document). The printer's font is
// set (unscaled) and its scale made inches in either case, so that text can
// be measured on the printer while the preview is drawn. Returns the
// printer's margins, read afresh for the page. A printer that cannot start
// the document raises its error (482, or 75 for a PDF file that cannot be
// written) to the caller.
PrinterMargins SetTarget(PrintSurface& target, const TargetSetup& setup);

} // namespace kb
