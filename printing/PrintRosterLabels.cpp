// The roster printer's label sheet: thirty address labels, three across and
// ten down, on the positions of the sheet still free, each with up to six
// rows and, on request, its ZIP code as a POSTNET bar code in place of rows
// 4 to 6. Also the position boxes that mark a part-used sheet.
#include "printing/PrintRoster.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// The sheet (Avery 8160 and alike), in inches.
constexpr double LabelLeft = 0.125;
constexpr double LabelPitchX = 2.8125;
constexpr double LabelTop = 0.5;
constexpr double LabelWidth = 2.625;
constexpr double LabelHeight = 1.0;
constexpr long LabelOutline = 0xC0C0C0;
// The stock's paper, whatever paper the printer has for other pages.
constexpr QPageSize::PageSizeId LabelStock = QPageSize::Letter;

// The bar code, in inches.
constexpr double BarPitch = 0.0423;
constexpr double BarWidth = 0.015;
constexpr double FullBar = 0.125;
constexpr double HalfBar = 0.05;
// The clear space a bar code keeps from the label's edge and the text above
// it, so that a scanner reads it alone.
constexpr double BarClearZone = 0.04;

void paintBox(QLabel* box, long color)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, colorFromNumber(color));
    box->setPalette(pal);
}

} // namespace

bool PrintRoster::LabelAvailable(int position) const
{
    return Label12[position]->palette().color(QPalette::Window) == colorFromNumber(LabelFree);
}

void PrintRoster::LabelsAllFree()
{
    for (QLabel* box : Label12)
        paintBox(box, LabelFree);
    SetPrintBut1();
}

