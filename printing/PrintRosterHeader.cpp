// The page header and footer that the roster table, the lists and the
// organization pages share: the header line at the top, and the page
// number, date, footer text and rule at the bottom.
#include "printing/PrintRoster.h"

#include "platform/print/PrintSurface.h"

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
    const QString text = HeaderBox->text();
    if (CKHeadUnder->isChecked())
        target.FontUnderline = true;
    if (ckHeadBold->isChecked())
        target.FontBold = true;
    if (chkHLF->isChecked())
        target.FontSize = double(PageFontSize + 2) * scale;
    const double width = target.TextWidth(text);
    target.CurrentX = HalfLetter() ? (5.5 - width) / 2 : (target.ScaleWidth() - width) / 2;
    target.Print(text);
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
    const double right = std::min(half ? 5.0 : 8.0, PrintableRight());
    const QString footer = FooterBox->text();
    const double footerX = half ? (5.5 - target.TextWidth(footer)) / 2 : (target.ScaleWidth() - target.TextWidth(footer)) / 2;
    const bool swap = chkFlip->isChecked() && CurPage % 2 == 0;
    if (CKPageNo->isChecked()) {
        const QString number = QStringLiteral(" ") + QString::number(UpDown1->value() + CurPage - 1);
        target.CurrentY = y;
        target.CurrentX = (swap ? 0.5 : right - target.TextWidth(number)) - dx;
        target.Print(number);
    }
    if (CKdate->isChecked()) {
        const QString date = DateBox->text();
        target.CurrentY = y;
        target.CurrentX = (swap ? right - target.TextWidth(date) : 0.5) - dx;
        target.Print(date);
    }
    if (CKFooter->isChecked()) {
        target.CurrentY = y;
        target.CurrentX = footerX - dx;
        target.Print(footer);
    }
    if (chkFootLine->isChecked())
        LinesH(false, true, target);
}

} // namespace kb
