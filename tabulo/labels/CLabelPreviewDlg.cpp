// The label sheet preview's window: opening, the menu and keys, the
// printer set-up before the first showing, painting the sheet with its
// label places and labels, paging, the offset and saving
// (CLabelPreviewDlg.h). Composing, drawing and printing the labels are in
// LabelDrawing.cpp.
#include "tabulo/labels/CLabelPreviewDlg.h"

#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterSettings.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/labels/CLabelOffsetDlg.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "tabulo/workspace/Workspace.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tabulo {

namespace {

// Shows one sheet of labels at a time and redraws it from the recordset on each paint. The
// constructor counts the records and from them the pages; the paging commands only change
// CurrentPage and ask for a repaint. OnPaint sets up the printer the first time, works out the
// label places in screen pixels, moves the recordset to the page's first record and has DrawLabel
// take one record after another. Busy and closing_ keep a paint from starting inside another or
// during the closing.
int trunc(double value)
{
    return int(std::trunc(value));
}

} // namespace

CLabelPreviewDlg::CLabelPreviewDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset,
    bool savedReportMode, bool barCode, QWidget* parent)
    : PreviewWindow(workspace, parent)
    , Workspace(workspace)
    , Report(report)
    , Recordset(recordset)
    , Stock(report ? report->LabelType() : nullptr)
    , SavedReportMode(savedReportMode)
    , BarCodeLabels(barCode)
{
    setObjectName(QStringLiteral("CLabelPreviewDlg"));
    setWindowTitle(QStringLiteral("Label Wizard Print Preview"));
    MenuBar->addAction(QStringLiteral("&Print"), this, &CLabelPreviewDlg::Print);
    MenuBar->addAction(QStringLiteral("&Save"), this, &CLabelPreviewDlg::Save);
    MenuBar->addAction(QStringLiteral("&Back"), this, &CLabelPreviewDlg::Back);
    // In saved-report mode Back ends with 1, so leaving with 2 needs a command of its own;
    // otherwise Back itself closes with 2.
    if (SavedReportMode)
        MenuBar->addAction(QStringLiteral("&Close"), this, &CLabelPreviewDlg::CloseLabels);
    MenuBar->addAction(QStringLiteral("Set &Offset"), this, &CLabelPreviewDlg::SetOffset);
    PicPage->onPaint = [this] { OnPaint(); };
    countRecords();
}

CLabelPreviewDlg::~CLabelPreviewDlg() = default;

void CLabelPreviewDlg::countRecords()
{
    RecordCount = CountRecords(Recordset);
    // At least 1, so that the division below cannot be by zero.
    const int perPage = Stock ? std::max(1, Stock->LabelsPerPage) : 1;
    // Rounds up: 61 records at 30 a page give (61 + 29) / 30 = 3 pages. Without records there are
    // 0 pages and NextPage does nothing.
    PageCount = (RecordCount + perPage - 1) / perPage;
}

bool CLabelPreviewDlg::moveToPage(int page)
{
    if (!Recordset || RecordCount == 0)
        return false;
    // Page 3 at 30 labels a page skips 60 records. Stock must not be null here, which OnPaint
    // checks before it calls.
    const long skip = long(page - 1) * Stock->LabelsPerPage;
    // Drawing moves the recordset on, so each paint has to count again from the first record.
    Recordset->MoveFirst();
    if (skip >= RecordCount)
        return false;
    if (skip > 0)
        Recordset->Move(skip);
    return true;
}

int CLabelPreviewDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    return result() == 1 ? 1 : 2;
}

// ---------------------------------------------------------------- commands

void CLabelPreviewDlg::Back()
{
    if (SavedReportMode)
        StorePlacementAndClose(1);
    else
        CloseLabels();
}

void CLabelPreviewDlg::CloseLabels()
{
    StorePlacementAndClose(2);
}

void CLabelPreviewDlg::closeEvent(QCloseEvent* event)
{
    // With closing_ set the event is only accepted, and CloseLabels does not run a second time.
    if (!closing_)
        CloseLabels();
    event->accept();
}

void CLabelPreviewDlg::PreviousPage()
{
    if (CurrentPage > 1) {
        --CurrentPage;
        PageChange = true;
        PicPage->update();
    }
}

void CLabelPreviewDlg::NextPage()
{
    if (CurrentPage < PageCount) {
        ++CurrentPage;
        PageChange = true;
        PicPage->update();
    }
}

void CLabelPreviewDlg::Save()
{
    if (Workspace)
        Workspace->SaveReport(false);
}

void CLabelPreviewDlg::SetOffset()
{
    CLabelOffsetDlg dialog(this);
    dialog.Offset = Report->PageHorizontalOffset;
    if (dialog.Run() != 1)
        return;
    // An unchanged 0.5 comes back from the dialog as "0.500" and compares equal, so the report is
    // not marked modified.
    if (dialog.Offset != Report->PageHorizontalOffset) {
        Report->PageHorizontalOffset = dialog.Offset;
        Report->SetModified(true);
    }
    PicPage->update();
}

// ---------------------------------------------------------------- painting

