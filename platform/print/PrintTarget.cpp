// The print target pattern: preparing a target for a page, and the
// printer's margins.
#include "platform/print/PrintTarget.h"

namespace kb {

// The measures are taken in dots from one geometry and divided by the resolution of their own
// axis, so they are in inches whatever the printer's ScaleMode is.
PrinterMargins GetPrinterMargins()
{
    const PageGeometry g = Printer().Geometry();
    PrinterMargins m;
    m.Left = double(g.Printable.left()) / g.DpiX;
    m.Top = double(g.Printable.top()) / g.DpiY;
    m.Width = double(g.Printable.width()) / g.DpiX;
    m.Height = double(g.Printable.height()) / g.DpiY;
    // What the sheet has left over: 5100 dots less 4800 printable and 150 on the left leave 150,
    // or 0.25 inch at 600 dpi.
    m.Right = double(g.Page.width() - g.Printable.width() - g.Printable.left()) / g.DpiX;
    m.Bottom = double(g.Page.height() - g.Printable.height() - g.Printable.top()) / g.DpiY;
    return m;
}

PrinterMargins SetTarget(PrintSurface& target, const TargetSetup& setup)
{
    const auto font = [&](PrintSurface& surface, double scale) {
        surface.FontName = setup.FontName;
        if (setup.FontSize > 0)
            surface.FontSize = setup.FontSize * scale;
        surface.FontBold = setup.FontBold;
        surface.FontItalic = setup.FontItalic;
        surface.FontUnderline = false;
    };
    PrintSurface& printer = Printer();
    if (&target != &printer) {
        font(target, setup.PreviewScale);
        target.Cls();
    }
    // The printer gets the unscaled font for a preview too, but its document is opened only when
    // it is the target.
    font(printer, 1);
    printer.setScaleMode(vbInches);
    if (&target == &printer)
        printer.beginDrawing();
    return GetPrinterMargins();
}

} // namespace kb
