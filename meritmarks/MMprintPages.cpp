// The merit-mark report's pages: the cover sheet, the list page and the
// detail page, each drawn by one routine on the preview page or on the
// printer, in the sheet's inches less the printer's margins.
#include "meritmarks/MMprint.h"

#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/TextFit.h"

#include <QCheckBox>
#include <algorithm>

namespace kb {

namespace {

// The organization's motto under its name on the cover.
const QString kMotto = QStringLiteral("Safe Boating Through Education and Fellowship");

// Thickness of a rule on paper: the list page's rules and the detail
// page's bars, inches.
constexpr double kListRule = 11.0 / 1440.0;
constexpr double kDetailRule = 0.015;
// Where the rules across a page end: no text goes past them.
constexpr double kRuleEnd = 8.0;
// A text of the detail page stops as far short of the next rule as it
// stands right of its own (one of the list page, ColumnGap short of the
// next column).
constexpr double kRuleGap = 0.02;

// A session count in number form: a blank for the sign, the digits, a blank.
QString numberForm(long n)
{
    return u' ' + QString::number(n) + u' ';
}

} // namespace

void MMprint::SetTarget(PrintSurface& target, bool toPrinter, double scale)
{
    TargetSetup setup;
    setup.FontName = QStringLiteral("Arial");
    setup.FontSize = toPrinter ? 12 : 11;
    setup.PreviewScale = toPrinter ? 1.0 : scale;
    const PrinterMargins margins = kb::SetTarget(target, setup);
    textEnd_ = std::min(kRuleEnd, margins.Left + margins.Width);
    PrinterOffsetX = toPrinter ? margins.Left : 0;
    PrinterOffsetY = toPrinter ? margins.Top : 0;
    target.CurrentY = -PrinterOffsetY;
}

bool MMprint::pageFailed(const QString& context, bool toPrinter)
{
    if (toPrinter)
        skipErrors([] { Printer().KillDoc(); });
    PrintingError(this, context);
    return false;
}

// Texts at a position of the sheet, centred, and rules.
namespace {

void at(PrintSurface& t, double x, double offset, const QString& text, PrintEnd end = NewLine)
{
    t.CurrentX = x - offset;
    t.Print(text, end);
}

// `text` at x in the room up to `end` (sheet inches): whole, or smaller in
// quarter points down to the smallest printed size, then cut with the
// mark. Measured on the printer in the page's font, whichever surface is
// drawn, so that the preview shows what the paper does; the line keeps the
// page font's height.
void fitted(PrintSurface& t, double x, double end, double offset, const QString& text, PrintEnd how = NewLine)
{
    PrintSurface& printer = Printer();
    const double printed = printer.FontSize;
    const double room = end - x;
    QString shown = text;
    double size = printed;
    FitToRoom(shown, room, printer, size);
    const double own = t.FontSize;
    t.FontSize = SizeOnTarget(t, shown, own * size / printed, room);
    at(t, x, offset, shown, Stay);
    t.FontSize = own;
    if (how == NewLine)
        t.Print();
}

void centred(PrintSurface& t, const QString& text)
{
    t.CurrentX = (t.ScaleWidth() - t.TextWidth(text)) / 2 + t.ScaleLeft();
    t.Print(text);
}

void lines(PrintSurface& t, int n)
{
    for (int i = 0; i < n; ++i)
        t.Print();
}

// A rule across or down; on paper a black bar of the given thickness below
// (across) or right of (down) its position, on the preview one stroke.
void rule(PrintSurface& t, bool toPrinter, double x1, double y1, double x2, double y2, double thickness)
{
    const double y = t.CurrentY;
    if (!toPrinter)
        t.Line(x1, y1, x2, y2, 0);
    else if (y1 == y2)
        t.Line(x1, y1, x2, y1 + thickness, 0, BoxFilled);
    else
        t.Line(x1, y1, x1 + thickness, y2, 0, BoxFilled);
    t.CurrentY = y;
}

} // namespace

bool MMprint::PrintCover(PrintSurface& target, bool toPrinter, double scale)
{
    try {
        SetTarget(target, toPrinter, scale);
        const double off = PrinterOffsetX;
        lines(target, 2);
        centred(target, QStringLiteral("KORVATH"));
        centred(target, kMotto);
        lines(target, 3);
        QString unit;
        if (gUnitName == QStringLiteral("MM Only"))
            unit = QStringLiteral("National Merit Marks");
        else if (gUnitName == QStringLiteral("District"))
            unit = TrimBlanks(gUnitName) + u' ' + QString::number(gDistrict);
        else
            unit = TrimBlanks(gUnitName) + QStringLiteral(" Korvath");
        centred(target, unit);
        lines(target, 2);
        centred(target, QStringLiteral("Submitting Officer"));
        centred(target, SubOfficer.rank + u' ' + SubOfficer.name + QStringLiteral(", ") + SubOfficer.grade.left(2));
        lines(target, 3);
        centred(target, QStringLiteral("Keelbook Merit Mark Status for ") + gMMSubmitDate);
        lines(target, 5);
        at(target, 0.7, off,
            QStringLiteral("National expects that merit mark recommendations be sumitted elecronically via the web site."));
        at(target, 0.7, off,
            QStringLiteral("This report does not reflect the electronic submission status but simply lists the records"));
        at(target, 0.7, off, QStringLiteral("that have submission status in the database."));
        lines(target, 1);
        at(target, 0.7, off,
            QStringLiteral("It may also contain recommendations that have been accepted or rejected by the Area Monitor."));
        lines(target, 2);
        at(target, 0.7, off, QStringLiteral("Content:"));
        for (int i = 0; i < kMMCategories; ++i) {
            if (!chkContent[i]->isChecked())
                continue;
            const QString caption = chkContent[i]->text();
            at(target, 0.7, off, caption.left(caption.indexOf(u'.') + 1), Stay);
            at(target, 2.2, off,
                QString::number(CategoryCount[i])
                    + (CategoryCount[i] == 1 ? QStringLiteral(" record.") : QStringLiteral(" records.")));
        }
        return true;
    } catch (const Error&) {
        return pageFailed(QStringLiteral("MM Print, PrintCover"), toPrinter);
    }
}

double MMprint::pageHead(PrintSurface& target)
{
    const double off = PrinterOffsetX;
    target.Print();
    const double y1 = target.CurrentY;
    target.Print();
    lh_ = target.CurrentY - y1;
    rowH_ = lh_ - lh_ / 40;
    centred(target, QStringLiteral("MERIT MARK RECOMMENDATIONS FOR YEAR ") + u' ' + TrimBlanks(ReportYear));
    target.CurrentY += lh_ / 2;
    fitted(target, 0.5, textEnd_, off, QStringLiteral("From:  ") + gMMOrg);
    target.Print();
    target.CurrentY -= lh_ / 2;
    return target.CurrentY;
}

bool MMprint::PrintList(PrintSurface& target, bool toPrinter, double scale)
{
    try {
        SetTarget(target, toPrinter, scale);
        const double off = PrinterOffsetX;
        const double yHead = pageHead(target);
        at(target, 0.7, off, QStringLiteral(" Cert#"), Stay);
        at(target, 1.875, off, QStringLiteral("Name (Last, First MI)"), Stay);
        at(target, 4.1, off, QStringLiteral("MM Status"), Stay);
        at(target, 5.56, off, QStringLiteral("Squadron"));
        const double yData = target.CurrentY;
        const double yBottom = yHead + 41.5 * rowH_;
        for (const double y : {yData, yBottom})
            rule(target, toPrinter, 0.5 - off, y, 8.0 - off, y, kListRule);
        target.CurrentY = yBottom + lh_ / 2;
        lines(target, 2);
        at(target, 0.5, off, QStringLiteral("Date:  ") + gMMSubmitDate, Stay);
        at(target, 6.6, off,
            QStringLiteral("Page ") + QString::number(CurListPage) + QStringLiteral(" of ") + QString::number(ListPages));
        double y = yData + lh_ / 4;
        if (CurListPage < 1 || CurListPage > ListPages || !moveToRow(ListPageStart[CurListPage]))
            return true;
        for (int n = 0; n < kListRows && !atEnd(); ++n) {
            NextRecord();
            target.CurrentY = y;
            fitted(target, 0.7, 1.875 - ColumnGap, off, CurMM.Cert, Stay);
            fitted(target, 1.875, 4.1 - ColumnGap, off, CurName, Stay);
            fitted(target, 4.1, 5.56 - ColumnGap, off, PrecTxt(TrimBlanks(CurMM.MM_Prec)), Stay);
            fitted(target, 5.56, textEnd_, off, TrimBlanks(CurMM.MM_Squadron));
            y += rowH_;
            moveNext();
        }
        return true;
    } catch (const Error&) {
        return pageFailed(QStringLiteral("MM Print, PrintList"), toPrinter);
    }
}

bool MMprint::PrintMM(PrintSurface& target, bool toPrinter, double scale)
{
    try {
        SetTarget(target, toPrinter, scale);
        const double off = PrinterOffsetX;
        const double yHead = pageHead(target);
        const double yBottom = yHead + 42 * rowH_;
        at(target, 0.5, off, QStringLiteral("            Name, Cert#, Squadron"));
        const double yData = target.CurrentY;
        for (const double y : {yData, yBottom})
            rule(target, toPrinter, 0.5 - off, y, 8.0 - off, y, kDetailRule);
        for (const double x : {3.4, 3.7, 4.0, 4.3})
            rule(target, toPrinter, x - off, yHead, x - off, yBottom, kDetailRule);
        target.CurrentY = yHead;
        at(target, 3.42, off, QStringLiteral("ST"), Stay);
        at(target, 3.72, off, QStringLiteral("SP"), Stay);
        at(target, 4.02, off, QStringLiteral("CT"), Stay);
        at(target, 4.4, off, QStringLiteral("         Substantial Service Performed"));
        target.CurrentY = yBottom + lh_ / 2;
        centred(target, QStringLiteral("ST - Class Sessions Taught;  SP - Class Sessions Proctored;  CT - Course Title"));
        target.Print();
        at(target, 0.5, off, QStringLiteral("Date:  ") + gMMSubmitDate, Stay);
        at(target, 6.6, off,
            QStringLiteral("Page ") + QString::number(CurDetailPage) + QStringLiteral(" of ") + QString::number(DetailPages));
        if (CurDetailPage < 1 || CurDetailPage > DetailPages || !moveToRow(DetailPageStart[CurDetailPage]))
            return true;
        const long nextStart = CurDetailPage < DetailPages ? DetailPageStart[CurDetailPage + 1] : 0;
        double yRec = yData + lh_ / 4;
        NextRecord();
        for (;;) {
            const bool wrapped = CurMM.MM_Memo.size() > 40;
            const int n = wrapped ? ParseMemo() : 2;
            target.CurrentY = yRec;
            fitted(target, 0.5, 3.4 - kRuleGap, off, CurName);
            fitted(target, 0.5, 3.4 - kRuleGap, off, CurMM.Cert + u' ' + TrimBlanks(CurMM.MM_Squadron));
            const double y2 = target.CurrentY;
            target.CurrentY = yRec;
            const std::array<std::array<long, 2>, 2> counts {
                {{CurMM.MM_C1taught, CurMM.MM_C1proct}, {CurMM.MM_C2taught, CurMM.MM_C2proct}}};
            const QString names[] = {CurMM.MM_C1name, CurMM.MM_C2name};
            for (int c = 0; c < 2; ++c) {
                if (counts[c][0] > 0)
                    fitted(target, 3.42, 3.7, off, numberForm(counts[c][0]), Stay);
                if (counts[c][1] > 0)
                    fitted(target, 3.72, 4.0, off, numberForm(counts[c][1]), Stay);
                fitted(target, 4.02, 4.3, off, FixedWidth(names[c], kMMCourseWidth));
            }
            if (!wrapped) {
                target.CurrentY = yRec;
                fitted(target, 4.4, textEnd_, off, TrimBlanks(CurMM.MM_Memo));
            } else {
                for (int i = 1; i <= n; ++i) {
                    target.CurrentY = yRec + (i - 1) * rowH_;
                    fitted(target, 4.4, textEnd_, off, MemoLine[i]);
                }
            }
            target.Print();
            if (y2 >= target.CurrentY - 1e-6)
                target.Print();
            yRec = target.CurrentY;
            moveNext();
            if (atEnd())
                break;
            NextRecord();
            if (nextStart != 0 && CurMM.Mem_ID == nextStart)
                break;
        }
        return true;
    } catch (const Error&) {
        return pageFailed(QStringLiteral("MM Print, PrintMM"), toPrinter);
    }
}

} // namespace kb
