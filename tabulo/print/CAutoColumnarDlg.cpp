// The automatic columnar report (CAutoColumnarDlg.h).
#include "tabulo/print/CAutoColumnarDlg.h"

#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/workspace/Workspace.h"

#include <algorithm>

namespace tabulo {

// Prints each record as a block of label and value lines and feeds the blocks page by page through
// two lists of pending lines. Layout measures on the screen, checks the fit on the printer and
// counts pages by running PlacePage without a device; PrintPages measures again on the printer
// itself. The recordset's position and the pending lists together mark the place reached, so pages
// can only be placed in order, starting from Rewind. To reach a later page, the preview and the
// print job both place the earlier ones without drawing them.
CAutoColumnarDlg::CAutoColumnarDlg(
    CWorkspace* workspace, CReport* report, jet::Recordset* recordset, QWidget* parent)
    : AutoReportDlg(workspace, report, recordset, parent)
{
    setObjectName(QStringLiteral("CAutoColumnarDlg"));
    setWindowTitle(QStringLiteral("Tabulo Autoreport Columnar"));
    if (workspace) {
        ColumnCount = workspace->ColumnCount;
        VerticalColumnLayout = workspace->VerticalColumnLayout != 0;
    }
}

void CAutoColumnarDlg::Rewind()
{
    // The lists go together with the move: lines left from a split record would otherwise come out
    // ahead of the first record.
    PendingLabels.clear();
    PendingValues.clear();
    if (RecordCount > 0)
        Recordset->MoveFirst();
}

void CAutoColumnarDlg::Measure(kb::DeviceContext& dc)
{
    // Labels and values are both measured in the 700 weight, though PlacePage draws the values in
    // 400.
    dc.SelectFont(MakeFont(dc, FontSize, 700));
    StartDecimals();
    LabelWidth = 0;
    ValueWidth = 0;
    for (CReportObject* field : Fields)
        LabelWidth = std::max(LabelWidth, dc.GetTextExtent(field->FieldName).width());
    if (RecordCount > 0) {
        for (Recordset->MoveFirst(); !Recordset->EOF_(); Recordset->MoveNext())
            for (size_t i = 0; i < Fields.size(); ++i) {
                RaiseDecimals(int(i), FormatVariant(Recordset->Fields(Fields[i]->FieldIndex).Value(), Decimals[i]));
                ValueWidth = std::max(ValueWidth, dc.GetTextExtent(FieldText(int(i))).width());
            }
    }
    // The space keeps label and value apart, since PlacePage starts the value exactly LabelWidth
    // after the label.
    LabelWidth += dc.GetTextExtent(QStringLiteral(" ")).width();
    Gap = dc.GetDeviceCaps(kb::LOGPIXELSX) / 8;
    BlockWidth = Gap + LabelWidth + ValueWidth;
    // The loop leaves the recordset at its end, where PlacePage would find nothing to place.
    Rewind();
}

void CAutoColumnarDlg::FitValuesToPage(int printableWidth)
{
    // With 600 printable, a label of 150 and values of 700, ValueWidth becomes 450. A label wider
    // than the page leaves 0, not a negative width.
    ValueWidth = std::max(0, std::min(ValueWidth, printableWidth - LabelWidth));
    BlockWidth = Gap + LabelWidth + ValueWidth;
}

void CAutoColumnarDlg::CountLines(kb::DeviceContext& printer, bool preview)
{
    const int dpiY = printer.GetDeviceCaps(kb::LOGPIXELSY);
    const int h = std::max(1, BodyLineHeight(printer));
    const int lines = (printer.GetDeviceCaps(kb::VERTRES) - (preview ? dpiY / 8 : 0) - dpiY) / h;
    const int n = int(Fields.size());
    if (n < lines) {
        // Each record takes its n lines and a blank one, and the page is cut to whole blocks: 56
        // lines with 5 fields give 54, so 9 records in each block column and 18 in two.
        LinesPerPage = lines - lines % (n + 1);
        RecordsPerPage = (LinesPerPage / (n + 1)) * ColumnCount;
    } else {
        LinesPerPage = lines;
        RecordsPerPage = 1;
        // A record this long has to run on into the next column or page, which only the downward
        // layout can do; filling across needs each block whole within its column. Nothing in this
        // class switches the flag back.
        VerticalColumnLayout = true;
    }
}

bool CAutoColumnarDlg::fitAcross(kb::DeviceContext& printer)
{
    const int dpiX = printer.GetDeviceCaps(kb::LOGPIXELSX);
    const int gap = dpiX / 8;
    const auto printable = [&] {
        return printer.GetDeviceCaps(kb::HORZRES) - OddMargin(dpiX) - EvenMargin(dpiX);
    };
    // Measured on the screen, the blocks are compared in printer dots.
    const int block = int(BlockWidth * ScaleX);
    // The last block needs no gap after it, so one gap is added to the width: 2300 dots with a gap
    // of 37 and blocks of 760 give 2337 / 760 = 3 columns.
    const int across = (printable() + gap) / std::max(1, block);
    if (across >= ColumnCount)
        return true;
    kb::SurfaceTarget& target = ReportPrinter().target();
    const int orientation = target.orientation();
    int wide = printable();
    if (orientation == 1) {
        // Landscape is set just long enough to read its width, then taken back, because the user
        // may still decline.
        target.setOrientation(2);
        wide = printable();
        target.setOrientation(1);
    }
    // On a printer already in landscape `wide` is the width tested above, so this branch is taken
    // and the question about switching is asked in portrait only.
    if ((wide + gap) / std::max(1, block) < ColumnCount) {
        if (kb::MsgBox(QStringLiteral("Number of columns exceeds printer width.\nReduce them ?"),
                kb::vbQuestion | kb::vbYesNo)
            != kb::vbYes)
            return false;
        if (across < 1)
            return Refuse(QStringLiteral("Not even one column of records fits across the page."));
        // `across` was worked out for the orientation now in force. The workspace gets it too, as
        // the constructor reads its starting value there.
        ColumnCount = across;
        if (Workspace)
            Workspace->ColumnCount = across;
        return true;
    }
    if (kb::MsgBox(QStringLiteral("The number of columns exceeds the portrait printer width.\nDo you want to switch to "
                                  "landscape?"),
            kb::vbQuestion | kb::vbYesNo)
        != kb::vbYes)
        return false;
    target.setOrientation(2);
    return true;
}

bool CAutoColumnarDlg::Layout(kb::DeviceContext& screen)
{
    kb::DeviceContext printer(ReportPrinter());
    ScaleX = double(printer.GetDeviceCaps(kb::LOGPIXELSX)) / screenDpiX_;
    ScaleY = double(printer.GetDeviceCaps(kb::LOGPIXELSY)) / screenDpiY_;
    // The count comes from the workspace or a caller, and fitAcross and CountLines rely on at
    // least one column.
    ColumnCount = std::clamp(ColumnCount, 1, 4);
    Measure(screen);
    const int dpiX = printer.GetDeviceCaps(kb::LOGPIXELSX);
    // The widths are still screen pixels here, so the printable dots are divided by ScaleX: at 600
    // dpi against a 96 dpi screen, 4800 dots are 768 pixels.
    FitValuesToPage(int((printer.GetDeviceCaps(kb::HORZRES) - OddMargin(dpiX) - EvenMargin(dpiX)) / ScaleX));
    if (!fitAcross(printer))
        return false;
    // This must follow fitAcross, which may have turned the page and so changed its height.
    CountLines(printer, true);
    // The pages as they will be placed, so that a record longer than the
    // lines left is counted on the page its last lines go to.
    PageCount = 0;
    // Zero positions do no harm without a device, since page breaks depend on line and column
    // counts alone.
    while (PlacePage(nullptr, 0, 0, 0, 0))
        ++PageCount;
    // With no records PlacePage returns false at once, yet there is still one page with title and
    // footer.
    PageCount = std::max(1, PageCount);
    Rewind();
    return true;
}

bool CAutoColumnarDlg::PlacePage(kb::DeviceContext* dc, int x0, int top, int h, int right)
{
    // False means nothing was left at the start of the page. A page that fills or runs out of
    // records partway returns true, which makes the calls countable.
    if (PendingLabels.isEmpty() && (RecordCount == 0 || Recordset->EOF_()))
        return false;
    const int n = int(Fields.size());
    const int half = dc ? dc->GetDeviceCaps(kb::LOGPIXELSY) / 2 : 0;
    int column = 1;
    int line = 0;
    int offset = 0;
    const auto nextColumn = [&] {
        line = 0;
        ++column;
        offset += BlockWidth;
        return column <= ColumnCount;
    };
    for (;;) {
        // Lines left over from the page before are finished first; a new record is fetched only
        // once the lists are empty.
        if (PendingLabels.isEmpty()) {
            if (RecordCount == 0 || Recordset->EOF_())
                return true;
            for (int i = 0; i < n; ++i) {
                PendingValues << FieldText(i);
                PendingLabels << Fields[i]->FieldName;
            }
            // The recordset is now past the record being placed, so EOF alone does not mean the
            // end: the pending lists must be empty too.
            Recordset->MoveNext();
        }
        while (!PendingLabels.isEmpty()) {
            if (dc) {
                const int y = top + half + line * h + h / 2;
                const int left = x0 + offset + LabelWidth;
                dc->SelectFont(MakeFont(*dc, FontSize, 700));
                DrawCell(*dc, PendingLabels.front(), {x0 + offset, y, left, y + h}, right, kb::DT_LEFT);
                dc->SelectFont(MakeFont(*dc, FontSize, 400));
                if (!PendingValues.front().isEmpty())
                    DrawCell(
                        *dc, PendingValues.front(), {left, y, left + ValueWidth, y + h}, right, kb::DT_LEFT);
            }
            PendingLabels.removeFirst();
            PendingValues.removeFirst();
            // When the last column fills, the rest of the record stays in the lists for the next
            // call.
            if (++line == LinesPerPage && !nextColumn())
                return true;
        }
        if (VerticalColumnLayout) {
            if (line != 0 && ++line == LinesPerPage && !nextColumn())
                return true;
        } else if (++column > ColumnCount) {
            if (++line >= LinesPerPage)
                return true;
            column = 1;
            offset = 0;
        } else {
            // The next block stands beside this one, so the line goes back up by the n lines just
            // placed.
            line = std::max(0, line - n);
            offset += BlockWidth;
        }
    }
}

void CAutoColumnarDlg::DrawPreviewPage(kb::DeviceContext& screen)
{
    const ScreenPage sheet = DrawScreenSheet(screen);
    Rewind();
    // These calls only move the recordset and the pending lists to where the current page starts.
    for (int page = 1; page < CurrentPage; ++page)
        PlacePage(nullptr, 0, 0, 0, 0);
    DrawTitleBand(screen, sheet.X0, sheet.Top, sheet.Width);
    PlacePage(&screen, sheet.X0, sheet.Top, sheet.LineHeight, BandRight(screen, sheet.X0, sheet.Width));
    DrawFooter(screen, sheet.X0, sheet.FooterY, sheet.Width, sheet.LineHeight, CurrentPage);
}

void CAutoColumnarDlg::PrintPages(kb::DeviceContext& dc, int firstPage, int lastPage)
{
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const double screenScale = ScaleX;
    // The job is measured and drawn in the printer's own dots. The screen ratio is put back at the
    // end, even if the job does not start.
    ScaleX = 1;
    Measure(dc);
    FitValuesToPage(dc.GetDeviceCaps(kb::HORZRES) - OddMargin(dpiX) - EvenMargin(dpiX));
    CountLines(dc, false);
    const int h = BodyLineHeight(dc);
    const int pageWidth = dc.GetDeviceCaps(kb::HORZRES);
    const int footerY = dc.GetDeviceCaps(kb::VERTRES) - 2 * h;
    Rewind();
    for (int page = 1; page < firstPage; ++page)
        PlacePage(nullptr, 0, 0, 0, 0);
    if (StartJob(dc)) {
        // Pages go on while a record or the rest of one is left, so that a
        // record split at the end still prints whole.
        for (int page = firstPage;
             page <= lastPage && (!PendingLabels.isEmpty() || (RecordCount > 0 && !Recordset->EOF_())); ++page) {
            const int x0 = page % 2 == 1 ? OddMargin(dpiX) : EvenMargin(dpiX);
            dc.StartPage();
            DrawTitleBand(dc, x0, 0, pageWidth);
            PlacePage(&dc, x0, 0, h, BandRight(dc, x0, pageWidth));
            DrawFooter(dc, x0, footerY, pageWidth, h, page);
            dc.EndPage();
        }
        dc.EndDoc();
    }
    ScaleX = screenScale;
}

} // namespace tabulo
