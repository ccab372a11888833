// The automatic tabular report (CAutoTabularDlg.h).
#include "tabulo/print/CAutoTabularDlg.h"

#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "tabulo/print/CPageOverflowDlg.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"

#include <cmath>

namespace tabulo {

namespace {

// Sets records out in one column per field and breaks the columns into bands when they are wider
// than the page. MeasureColumns works out widths, totals and left edges, and WrapColumns then
// shifts those edges, so it has to run after a fresh measurement. Layout does this in screen
// pixels for the preview, PrintPages again in printer dots. DrawPage draws from the recordset's
// current position, so its callers move there first, and it reports whether the totals found room.
bool isInteger(int type)
{
    return type == jet::dbInteger || type == jet::dbLong;
}

} // namespace

CAutoTabularDlg::CAutoTabularDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset, QWidget* parent)
    : AutoReportDlg(workspace, report, recordset, parent)
{
    setObjectName(QStringLiteral("CAutoTabularDlg"));
    setWindowTitle(QStringLiteral("Print Preview"));
}

void CAutoTabularDlg::MeasureColumns(kb::DeviceContext& dc)
{
    const int n = int(Fields.size());
    dc.SelectFont(MakeFont(dc, FontSize, 700));
    // Everything is set afresh, so measuring again neither adds to old totals nor keeps old bands.
    Width.assign(n, 0);
    Totals.assign(n, 0);
    StartDecimals();
    for (int i = 0; i < n; ++i)
        Width[i] = dc.GetTextExtent(Fields[i]->FieldName).width();
    if (RecordCount > 0) {
        for (Recordset->MoveFirst(); !Recordset->EOF_(); Recordset->MoveNext()) {
            for (int i = 0; i < n; ++i) {
                QString raw = FormatVariant(Recordset->Fields(Fields[i]->FieldIndex).Value(), Decimals[i]).trimmed();
                // Empty and NULL values count neither towards the total nor towards the width.
                if (raw.isEmpty() || raw == QLatin1String("NULL"))
                    continue;
                const int type = Fields[i]->FieldType;
                if (TotalNumericColumns && isInteger(type))
                    Totals[i] += raw.toLongLong();
                if (TotalNumericColumns && type == jet::dbDouble)
                    Totals[i] += raw.toDouble();
                RaiseDecimals(i, raw);
                Width[i] = std::max(Width[i], dc.GetTextExtent(FieldText(i)).width());
            }
        }
        // The loop ends past the last record, so the position is put back for drawing.
        Recordset->MoveFirst();
    }
    // The totals, in the heading font, stay inside their columns too.
    if (TotalNumericColumns)
        for (int i = 0; i < n; ++i)
            Width[i] = std::max(Width[i], dc.GetTextExtent(TotalText(i)).width());
    const int gap = dc.GetDeviceCaps(kb::LOGPIXELSX) / 8;
    X.assign(n + 1, 0);
    // The gap goes between columns but not after the last, so X[n] is the full width: widths 50,
    // 80 and 40 with a gap of 12 give edges 0, 62, 154 and 194.
    for (int i = 0; i < n; ++i)
        X[i + 1] = X[i] + Width[i] + (i < n - 1 ? gap : 0);
    BandStart.assign(n, false);
    LinesPerRecord = 1;
}

void CAutoTabularDlg::WrapColumns(int printableWidth)
{
    const int n = int(Fields.size());
    bool wrapped = false;
    for (int i = 0; i < n; ++i) {
        // A column already at the left edge stays there even if it is too wide, as a new band
        // would gain it no room.
        if (X[i + 1] <= printableWidth || X[i] == 0)
            continue;
        const int s = X[i];
        // X[n] moves along, so after wrapping it is the end of the last band and no longer the
        // full width. With edges 0, 62, 154, 194 and 140 printable, column 1 starts a band and the
        // edges become 0, 0, 92, 132; the record then takes two lines and a blank one.
        for (int j = i; j <= n; ++j)
            X[j] -= s;
        BandStart[i] = true;
        ++LinesPerRecord;
        wrapped = true;
    }
    if (wrapped)
        ++LinesPerRecord; // the blank line between records
}

