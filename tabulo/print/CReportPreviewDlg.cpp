// The designed report's preview window: menu, keys, paging, scrolling by
// inches and the paint that lays the pages out the first time
// (CReportPreviewDlg.h).
#include "tabulo/print/CReportPreviewDlg.h"

#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/report/CReport.h"
#include "tabulo/workspace/Workspace.h"

#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>

namespace tabulo {

// Shows a designed report page by page, or in a booklet one sheet side at a time. The first paint
// runs the layout, which settles page counts and sizes; later paints match the printer to the
// report again and draw from the stored layout. Page commands only change CurrentPage and ask for
// a repaint, and context() packs the current geometry for the renderer. OpenReportPreview runs the
// window modally on the workspace's report, and Back writes the printable-lines setting to the
// workspace for the next preview.
CReportPreviewDlg::CReportPreviewDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset,
    bool showPrintableArea, QWidget* parent)
    : PreviewWindow(workspace, parent)
    , Workspace(workspace)
    , Recordset(recordset)
    , Report(report)
    , ShowPrintableArea(showPrintableArea)
{
    setObjectName(QStringLiteral("CReportPreviewDlg"));
    setWindowTitle(QStringLiteral("Print Preview"));
    ScrollUnitX = screenDpiX_;
    ScrollUnitY = screenDpiY_;
    mnuPrint = MenuBar->addAction(QStringLiteral("&Print"), this, &CReportPreviewDlg::Print);
    mnuPrint->setStatusTip(QStringLiteral("Print the report"));
    mnuBack = MenuBar->addAction(QStringLiteral("&Back"), this, &CReportPreviewDlg::Back);
    mnuBack->setStatusTip(QStringLiteral("Exit print preview"));
    QMenu* diagnostic = MenuBar->addMenu(QStringLiteral("&Diagnostic"));
    mnuLines = diagnostic->addAction(QStringLiteral("&Lines"), this, &CReportPreviewDlg::OnLines);
    mnuLines->setStatusTip(QStringLiteral("Toggle display of lines delimiting non-printable areas"));
    mnuLines->setCheckable(true);
    mnuLines->setChecked(ShowPrintableArea);
    PicPage->onPaint = [this] { OnPaint(); };

    RecordCount = CountRecords(Recordset);
    if (Report) {
        SectionMode = Report->HasExtraAreas();
        CompressMode = tabulo::CanCompressDetail(*Report);
        // Integer division: two slots make one page, and an odd slot left over adds none.
        CoverPages = Report->CoverPageSlots / 2;
        TrailerPages = Report->TrailerPageSlots / 2;
    }
}

CReportPreviewDlg::~CReportPreviewDlg() = default;

// A snapshot for working out page order. Its counts come from the layout, so it is of use only
// after the first paint, and Report must be set.
BookletPages CReportPreviewDlg::Booklet() const
{
    BookletPages b;
    b.PageCount = PageCount;
    b.TurnPage = BookletTurnPage;
    b.BodyPages = BodyPages;
    b.BlankCover = Report->BlankCoverPage != 0;
    return b;
}

void CReportPreviewDlg::OnPaint()
{
    if (PaintSuppressed || closing_ || !Report)
        return;
    kb::DeviceContext dc(ClearPage());
    if (FirstPaint) {
        // Cleared before the layout runs, so a paint arriving meanwhile does not start a second
        // layout.
        FirstPaint = false;
        if (!FirstLayout(PaintSuppressed, [&] { return ComputeLayout(dc); }, QDialog::Rejected))
            return;
    } else {
        Workspace->MatchPrinterToReport(*Report);
    }
    DrawSheet(dc);
    if (Report->Booklet()) {
        const BookletPages b = Booklet();
        // Page 0 means there is no page for that half, which then stays blank.
        const int left = b.Partner(CurrentPage);
        OriginX = EvenPageLeft;
        if (left != 0)
            DrawPage(dc, left);
        const int right = b.Next(left);
        // CurrentPage settles on the right-hand page, from which the page commands count. It can
        // become 0 when the side has no right page, a case PreviousPage handles.
        CurrentPage = right;
        // With a blank cover, the page just after the body is not drawn: for 7 body pages, page 8
        // stays empty.
        if (right != 0 && !(b.BlankCover && right == BodyPages + 1)) {
            OriginX = SectionMode || CompressMode
                ? SheetWidth / 2 + int(Report->BindingOffset * screenDpiX_) + PageLeft
                : OddPageLeft + SheetWidth / 2;
            DrawPage(dc, right);
        }
        DrawFoldLine(dc);
    } else {
        OriginX = CurrentPage % 2 == 0 ? EvenPageLeft : OddPageLeft;
        DrawPage(dc, CurrentPage);
    }
    if (ShowPrintableArea)
        DrawPrintableLines(dc);
    if (!SectionMode && Recordset && RecordCount > 0)
        Recordset->MoveFirst();
}

void CReportPreviewDlg::Back()
{
    // Drops the stored page records; after this the section and compressed pages would have to be
    // paginated again.
    SectionPages.clear();
    CompressPages.clear();
    if (Workspace)
        Workspace->PreviewLines = ShowPrintableArea;
    StorePlacementAndClose(QDialog::Rejected);
}

