// The page header and footer that the roster table, the lists and the
// organization pages share: the header line at the top, and the page
// number, date, footer text and rule at the bottom.
#include "printing/PrintRoster.h"

#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

namespace kb {

void PrintRoster::PageTop(PrintSurface& target)
{
    target.CurrentY = 0;
    target.Print();
    if (CKHeader->isChecked())
        PrintHeader(target);
    if (chkHeadLine->isChecked())
        LinesH(true, false, target);
}

void PrintRoster::HalfPageOutline(PrintSurface& target)
{
    if (HalfLetter() && PrintTarget == QLatin1String("S")) {
        target.Line(5.5, 0, 5.5, 8.5, 0);
        target.Line(0, 8.5, 5.5, 8.5, 0);
    }
}

// Half-letter paper takes at most two columns; letter offers three again.
void PrintRoster::FitPaper(PrintSurface& target)
{
    HalfPageOutline(target);
    if (!HalfLetter()) {
        OPcols[2]->setEnabled(true);
        return;
    }
    ColumnsByProgram = true;
    if (OPcols[2]->isChecked())
        OPcols[1]->setChecked(true);
    OPcols[2]->setEnabled(false);
    ColumnsByProgram = false;
}

void PrintRoster::PrintHeader(PrintSurface& target)
{
    const bool onPrinter = PrintTarget == QLatin1String("P");
    const double scale = onPrinter ? 1.0 : PreviewScale();
    target.CurrentY = 0.45 - (onPrinter ? PrintOffsetY : 0);
    QString text = HeaderBox->text();
    if (CKHeadUnder->isChecked())
        target.FontUnderline = true;
    if (ckHeadBold->isChecked())
        target.FontBold = true;
    const double points = double(chkHLF->isChecked() ? PageFontSize + 2 : PageFontSize);
    target.FontSize = points * scale;
    // Measured on the printer in the header's font, as it prints on paper.
    PrintSurface& printer = Printer();
    printer.FontUnderline = target.FontUnderline;
    printer.FontBold = target.FontBold;
    printer.FontSize = points;
    // Centred on the sheet (on the half sheet), within what the printer
    // reaches on either side of the centre.
    const PrinterMargins margins = GetPrinterMargins();
    const double centre = HalfLetter() ? 2.75 : (margins.Left + margins.Width + margins.Right) / 2;
    const double room = 2 * std::min(centre - margins.Left, PrintableRight() - centre);
    double size = points;
    const double width = FitInRoom(text, room, size);
    printer.FontUnderline = false;
    printer.FontBold = PageFontBold;
    printer.FontSize = double(PageFontSize);
    // The half sheet's centre is a place on the sheet: on paper it stands
    // the printer's margin further left, as every other position does.
    target.CurrentX = HalfLetter() ? (5.5 - width) / 2 - (onPrinter ? PrintOffsetX : 0)
                                   : (target.ScaleWidth() - width) / 2;
    PrintFitted(target, text, size, room);
    target.FontUnderline = false;
    target.FontBold = PageFontBold;
    target.FontSize = double(PageFontSize) * scale;
}

void PrintRoster::PrintFooter(PrintSurface& target)
{
    const bool onPrinter = PrintTarget == QLatin1String("P");
    const double dx = onPrinter ? PrintOffsetX : 0;
    const double dy = onPrinter ? PrintOffsetY : 0;
    const bool half = HalfLetter();
    const double y = (half ? 7.9 : 10.3) - dy;
    // The page number and the date end within the printable edge, on a
    // narrower sheet too.
    const double left = 0.5;
    const double right = std::min(half ? 5.0 : 8.0, PrintableRight());
    const bool swap = chkFlip->isChecked() && CurPage % 2 == 0;
    // Each item fitted into its room of the line, measured on the printer
    // in the page font, so that none prints over another: the page number
    // and the date at the ends take up to a third of the line each, the
    // footer text the room they leave about the sheet's centre.
    double leftEnd = left;
    double rightStart = right;
    const auto print = [&](QString text, double x, double room) {
        double size = 0;
        const double width = FitInRoom(text, room, size);
        target.CurrentY = y;
        target.CurrentX = (x < 0 ? right - width : x) - dx;
        PrintFitted(target, text, size, room);
        return width;
    };
    const auto atEnd = [&](const QString& text, bool atLeft) {
        const double width = print(text, atLeft ? left : -1, (right - left) / 3);
        if (atLeft)
            leftEnd = left + width + ColumnGap;
        else
            rightStart = right - width - ColumnGap;
    };
    if (CKPageNo->isChecked())
        atEnd(QStringLiteral(" ") + QString::number(UpDown1->value() + CurPage - 1), swap);
    if (CKdate->isChecked())
        atEnd(DateBox->text(), !swap);
    if (CKFooter->isChecked()) {
        // Centred on the sheet, on paper as on the preview.
        const PrinterMargins margins = GetPrinterMargins();
        const double centre = half ? 2.75 : (margins.Left + margins.Width + margins.Right) / 2;
        const double room = std::max(0.0, 2 * std::min(centre - leftEnd, rightStart - centre));
        QString footer = FooterBox->text();
        double size = 0;
        const double width = FitInRoom(footer, room, size);
        target.CurrentY = y;
        target.CurrentX = centre - width / 2 - dx;
        PrintFitted(target, footer, size, room);
    }
    if (chkFootLine->isChecked())
        LinesH(false, true, target);
}

} // namespace kb