bool CAutoTabularDlg::Layout(kb::DeviceContext& screen)
{
    if (int(Fields.size()) > MaxTabularColumns)
        return Refuse(QStringLiteral("A tabular report can show at most %1 fields.\nChoose fewer fields.")
                          .arg(MaxTabularColumns));
    kb::DeviceContext printer(ReportPrinter());
    const int printerDpiX = printer.GetDeviceCaps(kb::LOGPIXELSX);
    const int printerDpiY = printer.GetDeviceCaps(kb::LOGPIXELSY);
    ScaleX = double(printerDpiX) / screenDpiX_;
    ScaleY = double(printerDpiY) / screenDpiY_;
    MeasureColumns(screen);
    const auto printableWidth = [&] {
        // The printer's dots are turned into screen pixels, the unit X was measured in. The width
        // is read anew on each call because the orientation changes below.
        return int(printer.GetDeviceCaps(kb::HORZRES) / ScaleX) - OddMargin(screenDpiX_)
            - EvenMargin(screenDpiX_);
    };
    int printable = printableWidth();
    if (X.back() > printable) {
        // Wider than the page: landscape, or more lines per record.
        kb::SurfaceTarget& target = ReportPrinter().target();
        bool fitsLandscape = false;
        if (target.orientation() == 1) {
            // Landscape is tried only to learn whether the columns would fit, and is undone before
            // the user chooses.
            target.setOrientation(2);
            fitsLandscape = X.back() <= printableWidth();
            target.setOrientation(1);
        }
        CPageOverflowDlg overflow(fitsLandscape, this);
        const int choice = overflow.Run();
        // Any other result gives up the layout with the orientation unchanged.
        if (choice != OverflowWrapPortrait && choice != OverflowLandscape && choice != OverflowWrapLandscape)
            return false;
        if (choice != OverflowWrapPortrait) {
            target.setOrientation(2);
            printable = printableWidth();
        }
        if (choice != OverflowLandscape)
            WrapColumns(printable);
    }
    const int h = BodyLineHeight(printer);
    const int lines = (printer.GetDeviceCaps(kb::VERTRES) - printerDpiY / 8 - printerDpiY) / std::max(1, h);
    LinesPerPage = lines - lines % LinesPerRecord;
    // One record's share of lines is kept for the captions, which take a line for each band. With
    // 56 lines and 3 per record, LinesPerPage is 54 and 54 / 3 - 1 = 17 records fit.
    RecordsPerPage = LinesPerPage / LinesPerRecord - 1;
    if (RecordsPerPage < 1)
        return Refuse(QStringLiteral("The page is too short for one record of this report."));
    // The division rounds up, so 35 records at 17 a page need 3 pages; an empty report still has
    // one.
    PageCount = std::max(1, (RecordCount + RecordsPerPage - 1) / RecordsPerPage);
    return true;
}

QString CAutoTabularDlg::TotalText(int i) const
{
    QString text;
    const int type = Fields[i]->FieldType;
    if (isInteger(type)) {
        // Whole-number totals are summed as doubles, so they are cut back to an integer before
        // being written out.
        text = QString::number(qint64(std::trunc(Totals[i])));
        FormatNumberString(text, 0, false);
    } else if (type == jet::dbDouble) {
        text = QString::number(Totals[i], 'f', std::max(0, Decimals[i]));
        if (Decimals[i] == 2)
            FormatNumberString(text, 2, false);
    }
    // Other field types leave the text empty, and drawRow skips such cells.
    return text;
}

QString CAutoTabularDlg::caption(int i) const
{
    const int index = Fields[i]->FieldIndex;
    // The field's own name stands in when there is no recordset or the index lies beyond its
    // fields.
    return Recordset && index < Recordset->Fields().Count() ? Recordset->Fields(index).Name()
                                                            : Fields[i]->FieldName;
}

int CAutoTabularDlg::drawCaptions(kb::DeviceContext& dc, int x0, int top, int h, int right)
{
    dc.SelectFont(MakeFont(dc, FontSize, 700));
    dc.SetBkMode(kb::TRANSPARENT);
    // Lines count from 1 here, so the result is also the number of caption lines and the first
    // free line below them: 2 for two bands.
    int line = 1;
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (BandStart[i])
            ++line;
        const int y = top + (line - 1) * h;
        DrawCell(dc, caption(int(i)), {x0 + X[i], y, x0 + X[i] + Width[i], y + h}, right, kb::DT_LEFT);
    }
    return line;
}

int CAutoTabularDlg::drawRow(
    kb::DeviceContext& dc, int line, int x0, int y0, int h, int right, bool totalsRow)
{
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (BandStart[i])
            ++line;
        QString text;
        const int type = Fields[i]->FieldType;
        if (!totalsRow) {
            text = FieldText(int(i));
            // This remembers for the whole job that a numeric value was drawn; PrintPages adds a
            // page for the totals only in that case.
            numericPrinted_ = numericPrinted_ || (!text.isEmpty() && (isInteger(type) || type == jet::dbDouble));
        } else {
            text = TotalText(int(i));
        }
        if (text.isEmpty())
            continue;
        // The half line of offset leaves room for the grey bar that DrawPage draws right under the
        // captions.
        const int y = y0 + line * h + h / 2;
        const int align = type == jet::dbText && !totalsRow ? kb::DT_LEFT : kb::DT_RIGHT;
        DrawCell(dc, text, {x0 + X[i], y, x0 + X[i] + Width[i], y + h}, right, align);
    }
    return line;
}