void CLabelPreviewDlg::OnPaint()
{
    if (Busy || closing_ || !Report || !Stock)
        return;
    kb::PrintSurface& surface = ClearPage();
    const int dpx = screenDpiX_;
    const int dpy = screenDpiY_;
    // For example, 9.5 inches at 96 dpi are 912 pixels; a box 600 wide leaves 312, which is 3
    // steps. A box larger than the sheet still gets a range of 1.
    if (FirstPaint && !PageChange) {
        // The scroll bars reach over 9.5 x 14 inches, an inch a step.
        const int maxX = (trunc(9.5 * dpx) - PicPage->width()) / dpx;
        const int maxY = (14 * dpy - PicPage->height()) / dpy;
        HScroll->setRange(0, maxX <= 0 ? 1 : maxX);
        VScroll->setRange(0, maxY <= 0 ? 1 : maxY);
    }
    // The printer takes the stock's paper, upright, before the set-up.
    const auto setUp = [&] {
        if (Workspace->PrintSetupDialog) {
            ReportPrinter().target().setOrientation(kb::vbPRORPortrait);
            Workspace->SetPrinterPaper(Stock->PaperSize);
        }
        return Workspace->EnsurePrintSetup(Stock->PaperSize, kb::vbPRORPortrait);
    };
    // When this fails FirstPaint stays set, so a later paint goes through the set-up again.
    if (FirstPaint && !FirstLayout(Busy, setUp, 2))
        return;
    try {
        kb::DeviceContext dc(surface);
        dc.SelectFont(LabelFont(*Report, -kb::MulDiv(Report->FontSizePoints, dpy, 72)));
        const kb::TextMetric metric = dc.GetTextMetrics();
        const int lineHeight = metric.Height + metric.ExternalLeading;
        AveCharWidth = metric.AveCharWidth;
        ScreenDpiX = dpx;

        kb::DeviceContext printer(ReportPrinter());
        // Printer dots per screen pixel: 600 dpi against 96 gives 6.25, and an unprintable edge of
        // 150 dots becomes 24 pixels.
        const double dotsX = double(printer.GetDeviceCaps(kb::LOGPIXELSX)) / dpx;
        const double dotsY = double(printer.GetDeviceCaps(kb::LOGPIXELSY)) / dpy;
        const int offsetX = trunc(printer.GetDeviceCaps(kb::PHYSICALOFFSETX) / dotsX);
        const int offsetY = trunc(printer.GetDeviceCaps(kb::PHYSICALOFFSETY) / dotsY);
        const int pageRight = trunc(
            (printer.GetDeviceCaps(kb::PHYSICALOFFSETX) + printer.GetDeviceCaps(kb::HORZRES)) / dotsX);
        const int width = trunc(Stock->LabelWidth * dpx);
        const int height = trunc(Stock->LabelHeight * dpy);
        const int columnGap = trunc(Stock->HorizontalSpacing * dpx);
        const int rowGap = trunc(Stock->VerticalSpacing * dpy);
        // Labels start at the stock's margin or, if that is further in, at the printable edge; the
        // user's offset is added after that. The outlines below use the bare margin and so stay in
        // place.
        const int x0 = std::max(trunc(Stock->LeftMargin * dpx), offsetX) + trunc(Report->PageHorizontalOffset * dpx);
        const int y0 = std::max(trunc(Stock->TopMargin * dpy), offsetY);

        // The sheet: Letter, or A4 as 8.4 x 11.88 inches.
        const bool a4 = Stock->PaperSize == kb::DMPAPER_A4;
        DrawSheetAt(dc, a4 ? trunc(8.4 * dpx) : dpx / 2 + 8 * dpx, a4 ? trunc(11.88 * dpy) : 11 * dpy);
        // From here on coordinates count from the sheet's corner, which stands half an inch inside
        // the box, less the scrolling.
        dc.SetViewportOrg(dpx / 2 - ScrollX, dpy / 2 - ScrollY);

        // The label places, where the stock has them.
        dc.SelectPen(kb::LogPen {});
        dc.SelectBrush(kb::LogBrush {});
        const int down = Stock->LabelsDown();
        for (int c = 0; c < Stock->LabelsAcross; ++c)
            for (int r = 0; r < down; ++r) {
                const int x = trunc(Stock->LeftMargin * dpx) + c * (width + columnGap);
                const int y = trunc(Stock->TopMargin * dpy) + r * (height + rowGap);
                dc.RoundRect(x, y, x + width, y + height, 10, 10);
            }

        dc.SetTextColor(long(Report->FontColor));
        dc.SetBkMode(kb::TRANSPARENT);
        if (moveToPage(CurrentPage)) {
            int x = x0, y = y0;
            for (int j = 0; j < Stock->LabelsPerPage;) {
                // Takes the shift back out to find the outline's right edge. With a margin of 18,
                // x0 at 66 and a width of 252 it is 66 - 48 + 252 = 270, so shifted text is cut
                // there and does not run into the next label.
                const int right = std::min(x - (x0 - trunc(Stock->LeftMargin * dpx)) + width, pageRight);
                if (DrawLabel(dc, x, y, width, height, lineHeight, right, false) < 0)
                    break;
                ++j;
                // j already counts the label just drawn, so with 10 labels down the tenth sends
                // the next one to the top of the following column.
                if (j % down != 0) {
                    y += height + rowGap;
                } else {
                    y = y0;
                    x += width + columnGap;
                }
            }
        }
    } catch (const kb::Error& e) {
        // A value that cannot be read leaves the rest of the page unfilled.
        closing_ = true;
        // closing_ is on while the message is up, so a repaint behind it returns at once and does
        // not raise the same error again.
        kb::MsgBox(e.Description(), kb::vbCritical);
        closing_ = false;
    }
    // Reached after an error as well, so the printer set-up is not repeated.
    FirstPaint = false;
    PageChange = false;
}

} // namespace tabulo