bool PrintRoster::PrintLabel(PrintSurface& target)
{
    if (LayoutLoading)
        return true;
    try {
        if (!SetTarget(target))
            return renderFailed(QString());
        const bool onPrinter = PrintTarget == QLatin1String("P");
        const double dx = onPrinter ? PrintOffsetX : 0;
        const double dy = onPrinter ? PrintOffsetY : 0;
        const double scale = onPrinter ? 1.0 : PreviewScale();
        const double V = HS_5->value() / 20.0;

        const QString sheet = QStringLiteral("Page ") + QStringLiteral(" %1").arg(CurPage) + QStringLiteral(" of ")
            + QStringLiteral(" %1").arg(PageCount);
        target.FontSize = 8 * scale;
        target.CurrentX = (target.ScaleWidth() - target.TextWidth(sheet)) / 2 - dx;
        target.CurrentY = 0.3 - dy;
        target.Print(sheet);
        target.FontSize = double(PageFontSize) * scale;

        if (!onPrinter) {
            // The sheet's labels are built on the preview only; the printer
            // prints the sheet last built there.
            skipErrors([&] {
                if (Repainting)
                    MemberSet->setBookmark(PageStartMark);
                else
                    PageStartMark = MemberSet->Bookmark();
            });
            for (auto& label : LabelText)
                label.fill(QString());
            for (auto& label : LabelKeep)
                label.fill(0);
            for (auto& label : LabelBreak)
                label.fill(0);
            BarMask.fill(QString());
            for (int i = 0; i < 30; ++i) {
                bool atEnd = true;
                skipErrors([&] { atEnd = MemberSet->EOF_(); });
                if (atEnd)
                    break;
                if (!LabelAvailable(i))
                    continue;
                BarcodeSource.clear();
                skipErrors([&] { LabelInfo(LabelText[i], LabelKeep[i], LabelBreak[i]); });
                skipErrors([&] {
                    QString zip = LabelZip();
                    if (!zip.isEmpty())
                        FillZipMask(zip, i);
                });
                skipErrors([&] { MemberSet->MoveNext(); });
            }
        }

        std::array<LabelFit, 30> fits;
        for (int i = 0; i < 30; ++i)
            fits[i] = FitLabel(LabelText[i], LabelKeep[i], LabelBreak[i], i, !BarMask[i].isEmpty());
        if (!onPrinter) {
            // A label holding a cut row is outlined red, over the edges it
            // shares with its neighbours.
            for (const bool cut : {false, true}) {
                for (int i = 0; i < 30; ++i) {
                    const double left = LabelLeft + LabelPitchX * (i % 3);
                    const double top = LabelTop + (i / 3);
                    if (fits[i].Short() == cut)
                        target.Line(left, top, left + LabelWidth, top + LabelHeight, cut ? 255 : LabelOutline, Box);
                }
            }
        }

        std::array<double, 3> xs {};
        for (int c = 0; c < 3; ++c)
            SetTab1(xs[c], c * 10);
        const bool barcode = chkBarcode->checkState() == Qt::Checked;
        for (int i = 0; i < 30; ++i) {
            const LabelFit& fit = fits[i];
            const double x = xs[i % 3] - dx;
            const double top = V + (i / 3) - dy;
            // The label's lines in its own size, each a line of it below the
            // last as the printer measures it, so that the preview's lines,
            // in fonts of whole dots, end where the paper's do.
            target.FontSize = fit.Lines.Size * scale;
            int line = 0;
            for (int row = 1; row <= 6; ++row) {
                if (barcode && row == 4) {
                    target.CurrentX = x;
                    target.CurrentY = top + fit.BarBaseline;
                    if (!BarMask[i].isEmpty() && !fit.NoRoomForBarCode)
                        DrawBarCode(target, i, x, target.CurrentY);
                    break;
                }
                const QString& text = fit.Rows[row];
                if (row > fit.Lines.LastRow || text == SkippedRow)
                    continue;
                // A cut text is red on the preview.
                if (fit.Fit[row].Cut && !onPrinter)
                    target.ForeColor = 255;
                // A street put on two lines takes the line below as well.
                for (const QString& part : text.split(QLatin1Char('\n'))) {
                    target.CurrentX = x;
                    target.CurrentY = top + fit.Lines.Pitch * line++;
                    PrintFitted(target, part, fit.Fit[row].Size, fit.Room);
                }
                if (!onPrinter)
                    target.ForeColor = 0;
            }
            target.FontSize = double(PageFontSize) * scale;
            if (!onPrinter)
                target.Refresh();
        }
        if (onPrinter && MemberSet->EOF_())
            ReportEnd = true;
        return true;
    } catch (const Error&) {
        return renderFailed(QStringLiteral("PrintRoster PrintLabel, printing problem."));
    }
}

void PrintRoster::LabelInfo(
    std::array<QString, 8>& rows, std::array<qsizetype, 8>& keep, std::array<qsizetype, 8>& breaks)
{
    // Each row's items are added to what it holds.
    rows.fill(QString());
    RosterInfo(rows, LabelRows, &keep);
    breaks.fill(0);
    const QString street = GetData(QStringLiteral("Address")).trimmed();
    const QString second = GetData(QStringLiteral("Address2")).trimmed();
    if (street.isEmpty() || second.isEmpty())
        return;
    for (int row = 1; row <= 6; ++row) {
        const qsizetype at = rows[row].indexOf(street);
        if (at >= 0 && RowItems(LabelRows[row], 50).contains(QStringLiteral("A"))
            && rows[row].mid(at + street.size()).trimmed().startsWith(second))
            breaks[row] = at + street.size();
    }
}

int PrintRoster::LabelLines(double h, double room) const
{
    // The bar code stands 1.3 lines and 0.04 in below the last line of
    // text, its height above its baseline: a street on two lines moves it
    // down a line where its baseline still lies on the label, so that an
    // apartment number is not cut for it.
    if (chkBarcode->checkState() == Qt::Checked)
        return std::max(int(std::floor((room - 0.04) / h - 1.3 + 1e-9)), 0);
    return std::clamp(int(std::floor(room / h + 1e-9)), 0, 6);
}

