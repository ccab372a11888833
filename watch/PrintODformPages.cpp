// The officer listing's pages: the target of a page (the preview page or
// the printer), the tab stops, and the drawing of pages 1 to 4 with their
// heading block, column headings, office rows, completion line and footer.
#include "watch/PrintODform.h"

#include "core/MainGlobals.h"
#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintTarget.h"

namespace kb {

namespace {

// Where the completion line and the footer stand, inches from the top.
constexpr double kCompletionY = 9.7;
constexpr double kFooterY = 10;

bool isDistrict()
{
    return gUnitName == QLatin1String("District");
}

} // namespace

double PrintODform::PreviewRatio() const
{
    return Picture1->PreviewScale;
}

void PrintODform::SetTarget(PrintSurface& target)
{
    TargetSetup setup;
    setup.FontName = QStringLiteral("Arial");
    setup.PreviewScale = PreviewRatio();
    kb::SetTarget(target, setup);
    target.FontBold = false;
    target.FontUnderline = false;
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
    const double offset = TargetFlag == QLatin1String("P") ? PrintMargins[0] : 0;
    Tabs[0] = float(0.4 - offset);
    Tabs[1] = float(3.2 - offset);
    Tabs[2] = float(5.6 - offset);
}

void PrintODform::fontSize(PrintSurface& target, double points)
{
    target.FontSize = TargetFlag == QLatin1String("P") ? points : points * PreviewRatio();
}

void PrintODform::centred(PrintSurface& target, const QString& text)
{
    target.CurrentX = (target.ScaleWidth() - target.TextWidth(text)) / 2;
    target.Print(text);
}

void PrintODform::DrawPage(PrintSurface& target, int page)
{
    DrawPreviewPage(page, {[&] { Page1(target); }, [&] { Page2(target); }, [&] { Page3(target); }, [&] { Page4(target); }});
}

void PrintODform::openPage(PrintSurface& target, double points)
{
    SetTarget(target);
    SetTabs();
    fontSize(target, points);
    target.CurrentY = 0;
    for (int i = 0; i < 5; ++i)
        target.Print();
}

void PrintODform::Page1(PrintSurface& target)
{
    openPage(target, 10);
    PrintHeader(target);
    PrintColumnHeads(target);
    double y = target.CurrentY;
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
    centred(target, WatchChoice == QLatin1String("1")
            ? QStringLiteral("Currently Serving Officers")
            : QStringLiteral("Bridge Officers Will be installed ")
                + (InstallDate.isEmpty() ? QString(12, u'_') : FormatDBDate(InstallDate)));
    target.Print();
}

void PrintODform::PrintColumnHeads(PrintSurface& target)
{
    const double y = target.CurrentY;
    target.FontUnderline = true;
    target.FontBold = true;
    const QString heads[3] = {isDistrict() ? QStringLiteral("Position, Name, Cert, Squadron")
                                           : QStringLiteral("Position, Name, Cert"),
        QStringLiteral("Address"), QStringLiteral("Communication")};
    for (int i = 0; i < 3; ++i) {
        target.CurrentY = y;
        target.CurrentX = Tabs[i];
        target.Print(heads[i]);
    }
    target.FontUnderline = false;
    target.FontBold = false;
}

void PrintODform::PrintLoop(PrintSurface& target, int first, int last, double& y)
{
    fontSize(target, 9);
    target.CurrentY = y;
    for (int i = first; i <= last && i <= OfficeCount; ++i) {
        target.Print();
        const double top = target.CurrentY;
        y = top;
        target.FontUnderline = true;
        target.CurrentX = Tabs[0];
        target.Print(OfficeText[i]);
        target.FontUnderline = false;
        if (HolderName[i].isEmpty()) {
            for (int k = 0; k < 4; ++k)
                target.Print();
            continue;
        }
        for (const QString& line : {HolderName[i], HolderCert[i]}) {
            target.CurrentX = Tabs[0];
            target.Print(line);
        }
        if (isDistrict()) {
            target.CurrentX = Tabs[0];
            target.Print(HolderSquadron[i]);
        }
        target.CurrentY = top;
        QStringList address {HolderAddress[i]};
        if (!HolderAddress2[i].isEmpty())
            address << HolderAddress2[i];
        address << HolderCity[i] << HolderStateZip[i];
        for (const QString& line : address) {
            target.CurrentX = Tabs[1];
            target.Print(line);
        }
        target.CurrentY = top;
        for (const QString& line : {HolderHomePhone[i], HolderBusPhone[i], HolderEmail[i]}) {
            target.CurrentX = Tabs[2];
            target.Print(line);
        }
        if (HolderAddress2[i].isEmpty()) {
            target.CurrentX = Tabs[1];
            target.Print();
        }
    }
    if (last > OfficeCount) {
        target.CurrentY = kCompletionY;
        target.CurrentX = Tabs[0];
        target.Print(QStringLiteral("Date Completed ") + (InstallDate.isEmpty() ? QString() : FormatDBDate(InstallDate))
            + QStringLiteral(":  ") + CompletingOfficer + QString(30, u'_'));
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
    target.CurrentY = kFooterY;
    target.Print(page);
}

} // namespace kb