int CAutoTabularDlg::DrawPage(
    kb::DeviceContext& dc, int page, int x0, int top, int pageWidth, int h, int footerY, bool& totals)
{
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const int half = dc.GetDeviceCaps(kb::LOGPIXELSY) / 2;
    const int right = BandRight(dc, x0, pageWidth);
    DrawTitleBand(dc, x0, top, pageWidth);
    int line = drawCaptions(dc, x0, top + half, h, right);
    kb::LogBrush grey;
    grey.Color = 0xC8C8C8;
    dc.FillRect({x0, top + half + line * h, right, top + half + line * h + dpiX / 24}, grey);
    dc.SelectFont(MakeFont(dc, FontSize, 400));
    for (int row = 0; row < RecordsPerPage && Recordset && RecordCount > 0 && !Recordset->EOF_(); ++row) {
        line = drawRow(dc, line, x0, top + half, h, right, false) + 1;
        if (LinesPerRecord > 1)
            ++line;
        Recordset->MoveNext();
    }
    totals = false;
    const bool ended = RecordCount == 0 || Recordset->EOF_();
    // With 56 lines and one line per record, 53 records leave `line` at 54 and the totals fit;
    // after 54 records it is 55 and they do not.
    if (ended && TotalNumericColumns && line < LinesPerPage - 1) {
        dc.SelectFont(MakeFont(dc, FontSize, 700));
        drawRow(dc, line, x0, top + half, h, right, true);
        totals = true;
    }
    DrawFooter(dc, x0, footerY, pageWidth, h, page);
    return line;
}

void CAutoTabularDlg::DrawPreviewPage(kb::DeviceContext& screen)
{
    const ScreenPage sheet = DrawScreenSheet(screen);
    if (RecordCount > 0)
        Recordset->setAbsolutePosition(std::min(RecordCount - 1, (CurrentPage - 1) * RecordsPerPage));
    bool totals = false;
    DrawPage(screen, CurrentPage, sheet.X0, sheet.Top, sheet.Width, sheet.LineHeight, sheet.FooterY, totals);
}

void CAutoTabularDlg::PrintPages(kb::DeviceContext& dc, int firstPage, int lastPage)
{
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const int h = BodyLineHeight(dc);
    // The edges and widths are replaced by printer dots, but RecordsPerPage and LinesPerPage are
    // still those of Layout, which must have run before.
    MeasureColumns(dc);
    const int pageWidth = dc.GetDeviceCaps(kb::HORZRES);
    if (X.back() > pageWidth - OddMargin(dpiX) - EvenMargin(dpiX))
        WrapColumns(pageWidth - OddMargin(dpiX) - EvenMargin(dpiX));
    const int footerY = dc.GetDeviceCaps(kb::VERTRES) - 2 * h;
    if (RecordCount > 0)
        Recordset->setAbsolutePosition(std::min<long>(RecordCount, (firstPage - 1) * RecordsPerPage));
    if (!StartJob(dc))
        return;
    numericPrinted_ = false;
    int page = firstPage;
    bool totals = false;
    const auto margin = [&](int p) { return p % 2 == 1 ? OddMargin(dpiX) : EvenMargin(dpiX); };
    // The body runs once before the test, so a report without records still prints a page with its
    // title and captions.
    do {
        dc.StartPage();
        DrawPage(dc, page, margin(page), 0, pageWidth, h, footerY, totals);
        dc.EndPage();
        ++page;
    } while (RecordCount > 0 && !Recordset->EOF_() && page <= lastPage);
    // A page range that stops before the last record gets no totals page, since the recordset has
    // not reached its end.
    if (TotalNumericColumns && !totals && numericPrinted_ && (RecordCount == 0 || Recordset->EOF_())) {
        // The last page was full: the totals get a page of their own.
        dc.StartPage();
        // `page` was already moved on by the loop, so margin and footer are those of the page that
        // follows.
        const int x0 = margin(page);
        DrawTitleBand(dc, x0, 0, pageWidth);
        const int half = dc.GetDeviceCaps(kb::LOGPIXELSY) / 2;
        const int right = BandRight(dc, x0, pageWidth);
        drawRow(dc, drawCaptions(dc, x0, half, h, right), x0, half, h, right, true);
        DrawFooter(dc, x0, footerY, pageWidth, h, page);
        dc.EndPage();
    }
    dc.EndDoc();
}

} // namespace tabulo