namespace {

// Puts a street that does not fit its label's `room` on two lines of the
// largest size down to `smallest` at which both fit: parted where its
// second line begins (`at`), or else where WrapToRoom parts it, which cuts
// the second line with the mark when it fits at no size. False, the text
// unchanged, when it cannot be put on two lines.
bool StreetOnTwoLines(
    QString& text, qsizetype at, double room, double height, double smallest, PrintSurface& printer, CellFit& fit)
{
    const double own = printer.FontSize;
    if (at > 0) {
        const QString first = text.left(at).trimmed();
        const QString second = text.mid(at).trimmed();
        const double size
            = std::min(SizeToFit(first, room, printer, smallest), SizeToFit(second, room, printer, smallest));
        printer.FontSize = size;
        const bool fits = printer.TextWidth(first) <= room && printer.TextWidth(second) <= room;
        printer.FontSize = own;
        if (fits) {
            text = first + QLatin1Char('\n') + second;
            fit = {size, false};
            return true;
        }
    }
    return WrapToRoom(text, room, height, smallest, 0, printer, fit.Size, fit.Cut);
}

} // namespace

QString PrintRoster::LabelZip()
{
    QString zip = ZipFromCSZ();
    DigitsOnly(zip);
    return zip.toLongLong() != 0 ? zip : QString();
}

LabelFit PrintRoster::FitLabel(const std::array<QString, 8>& rows, const std::array<qsizetype, 8>& keep,
    const std::array<qsizetype, 8>& breaks, int position, bool barCode)
{
    const int column = position % 3;
    const int labelRow = position / 3;
    PrintSurface& printer = Printer();
    const double own = printer.FontSize;
    const double smallest = std::min(SmallestPrintSize, own);
    // A long row stops at the label's right edge, short of the next label,
    // and within what the printer reaches.
    double tab = 0;
    SetTab1(tab, 10 * column);
    const double room = std::min(LabelLeft + LabelPitchX * column + LabelWidth, PrintableRight()) - tab;
    // From the first row's top to the label's bottom, or to the bottom of
    // what the printer reaches where that comes first.
    const PrinterMargins margins = GetPrinterMargins();
    const double bottom = std::min(LabelTop + labelRow + LabelHeight, margins.Top + margins.Height);
    const double height = std::max(bottom - HS_5->value() / 20.0 - labelRow, 0.0);
    const int last = chkBarcode->checkState() == Qt::Checked ? 3 : 6;
    LabelFit fit;
    fit.Rows = rows;
    fit.Room = room;
    // Rows taller than the label print smaller; those that do not fit it
    // even at the smallest size are left off.
    fit.Lines = FitRowsToHeight(rows, last, height, printer, smallest);
    printer.FontSize = fit.Lines.Size;
    const double h = fit.Lines.Pitch;
    int spare = LabelLines(h, height) - fit.Lines.TextLines;
    for (int row = 1; row <= fit.Lines.LastRow; ++row) {
        QString& text = fit.Rows[row];
        if (text == SkippedRow)
            continue;
        CellFit& cell = fit.Fit[row];
        cell.Size = SizeToFit(text, room, printer, smallest);
        printer.FontSize = cell.Size;
        const bool oneLine = printer.TextWidth(text.trimmed()) <= room;
        printer.FontSize = fit.Lines.Size;
        if (oneLine)
            continue;
        if (spare > 0 && RowItems(LabelRows[row], 50).contains(QStringLiteral("A"))
            && StreetOnTwoLines(text, breaks[row], room, 2 * h, smallest, printer, cell)) {
            --spare;
        } else {
            printer.FontSize = cell.Size;
            cell.Cut = CutToRoom(text, room, printer, keep[row], CutMark);
            printer.FontSize = fit.Lines.Size;
        }
        fit.Cut = fit.Cut || cell.Cut;
    }
    if (fit.Lines.LeftOff) {
        MarkRowsLeftOff(fit.Rows, fit.Fit, fit.Lines, room, smallest, printer);
        fit.Cut = true;
    }
    if (last == 3) {
        // The lines the rows take down from the first row's top: a skipped
        // row none, a street on two lines two.
        double textEnd = 0;
        for (int row = 1; row <= fit.Lines.LastRow; ++row)
            if (fit.Rows[row] != SkippedRow)
                textEnd += h * (fit.Rows[row].contains(QLatin1Char('\n')) ? 2 : 1);
        fit.BarBaseline = std::min(textEnd + 1.3 * h + 0.04, height - BarClearZone);
        fit.NoRoomForBarCode = barCode && fit.BarBaseline - FullBar < textEnd + BarClearZone;
    }
    printer.FontSize = own;
    return fit;
}

