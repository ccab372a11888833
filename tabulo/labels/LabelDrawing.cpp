// The labels themselves, alike on the screen and on paper: composing a
// label's lines from the detail objects for one record, drawing them
// centred (or left-aligned) in their place with the bar code first, and
// printing the sheets in thousandths of an inch (CLabelPreviewDlg.h).
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/TextFit.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/labels/BarCode.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/workspace/Workspace.h"

#include <algorithm>
#include <cmath>

namespace tabulo {

namespace {

// Drops the fraction toward zero and narrows to int, so measures in inches times 1000 become whole
// thousandths.
int trunc(double value)
{
    return int(std::trunc(value));
}

void trimRight(QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    text.truncate(n);
}

} // namespace

kb::LogFont LabelFont(const CReport& report, int height, int width)
{
    kb::LogFont font;
    font.Height = height;
    font.Width = width;
    font.Weight = report.FontWeight;
    font.Italic = report.FontItalic != 0;
    font.Underline = report.FontUnderline != 0;
    font.CharSet = report.FontCharSet;
    font.OutPrecision = kb::OUT_TT_PRECIS;
    font.ClipPrecision = kb::CLIP_DEFAULT_PRECIS;
    font.Quality = kb::PROOF_QUALITY;
    font.PitchAndFamily = 4;
    font.FaceName = report.FontName;
    return font;
}

// Composes the current record and then steps past it, so repeated calls walk the recordset.
// Returns -1 with nothing composed at the end of the records, but 0 for a record whose lines are
// all empty, which still takes a place on the sheet.
int CLabelPreviewDlg::ComposeLabel(kb::DeviceContext& dc, int& widest)
{
    if (!Recordset || Recordset->EOF_())
        return -1;
    LabelText.clear();
    widest = 0;
    int lines = 0;
    int line = 1;
    QString buffer;
    bool lineStart = true;
    // Closes the line gathered so far. An empty buffer adds nothing, so blank address lines vanish
    // and the ones below move up.
    auto flush = [&] {
        trimRight(buffer);
        if (!buffer.isEmpty()) {
            // The bar-code line is no text to centre.
            if (!(lines == 0 && BarCodeLabels))
                widest = std::max(widest, dc.GetTextExtent(buffer).width());
            LabelText += buffer + QLatin1Char('\n');
            ++lines;
        }
        buffer.clear();
    };
    jet::FieldCollection& fields = Recordset->Fields();
    if (const auto* objects = Report->GetAreaObjects(AreaDetail)) {
        for (const auto& object : *objects) {
            // A change of line number ends the line, so the objects must come grouped by
            // LabelLine. Gaps in the numbering leave no blank line.
            if (object->LabelLine != line) {
                flush();
                line = object->LabelLine;
                lineStart = true;
            }
            QString value;
            if (object->Kind == KindField) {
                if (object->FieldIndex >= 0 && object->FieldIndex < fields.Count())
                    value = FormatVariant(Recordset->Fields(object->FieldIndex).Value(), -1);
                trimRight(value);
                // While the line is empty an empty field leaves lineStart set, so "" and "Doe"
                // give "Doe" without a leading blank; "Jane" and "Doe" give "Jane Doe".
                if (lineStart) {
                    if (!value.isEmpty()) {
                        lineStart = false;
                    } else if (BarCodeLabels && line == 1) {
                        // An empty bar code keeps its line slot.
                        LabelText += QStringLiteral(" \n");
                        ++lines;
                    }
                } else if (!value.isEmpty()) {
                    value.prepend(QLatin1Char(' '));
                }
            } else {
                value = object->Text;
                // A field after constant text gets no blank of its own: "Annapolis", ",", " " and
                // "MD" join as "Annapolis, MD".
                lineStart = true;
            }
            buffer += value;
        }
    }
    // No line change follows the last object, so its line is closed here.
    flush();
    Recordset->MoveNext();
    return lines;
}

// Takes the first line off LabelText, so what remains there is what is still to be drawn. The
// blank that holds an empty bar code's slot comes back as an empty line with true; false means
// that no text is left.
bool CLabelPreviewDlg::NextLabelLine(QString& line)
{
    if (LabelText.isEmpty())
        return false;
    const qsizetype end = LabelText.indexOf(QLatin1Char('\n'));
    line = end < 0 ? LabelText : LabelText.left(end);
    LabelText.remove(0, end < 0 ? LabelText.size() : end + 1);
    trimRight(line);
    // With an empty state "Annapolis, " was trimmed to "Annapolis,"; the comma goes here, after
    // the width was measured.
    while (line.endsWith(QLatin1Char(',')))
        line.chop(1);
    return true;
}

// Draws the next record's label at x, y and returns the number of lines composed, not drawn, or -1
// when the records have run out. The right argument is a coordinate on the page, not a width.
int CLabelPreviewDlg::DrawLabel(
    kb::DeviceContext& dc, int x, int y, int width, int height, int lineHeight, int right, bool onPrinter)
{
    int widest = 0;
    const int lines = ComposeLabel(dc, widest);
    if (lines < 0)
        return -1;
    // The block is centred down the place: three lines of 150 in a height of 1000 start at 275. A
    // block taller than the place starts at its top.
    const int top = std::max(0, (height - lines * lineHeight) / 2);
    int left = Report->ColumnOrientation ? 0 : std::max(0, (width - widest) / 2);
    // Distances run downward; on paper y grows upward.
    const int sign = onPrinter ? -1 : 1;
    int k = 0;
    QString line;
    while (NextLabelLine(line)) {
        const bool codeSlot = BarCodeLabels && k == 0;
        if (line.isEmpty()) {
            // An empty bar code still uses up slot 0, so the address stands where it would under a
            // printed code. Other empty lines take no slot.
            if (codeSlot)
                k = 1;
            continue;
        }
        if (codeSlot) {
            const QString code = QString(line).remove(QLatin1Char('-'));
            // Code and address share one left edge, the further left of the two: on a 2625 wide
            // label with nine digits the code starts at 229, so text that would start at 562 moves
            // to 229 as well.
            left = std::min(left, BarCodeOffset(code, width, onPrinter, dc));
            const int baseline = y + lineHeight;
            DrawPostalBarCode(code, dc, {x + left, sign * y, x + width, sign * baseline}, onPrinter);
        } else {
            const int lineTop = y + top + k * lineHeight;
            // True when one more line would pass the bottom. With height 1000, line height 300 and
            // top 0, k = 2 gives 1200, so the third line is the last, and it gets the mark if text
            // remains.
            const bool last = top + (k + 2) * lineHeight > height;
            if (last && !LabelText.trimmed().isEmpty())
                line += kb::CutMark;
            kb::LogRect box {x + left, sign * lineTop, right, sign * (lineTop + lineHeight)};
            // DT_NOPREFIX keeps an ampersand in a name from being taken as an underline prefix.
            dc.DrawText(line, box, kb::DT_LEFT | kb::DT_SINGLELINE | kb::DT_NOPREFIX | kb::DT_END_ELLIPSIS);
            if (last)
                break;
        }
        ++k;
    }
    return lines;
}

int CLabelPreviewDlg::BarCodeOffset(const QString& text, int labelWidth, bool onPrinter, kb::DeviceContext& dc) const
{
    int codeWidth = BarCodeWidth(int(BarCodeDigits(text).size()));
    // The screen draws its bars further apart: the code is centred by the
    // width it has there, so that it stays inside the label.
    if (!onPrinter) {
        codeWidth = (codeWidth - BarPenWidth) * BarPitchScreen / BarPitchPaper + BarPenWidth;
        // From thousandths of an inch to pixels, rounded: 2166 at 96 dots per inch becomes 208.
        // The label width passed in must be in pixels too.
        codeWidth = trunc(codeWidth * 0.001 * dc.GetDeviceCaps(kb::LOGPIXELSX) + 0.5);
    }
    // The qualifier is needed because this member hides the free function of the same name.
    return tabulo::BarCodeOffset(labelWidth, codeWidth);
}

void CLabelPreviewDlg::DrawPostalBarCode(
    const QString& text, kb::DeviceContext& dc, const kb::LogRect& rect, bool onPrinter) const
{
    if (onPrinter) {
        DrawBarCode(dc, rect.Left, rect.Bottom, text, BarPitchPaper);
        return;
    }
    // On the screen the place is taken into thousandths of an inch first.
    const QPoint corner = dc.LPtoDP(QPoint(rect.Left, rect.Bottom));
    const int mode = dc.SetMapMode(kb::MM_HIENGLISH);
    const QPoint start = dc.DPtoLP(corner);
    DrawBarCode(dc, start.x(), start.y(), text, BarPitchScreen);
    dc.SetMapMode(mode);
}

// ---------------------------------------------------------------- printing

void CLabelPreviewDlg::Print()
{
    if (!Report || !Stock)
        return;
    // The page count must be known before the print request is asked for with it.
    countRecords();
    Busy = true;
    PrintRequest request;
    if (!Workspace->AskPrintRequest(PageCount, PageCount, request)) {
        Busy = false;
        PicPage->update();
        return;
    }
    kb::DeviceContext dc(ReportPrinter());
    // Each run is a spool job of its own; a failed one stops the rest.
    for (int run = 0; run < request.Runs(); ++run)
        if (!PrintLabels(dc, request.First, request.Last))
            break;
    Busy = false;
    PicPage->update();
}

bool CLabelPreviewDlg::PrintLabels(kb::DeviceContext& dc, int firstPage, int lastPage)
{
    // Set before the font is measured, so that the line height comes out in thousandths of an
    // inch.
    dc.SetMapMode(kb::MM_HIENGLISH);
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(kb::LOGPIXELSY);
    const int offsetX = dc.GetDeviceCaps(kb::PHYSICALOFFSETX) * 1000 / dpiX;
    const int offsetY = dc.GetDeviceCaps(kb::PHYSICALOFFSETY) * 1000 / dpiY;
    // The screen font's average width, in the printer's dots, then in
    // thousandths of an inch.
    const int widthDots = trunc(AveCharWidth * (dpiX / ScreenDpiX));
    const kb::LogFont font = LabelFont(*Report, kb::MulDiv(Report->FontSizePoints, 1000, 72), widthDots * 1000 / dpiX);
    const int width = trunc(Stock->LabelWidth * 1000);
    const int height = trunc(Stock->LabelHeight * 1000);
    // The labels themselves start where the stock has them; their text
    // starts inside the printable area and by the offset further right.
    const int placeLeft = trunc(Stock->LeftMargin * 1000) - offsetX;
    const int x0 = std::max(0, placeLeft) + trunc(Report->PageHorizontalOffset * 1000);
    const int y0 = std::max(0, trunc(Stock->TopMargin * 1000) - offsetY);
    const int rowStep = height + trunc(Stock->VerticalSpacing * 1000);
    const int columnStep = width + trunc(Stock->HorizontalSpacing * 1000);
    const int down = Stock->LabelsDown();
    const int pageRight = dc.GetDeviceCaps(kb::HORZRES) * 1000 / dpiX;
    dc.SelectFont(font);
    const kb::TextMetric metric = dc.GetTextMetrics();
    const int lineHeight = metric.Height + metric.ExternalLeading;

    const bool any = moveToPage(firstPage);
    try {
        dc.StartDoc(LabelJobName);
    } catch (const kb::Error&) {
        kb::MsgBox(QStringLiteral("Spool Error - Nothing printed."), kb::vbCritical);
        return false;
    }
    try {
        int page = firstPage;
        int j = 0;
        int x = x0, y = y0;
        bool pageOpen = false;
        while (any && page <= lastPage && !Recordset->EOF_()) {
            // A page is opened just before its first label, so records that end exactly with a
            // full sheet bring no blank sheet after it.
            if (!pageOpen) {
                dc.StartPage();
                pageOpen = true;
            }
            dc.SetMapMode(kb::MM_HIENGLISH);
            dc.SetTextColor(long(Report->FontColor));
            dc.SetBkMode(kb::TRANSPARENT);
            dc.SelectFont(font);
            // Taking x0 - placeLeft back out gives the place's own right edge, so the horizontal
            // offset moves the text but not the limit where it is cut.
            const int right = std::min(x - (x0 - placeLeft) + width, pageRight);
            if (DrawLabel(dc, x, y, width, height, lineHeight, right, true) < 0)
                break;
            // Tested before the column change, because a full sheet also ends a column. With 30
            // labels, 10 down, the 10th and 20th start a new column and the 30th a new page.
            if (++j == Stock->LabelsPerPage) {
                dc.EndPage();
                pageOpen = false;
                ++page;
                j = 0;
                x = x0;
                y = y0;
            } else if (j % down != 0) {
                y += rowStep;
            } else {
                y = y0;
                x += columnStep;
            }
        }
        if (pageOpen)
            dc.EndPage();
        dc.EndDoc();
        return true;
    } catch (const kb::Error&) {
        // A failure after the job has begun discards it; a failed StartDoc above has no job to
        // abort.
        dc.AbortDoc();
        kb::MsgBox(QStringLiteral("Spool Error - Nothing printed."), kb::vbCritical);
        return false;
    }
}

} // namespace tabulo