void CReportPreviewDlg::OnLines()
{
    ShowPrintableArea = !ShowPrintableArea;
    mnuLines->setChecked(ShowPrintableArea);
    PicPage->update();
}

void CReportPreviewDlg::PreviousPage()
{
    int page = CurrentPage;
    if (Report->Booklet()) {
        const BookletPages b = Booklet();
        if (CurrentPage == 0) {
            page = BookletTurnPage;
        } else {
            // Two steps back make one sheet side, since a side holds two pages. From 0 there is
            // nothing to step from, so the branch above goes to the turn page instead.
            page = b.Previous(b.Previous(CurrentPage));
            if (page == 0)
                page = CurrentPage;
        }
    } else if (CurrentPage > 1) {
        page = CurrentPage - 1;
    }
    if (page != CurrentPage) {
        CurrentPage = page;
        PicPage->update();
    }
}

void CReportPreviewDlg::NextPage()
{
    int page = CurrentPage;
    if (Report->Booklet()) {
        const BookletPages b = Booklet();
        // The first step reaches the next side's left page and the second its right one. Reaching
        // BookletTurnPage stops the advance, except that a blank cover directly after the body
        // leads to the last body page.
        const int next = b.Next(CurrentPage);
        if (next != BookletTurnPage)
            page = b.Next(next);
        else if (b.BlankCover && PageCount == BodyPages + 1)
            page = BodyPages;
        if (page == 0)
            page = CurrentPage;
    } else if (CurrentPage < PageCount) {
        page = CurrentPage + 1;
    }
    if (page != CurrentPage) {
        CurrentPage = page;
        PicPage->update();
    }
}

void CReportPreviewDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Before the first paint the sheet size is still 0, so ranges computed from it would mean
    // nothing.
    if (!FirstPaint)
        setScrollRanges();
}

// A sheet 816 wide in a 600 pixel view at 96 dpi gives (816 + 192 - 600) / 96 = 4 steps. The
// minimum of 1 keeps a step available even when the window is larger than the sheet.
void CReportPreviewDlg::setScrollRanges()
{
    // The sheet and two inches around it, in whole inches past the window.
    const int maxX = std::max(1, (SheetWidth + 2 * ScrollUnitX - PicPage->width()) / ScrollUnitX);
    const int maxY = std::max(1, (SheetHeight + 2 * ScrollUnitY - PicPage->height()) / ScrollUnitY);
    HScroll->setRange(0, maxX);
    VScroll->setRange(0, maxY);
    HScroll->setPageStep(1);
    VScroll->setPageStep(1);
}

void CReportPreviewDlg::OnHScroll(int action)
{
    ScrollBy(HScroll, ScrollX, ScrollUnitX, action);
}

void CReportPreviewDlg::OnVScroll(int action)
{
    ScrollBy(VScroll, ScrollY, ScrollUnitY, action);
}

RenderContext CReportPreviewDlg::context(int originX)
{
    RenderContext ctx;
    ctx.Printing = Printing;
    ctx.RatioX = RatioX;
    ctx.RatioY = RatioY;
    ctx.OriginX = originX;
    ctx.OriginY = OriginY;
    // Scrolling moves only the screen image; printed positions must not depend on where the window
    // was scrolled.
    ctx.ScrollX = Printing ? 0 : ScrollX;
    ctx.ScrollY = Printing ? 0 : ScrollY;
    ctx.PageLeft = PageLeft;
    ctx.PrintableWidth = PrintableWidth;
    // The printer draws from its printable area's corner, the screen from
    // the sheet's border. The left page of a booklet's sheet side ends at
    // the fold.
    ctx.PageRight = Printing ? PrintableWidth : SheetMarginX + PrintableRight;
    // Printer coordinates start at the printable corner, so the unprintable strip is subtracted:
    // an offset of 50 on a sheet 3300 wide puts the fold at 1600. An origin left of the fold marks
    // the left page.
    const int fold = (Printing ? -PhysicalOffsetX : SheetMarginX) + SheetWidth / 2;
    if (Report && Report->Booklet() && originX < fold)
        ctx.PageRight = std::min(ctx.PageRight, fold);
    ctx.Recordset = Recordset;
    // DrawnPage rather than CurrentPage, because one booklet paint draws two pages; it must be set
    // before the context is built.
    ctx.CurrentPage = DrawnPage;
    ctx.CoverPages = CoverPages;
    ctx.BodyPages = BodyPages;
    ctx.CompressMode = CompressMode;
    ctx.Report = Report;
    ctx.FontDiagnosticOn = Workspace && Workspace->FontDiagnostic;
    return ctx;
}

void OpenReportPreview(CWorkspace& workspace, QWidget* window)
{
    if (!workspace.CurrentReport)
        return;
    // The preview borrows raw pointers from the workspace, which must keep the report and
    // recordset alive until the modal call returns.
    CReportPreviewDlg preview(&workspace, workspace.CurrentReport.get(), workspace.ReportRecordset.get(),
        workspace.PreviewLines, window);
    kb::showModal(&preview);
}

} // namespace tabulo