long PrintRoster::CutLabels(bool toEnd)
{
    // In the page font and inches, as the sheet is measured when it is
    // drawn.
    PrintSurface& printer = Printer();
    printer.FontName = PageFontName;
    printer.FontSize = double(PageFontSize);
    printer.FontBold = PageFontBold;
    printer.FontItalic = PageFontItalic;
    printer.setScaleMode(vbInches);
    long cut = 0;
    for (int i = 0; i < 30; ++i)
        cut += FitLabel(LabelText[i], LabelKeep[i], LabelBreak[i], i, !BarMask[i].isEmpty()).Short();
    bool free = false;
    for (int i = 0; i < 30; ++i)
        free = free || LabelAvailable(i);
    if (!toEnd || !free || MemberSet->EOF_())
        return cut;
    // The sheets after the one shown, from where it ended.
    const QVariant next = MemberSet->Bookmark();
    std::array<QString, 8> rows;
    std::array<qsizetype, 8> keep {};
    std::array<qsizetype, 8> breaks {};
    while (!MemberSet->EOF_()) {
        for (int i = 0; i < 30 && !MemberSet->EOF_(); ++i) {
            if (!LabelAvailable(i))
                continue;
            BarcodeSource.clear();
            LabelInfo(rows, keep, breaks);
            const bool barCode = chkBarcode->checkState() == Qt::Checked && LabelZip().size() == 9;
            cut += FitLabel(rows, keep, breaks, i, barCode).Short();
            MemberSet->MoveNext();
        }
    }
    MemberSet->setBookmark(next);
    return cut;
}

bool PrintRoster::LabelsFitOrGoOn(bool toEnd)
{
    const long cut = CutLabels(toEnd);
    if (cut == 0)
        return true;
    const QString count = cut == 1 ? QStringLiteral("1 label holds an address")
                                   : QStringLiteral("%1 labels hold an address").arg(cut);
    return MsgBox(count
                   + QStringLiteral(" too long for the label. What does not fit prints cut short, ending in \"")
                   + CutMark
                   + QStringLiteral("\", or without its bar code, and shows red on the preview.\n\nTo print it "
                                    "whole, shorten the address, "
                                    "or choose a smaller font, fewer rows or no bar code.\n\nPrint the labels as "
                                    "they are?"),
               vbYesNo | vbExclamation, QStringLiteral("D&D Roster Printer"))
        == vbYes;
}

void PrintRoster::UseStockPaper()
{
    QPrinter& printer = programPrinter();
    const QPageSize now = printer.pageLayout().pageSize();
    QPageSize wanted = now;
    if (ReportKind[KindLabel] && !unloaded_) {
        if (!ownPaper_)
            ownPaper_ = now;
        wanted = QPageSize(LabelStock);
    } else if (ownPaper_) {
        wanted = *ownPaper_;
        ownPaper_.reset();
    }
    if (wanted.isEquivalentTo(now))
        return;
    printer.setPageSize(wanted);
    // The preview is sized again only for a sheet it does not show yet.
    if (!unloaded_ && !ShowsPrinterSheet())
        ScalePreview(Picture1->FullScale() ? 1.0 : 0);
}

