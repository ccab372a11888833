// The officer listing's pages: the target of a page (the preview page or
// the printer), the tab stops, and the drawing of pages 1 to 4 with their
// heading block, column headings, office rows, completion line and footer.
#include "watch/PrintODform.h"

#include "core/MainGlobals.h"
#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/TextFit.h"

#include <algorithm>

namespace kb {

namespace {

// Where the completion line and the footer stand, inches from the top.
constexpr double kCompletionY = 9.7;
// Both heights are fixed, so the completion line and the footer do not move with the number of
// office rows above them.
constexpr double kFooterY = 10;
// The columns' left edges on a Letter sheet, inches.
constexpr double kTabs[3] = {0.4, 3.2, 5.6};
// The size of the office rows and the completion line, points.
constexpr double kRowPoints = 9;

bool isDistrict()
{
    return gUnitName == QLatin1String("District");
}

} // namespace

// Font sizes are multiplied by this for the preview only; the printer takes them in true points.
double PrintODform::PreviewRatio() const
{
    return Picture1->PreviewScale;
}

void PrintODform::SetTarget(PrintSurface& target)
{
    TargetSetup setup;
    setup.FontName = QStringLiteral("Arial");
    setup.PreviewScale = PreviewRatio();
    // The qualifier is needed: inside the class the plain name would find this method, not the
    // free function.
    kb::SetTarget(target, setup);
    target.FontBold = false;
    target.FontUnderline = false;
    // SetTabs reads PrintMargins[0], so the margins have to be fetched before it runs; openPage
    // keeps that order.
    GetPrintOffset(PrintMargins[0], PrintMargins[1], PrintMargins[2], PrintMargins[3]);
}

void PrintODform::GetPrintOffset(double& left, double& right, double& top, double& bottom)
{
    const PrinterMargins margins = GetPrinterMargins();
    left = margins.Left;
    right = margins.Right;
    top = margins.Top;
    bottom = margins.Bottom;
}

void PrintODform::SetTabs()
{
    const PrinterMargins margins = GetPrinterMargins();
    // On a sheet narrower than Letter (A4) the columns move left by what it
    // lacks, as far as the printable edge allows, so that each keeps its
    // Letter width.
    const double sheet = margins.Left + margins.Width + margins.Right;
    // On a sheet 8.27 inches wide with a left margin of 0.25, the lack is 0.23 but only 0.15 is
    // free before the printable edge, so the tabs become 0.25, 3.05 and 5.45. The inner max keeps
    // the upper bound from falling below zero when the margin exceeds 0.4, since std::clamp needs
    // its bounds in order.
    const double shift = std::clamp(8.5 - sheet, 0.0, std::max(0.0, kTabs[0] - margins.Left));
    // For the printer, "P", positions count from the printable left edge, so the margin comes off;
    // for the preview they count from the edge of the sheet.
    const double offset = TargetFlag == QLatin1String("P") ? PrintMargins[0] : 0;
    for (int i = 0; i < 3; ++i)
        Tabs[i] = float(kTabs[i] - shift - offset);
    // The right limit of the printable width, in the same coordinates as the tabs, so that
    // ColumnRoom can subtract one from the other.
    TextRight = margins.Left + margins.Width - offset;
}

double PrintODform::ColumnRoom(int column) const
{
    // A text stops short of the next column, so that the two are not read
    // as one.
    return column < 2 ? Tabs[column + 1] - Tabs[column] - ColumnGap : TextRight - Tabs[column];
}

// The text is measured on the printer at the row size even when the target is the preview, so both
// show the same fitted text. Only the resulting size is then scaled for the preview.
void PrintODform::printInRoom(PrintSurface& target, const QString& text, double room)
{
    PrintSurface& printer = Printer();
    // The printer's own size is kept and put back after the measuring, because the target may be
    // that same printer in the middle of a page.
    const double own = printer.FontSize;
    printer.FontSize = kRowPoints;
    QString fitted = text;
    double size = kRowPoints;
    FitToRoom(fitted, room, printer, size);
    printer.FontSize = own;
    PrintSized(target, fitted, TargetFlag == QLatin1String("P") ? size : size * PreviewRatio(), room);
}

void PrintODform::fontSize(PrintSurface& target, double points)
{
    target.FontSize = TargetFlag == QLatin1String("P") ? points : points * PreviewRatio();
}

// TextWidth goes by the font in force, so size and bold must be set before the call. Each call
// also moves on to the next line.
void PrintODform::centred(PrintSurface& target, const QString& text)
{
    target.CurrentX = (target.ScaleWidth() - target.TextWidth(text)) / 2;
    target.Print(text);
}

// All four pages are handed over even for a squadron, whose TotalPages is 3.
void PrintODform::DrawPage(PrintSurface& target, int page)
{
    DrawPreviewPage(page, {[&] { Page1(target); }, [&] { Page2(target); }, [&] { Page3(target); }, [&] { Page4(target); }});
}

// Every page begins here, so none depends on the font or tabs that the page before it left behind.
void PrintODform::openPage(PrintSurface& target, double points)
{
    SetTarget(target);
    SetTabs();
    fontSize(target, points);
    target.CurrentY = 0;
    // Five empty lines make the top space. Their height follows the size just set, so page 1 at 10
    // points starts a little lower than the later pages at 9.
    for (int i = 0; i < 5; ++i)
        target.Print();
}

void PrintODform::Page1(PrintSurface& target)
{
    openPage(target, 10);
    PrintHeader(target);
    PrintColumnHeads(target);
    double y = target.CurrentY;
    // Nine offices rather than ten, as the heading block and column heads take room here. Page 2
    // therefore starts at office 10, and a change to one range must be carried through the others.
    PrintLoop(target, 1, 9, y);
    PrintFooter(target);
}

void PrintODform::Page2(PrintSurface& target)
{
    laterPage(target, 10);
}

void PrintODform::Page3(PrintSurface& target)
{
    laterPage(target, 20);
}

void PrintODform::Page4(PrintSurface& target)
{
    laterPage(target, 30);
}

// Ten offices from `first` on: 10 to 19, 20 to 29 and 30 to 39 for pages 2, 3 and 4.
void PrintODform::laterPage(PrintSurface& target, int first)
{
    openPage(target, 9);
    double y = target.CurrentY;
    PrintLoop(target, first, first + 9, y);
    PrintFooter(target);
}

void PrintODform::PrintHeader(PrintSurface& target)
{
    const QString level = isDistrict() ? QStringLiteral("District") : QStringLiteral("Squadron");
    fontSize(target, 10);
    target.FontBold = true;
    centred(target, QStringLiteral("KORVATH"));
    target.FontBold = false;
    centred(target, QStringLiteral("National Headquarters, 1504 Harbor Way, Port Keel, ME 04000"));
    // For a watch other than "1" the year is the installation date's first four characters, "2026"
    // of "20260412"; without a date the line ends after "for".
    centred(target, WatchChoice == QLatin1String("1")
            ? QStringLiteral("Listing of Current ") + level + QStringLiteral(" Officers and Committee Chairmen.")
            : QStringLiteral("Listing of ") + level + QStringLiteral(" Officers and Committee Chairmen for ")
                + InstallDate.left(4));
    target.Print();
    if (isDistrict()) {
        centred(target, QStringLiteral("District # ") + QString::number(gDistrict) + QStringLiteral("    Acct # ")
                + QString::number(gSquadNo));
    } else {
        target.FontBold = true;
        centred(target, QStringLiteral("District # ") + QString::number(gDistrict) + QStringLiteral("    Squadron ")
                + gUnitName + QStringLiteral("    Acct # ") + QString::number(gSquadNo));
        target.FontBold = false;
    }
    target.Print();
    // An unknown installation date prints as twelve underscores, a blank to be filled in by hand.
    centred(target, WatchChoice == QLatin1String("1")
            ? QStringLiteral("Currently Serving Officers")
            : QStringLiteral("Bridge Officers Will be installed ")
                + (InstallDate.isEmpty() ? QString(12, u'_') : FormatDBDate(InstallDate)));
    target.Print();
}

// Uses Tabs, so SetTabs must have run. CurrentY ends up below the heads, and Page1 starts the
// office rows there.
void PrintODform::PrintColumnHeads(PrintSurface& target)
{
    const double y = target.CurrentY;
    target.FontUnderline = true;
    target.FontBold = true;
    const QString heads[3] = {isDistrict() ? QStringLiteral("Position, Name, Cert, Squadron")
                                           : QStringLiteral("Position, Name, Cert"),
        QStringLiteral("Address"), QStringLiteral("Communication")};
    for (int i = 0; i < 3; ++i) {
        // Print moves down a line, so the height is set back for each head to keep the three on
        // one line.
        target.CurrentY = y;
        target.CurrentX = Tabs[i];
        target.Print(heads[i]);
    }
    target.FontUnderline = false;
    target.FontBold = false;
}

// Draws the offices of `first` to `last` that exist, each as three columns starting at the same
// height. `y` gives the starting height and comes back as the top of the last office drawn.
void PrintODform::PrintLoop(PrintSurface& target, int first, int last, double& y)
{
    fontSize(target, kRowPoints);
    target.CurrentY = y;
    // Each text at its column's tab, fitted into the column's room.
    const auto print = [&](int column, const QString& text) {
        target.CurrentX = Tabs[column];
        printInRoom(target, text, ColumnRoom(column));
    };
    // The second bound lets a page past the end of the list draw no rows, and keeps the index
    // inside the lists.
    for (int i = first; i <= last && i <= OfficeCount; ++i) {
        target.Print();
        const double top = target.CurrentY;
        y = top;
        target.FontUnderline = true;
        print(0, OfficeText[i]);
        target.FontUnderline = false;
        // The name is empty for a vacant office and also for a holder who is not in gRS; both
        // print as the title with blank lines under it.
        if (HolderName[i].isEmpty()) {
            for (int k = 0; k < 4; ++k)
                target.Print();
            continue;
        }
        print(0, HolderName[i]);
        print(0, HolderCert[i]);
        if (isDistrict())
            print(0, HolderSquadron[i]);
        // Back to the height of the title, so that the address stands beside the name and not
        // below it. The communication column does the same.
        target.CurrentY = top;
        // An empty second address line is left out rather than printed, so the city follows the
        // street directly.
        QStringList address {HolderAddress[i]};
        if (!HolderAddress2[i].isEmpty())
            address << HolderAddress2[i];
        address << HolderCity[i] << HolderStateZip[i];
        for (const QString& line : address)
            print(1, line);
        target.CurrentY = top;
        for (const QString& line : {HolderHomePhone[i], HolderBusPhone[i], HolderEmail[i]})
            print(2, line);
        if (HolderAddress2[i].isEmpty()) {
            target.CurrentX = Tabs[1];
            target.Print();
        }
    }
    // The line goes on a page whose range runs past the last office. With 25 offices, page 3 ends
    // at 29 and carries it, while page 2 ends at 19 and does not.
    if (last > OfficeCount) {
        target.CurrentY = kCompletionY;
        target.CurrentX = Tabs[0];
        // The line may use the whole width from the first tab to TextRight, and is fitted to it so
        // that a long officer name does not run off the sheet.
        printInRoom(target,
            QStringLiteral("Date Completed ") + (InstallDate.isEmpty() ? QString() : FormatDBDate(InstallDate))
                + QStringLiteral(":  ") + CompletingOfficer + QString(30, u'_'),
            TextRight - Tabs[0]);
    }
}

void PrintODform::PrintFooter(PrintSurface& target)
{
    target.CurrentY = kFooterY;
    target.CurrentX = Tabs[0];
    target.Print(QStringLiteral("Keelbook ") + FormNo);
    const QString page = QStringLiteral("Page ") + QString::number(CurrentPage) + QStringLiteral(" of ")
        + QString::number(TotalPages);
    target.CurrentX = (target.ScaleWidth() - target.TextWidth(page)) / 2;
    // Set again because the form number's Print has moved down a line; the page number belongs on
    // the same one.
    target.CurrentY = kFooterY;
    target.Print(page);
}

} // namespace kb