// POSTNET: each digit is five bars, two of them full.
void PrintRoster::FillBarCode()
{
    BarPatterns = {QStringLiteral("11000"), QStringLiteral("00011"), QStringLiteral("00101"), QStringLiteral("00110"),
        QStringLiteral("01001"), QStringLiteral("01010"), QStringLiteral("01100"), QStringLiteral("10001"),
        QStringLiteral("10010"), QStringLiteral("10100")};
}

// The ZIP code of a city-state-zip line ("City, ST 12345" or
// "City, ST 12345-6789"): nine characters of ZIP+4, or nothing.
QString PrintRoster::ZipFromCSZ()
{
    QString s = BarcodeSource;
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s = s.mid(comma + 1);
    s = s.trimmed();
    if (s.size() == 8)
        s = s.mid(3) + QStringLiteral("-0000");
    else if (s.size() == 13)
        s = s.mid(3);
    else
        s.clear();
    // Placeholder codes get no bar code.
    if (s.startsWith(QLatin1String("99999")) || s.startsWith(QLatin1String("00000")))
        s.clear();
    return s;
}

// The nine digits' patterns and the check digit's, which brings their sum
// to a multiple of ten. A text that is not nine digits gets no bar code.
void PrintRoster::FillZipMask(QString& zip, int position)
{
    BarMask[position].clear();
    if (zip.size() != 9)
        return;
    int sum = 0;
    QString mask;
    for (const QChar c : zip) {
        if (!c.isDigit())
            return;
        sum += c.digitValue();
        mask += BarPatterns[c.digitValue()];
    }
    mask += BarPatterns[(10 - sum % 10) % 10];
    BarMask[position] = mask;
}

// A full frame bar, the fifty bars of the mask and a closing frame bar, all
// standing on the baseline y.
void PrintRoster::DrawBarCode(PrintSurface& target, int position, double x, double y)
{
    const QString& mask = BarMask[position];
    const auto bar = [&](double left, double height) { target.Line(left, y - height, left + BarWidth, y, 0, BoxFilled); };
    bar(x, FullBar);
    for (int k = 1; k <= 50; ++k)
        bar(x + BarPitch * k, k <= mask.size() && mask[k - 1] == QLatin1Char('1') ? FullBar : HalfBar);
    bar(x + BarPitch * 51, FullBar);
}

// A part-used sheet is printed one sheet at a time.
void PrintRoster::SetPrintBut1()
{
    PrintBut[1]->setEnabled(true);
    for (int i = 0; i < 30; ++i)
        if (Label12[i]->palette().color(QPalette::Window) == colorFromNumber(gColorControlBack))
            PrintBut[1]->setEnabled(false);
}

void PrintRoster::Label12_MouseUp(int Index, int Button)
{
    if (Button == 1) {
        if (LabelAvailable(Index)) {
            paintBox(Label12[Index], gColorControlBack);
            PrintBut[1]->setEnabled(false);
        } else {
            paintBox(Label12[Index], LabelFree);
        }
    } else if (Button == 2) {
        const long color = LabelAvailable(Index) ? gColorControlBack : LabelFree;
        const int first = 3 * (Index / 3);
        for (int i = first; i < first + 3; ++i)
            paintBox(Label12[i], color);
    }
    SetPrintBut1();
    RepaintPage();
}

void PrintRoster::cmdRemnant_Click()
{
    const bool setAll = cmdRemnant->text() == QLatin1String("Set All");
    for (QLabel* box : Label12)
        paintBox(box, setAll ? LabelFree : gColorControlBack);
    cmdRemnant->setText(setAll ? QStringLiteral("Clear All") : QStringLiteral("Set All"));
    SetPrintBut1();
    RepaintPage();
}

void PrintRoster::chkBarcode_Click()
{
    const bool on = chkBarcode->checkState() == Qt::Checked;
    for (int row = 4; row <= 6; ++row) {
        optLine[row]->setEnabled(!on);
        if (on)
            LabelRows[row].clear();
    }
    ShowPage1();
}

} // namespace kb
