// The property change preview (CPropertyPreviewDlg.h): the report's bands
// stacked on one landscape sheet, section headers above the rows and their
// trailers below, the footers at the sheet's foot.
#include "tabulo/print/CPropertyPreviewDlg.h"

#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "tabulo/print/ObjectRenderer.h"
#include "tabulo/print/PreviewWindow.h"
#include "tabulo/report/CReport.h"

#include <QAbstractSlider>
#include <QCloseEvent>
#include <QGridLayout>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tabulo {

namespace {

// Paints a report's bands and current records on one landscape sheet inside a scrollable, modeless
// window. The first paint measures the page in computePage, and later paints reuse those measures,
// while band heights and widths are asked from the report again as bands are drawn. A paint
// rewinds the recordset, clears the totals, draws the sheet and then lets drawPage go from top to
// bottom, adding up totals as the rows go by. Scrolling and Refresh only request another paint.
// The report and recordset are borrowed and must outlive the window.
int trunc(double v)
{
    return int(std::trunc(v));
}

// Types come back in the order of Report.Areas, which drawPage relies on for stacking headers and,
// reversed, trailers. Areas below the first section header type or with a nonzero PageKind are
// left out.
std::vector<int> sectionTypes(const CReport& report, quint32 flag)
{
    std::vector<int> types;
    for (const auto& area : report.Areas)
        if (area->Type >= AreaFirstSectionHeader && area->HasFlag(flag) && area->PageKind == 0)
            types.push_back(area->Type);
    return types;
}

} // namespace

CPropertyPreviewDlg::CPropertyPreviewDlg(
    CReport& report, jet::Recordset* recordset, int openerId, QWidget* opener)
    : QDialog(opener ? opener->parentWidget() : nullptr)
    , Report(report)
    , Recordset(recordset)
    , OpenerId(openerId)
{
    setObjectName(QStringLiteral("CPropertyPreviewDlg"));
    setWindowTitle(QStringLiteral("Preview Object Property Changes"));
    setModal(false);
    // The window deletes itself on close, so it must be created with new, and its opener must drop
    // its pointer when Closed arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    PicPage = new kb::DrawingBox(this);
    HScroll = new QScrollBar(Qt::Horizontal, this);
    VScroll = new QScrollBar(Qt::Vertical, this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(PicPage, 0, 0);
    grid->addWidget(VScroll, 0, 1);
    grid->addWidget(HScroll, 1, 0);
    dpiX_ = logicalDpiX();
    dpiY_ = logicalDpiY();
    PicPage->onPaint = [this] { OnPaint(); };
    // One scroll step is one inch: at 96 dpi, position 2 gives an offset of 192 pixels. The offset
    // reaches the drawing through context().
    const auto scroll = [this](QScrollBar* bar, int& offset, int unit) {
        offset = bar->sliderPosition() * unit;
        PicPage->update();
    };
    connect(HScroll, &QAbstractSlider::valueChanged, this, [=, this] { scroll(HScroll, ScrollX, dpiX_); });
    connect(VScroll, &QAbstractSlider::valueChanged, this, [=, this] { scroll(VScroll, ScrollY, dpiY_); });
    // 571 x 150 dialog units of an 8-point face.
    resize(856, 244);
    // Centred across the main window and level with its top: a window at x 100 and 1056 wide puts
    // this one, 856 wide, at x 200.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->x() + (main->width() - width()) / 2, main->y());
    RecordCount = CountRecords(Recordset);
}

CPropertyPreviewDlg::~CPropertyPreviewDlg() = default;

void CPropertyPreviewDlg::closeEvent(QCloseEvent* event)
{
    emit Closed(OpenerId);
    event->accept();
}

void CPropertyPreviewDlg::Refresh()
{
    PicPage->update();
}

// A missing area counts as height 0, so callers can add heights up without testing for the area
// first.
int CPropertyPreviewDlg::band(int type) const
{
    return Report.GetArea(type) ? Report.GetAreaHeightPixels(type, dpiY_) : 0;
}

void CPropertyPreviewDlg::computePage()
{
    const CReport& r = Report;
    SheetMarginX = dpiX_ / 8;
    SheetMarginY = dpiY_ / 8;
    SheetWidth = 11 * dpiY_;
    SheetHeight = trunc(8.5 * dpiX_);
    // Whole inches with two to spare: at 96 dpi a width of 1056 gives (1056 + 192) / 96 = 13
    // steps.
    HScroll->setRange(0, (SheetWidth + 2 * dpiX_) / dpiX_);
    VScroll->setRange(0, (SheetHeight + 2 * dpiY_) / dpiY_);
    UsableWidth = SheetWidth - SheetMarginX;
    // The last margin is the grey border the sheet is drawn behind. At 96 dpi the margin is 12, so
    // no offset gives 12 + 12 = 24 and half an inch gives 48 + 12 = 60.
    OriginY = std::max(trunc(r.PageVerticalOffset * dpiY_), SheetMarginY) + SheetMarginY;
    MultiColumn = r.IsMultiColumn();
    ColumnWidth = r.GetAreaWidthPixels(AreaDetail, dpiX_);
    OriginX = std::max(trunc(r.PageHorizontalOffset * dpiX_), SheetMarginX) + SheetMarginX;
    if (r.Booklet()) {
        const int used = MultiColumn ? ColumnWidth * r.Columns : ColumnWidth;
        // Centres the columns in the left half of the sheet: for a half of 528 and 400 used, the
        // gap is 64 and the origin 76. Columns wider than the half give a negative gap and fall
        // back to the margin.
        const int gap = (SheetWidth / 2 - used) / 2;
        OriginX = gap < SheetMarginX ? SheetMarginX : gap + SheetMarginX;
    }
    // Taken before the binding offset is added, so the right limit in context() and bandWidth()
    // stays put when binding moves the content.
    PageLeft = OriginX;
    if (r.HasBindingOffset())
        OriginX += std::max(0, trunc(r.BindingOffset * dpiX_) - SheetMarginX);
    UsableHeight = SheetHeight - OriginY;
    ReportHeaderHeight = band(AreaReportHeader);
    PageHeaderHeight = band(AreaPageHeader);
    // The substitute height of 25 keeps the division for RowsThisPage from dividing by zero when
    // the detail area is missing or empty.
    DetailHeight = band(AreaDetail) > 0 ? band(AreaDetail) : 25;
    ControlTotalHeight = r.HasControlTotals() ? band(AreaControlTotal) : 0;
    PageFooterHeight = band(AreaPageFooter);
    ReportFooterHeight = band(AreaReportFooter);
    const bool sections = r.HasExtraAreas();
    SectionHeadersHeight = sections ? r.SectionHeaderHeightPixels(dpiY_) : 0;
    SectionTrailersHeight = sections ? r.SectionTrailerHeightPixels(dpiY_) : 0;
    // A one-page view: every band takes its room.
    const int fixed = ReportHeaderHeight + PageHeaderHeight + ControlTotalHeight + PageFooterHeight
        + ReportFooterHeight + SectionHeadersHeight + SectionTrailersHeight;
    // With 792 usable, a margin of 12, fixed bands of 192 and rows of 20, this gives (792 + 12 -
    // 192) / 20 = 30 rows. If the bands and one row do not fit, it is 0 and OnPaint leaves the
    // sheet empty.
    RowsThisPage
        = fixed + DetailHeight < UsableHeight ? (UsableHeight + SheetMarginY - fixed) / DetailHeight : 0;
    // Beside each other, columns hold as many rows again.
    if (MultiColumn)
        RowsThisPage *= r.Columns;
}

RenderContext CPropertyPreviewDlg::context()
{
    RenderContext ctx;
    ctx.OriginX = OriginX;
    ctx.OriginY = OriginY;
    ctx.ScrollX = ScrollX;
    ctx.ScrollY = ScrollY;
    ctx.PageLeft = PageLeft;
    ctx.PrintableWidth = UsableWidth;
    // Texts are cut back to the usable width, and to the sheet drawn.
    ctx.PageRight = std::min(PageLeft + UsableWidth, SheetMarginX + SheetWidth);
    // Without records the renderer gets no recordset at all, so bands are drawn with no current
    // record behind them.
    ctx.Recordset = RecordCount > 0 ? Recordset : nullptr;
    ctx.Report = &Report;
    ctx.PropertyPreview = true;
    return ctx;
}

int CPropertyPreviewDlg::bandWidth(int width, int left) const
{
    // With PageLeft 24, UsableWidth 1044 and OriginX 60, a band at left 0 is cut to 1008 and one
    // at left 500 to 508.
    return Report.Booklet() ? width : std::min(width, PageLeft + UsableWidth - OriginX - left);
}

void CPropertyPreviewDlg::drawBand(kb::DeviceContext& dc, int type, int y, bool columns)
{
    const int height = band(type);
    if (height == 0)
        return;
    RenderContext ctx = context();
    ObjectRenderer renderer(dc, ctx);
    // Only bands asked for per column repeat across a multi-column page; the report header and
    // footer pass false and are drawn once.
    const int count = columns && MultiColumn ? Report.Columns : 1;
    for (int k = 0; k < count; ++k) {
        const int left = k * ColumnWidth;
        renderer.DrawBand(type, y, left, bandWidth(Report.GetAreaWidthPixels(type, dpiX_), left), height);
    }
}

void CPropertyPreviewDlg::drawPage(kb::DeviceContext& dc)
{
    CReport& r = Report;
    const bool sections = r.HasExtraAreas();
    const bool records = Recordset && RecordCount > 0;
    int y = 0;
    drawBand(dc, AreaReportHeader, y, false);
    y += ReportHeaderHeight;
    drawBand(dc, AreaPageHeader, y, true);
    y += PageHeaderHeight;
    if (sections)
        for (int type : sectionTypes(r, FF_SectionHeader)) {
            drawBand(dc, type, y, true);
            y += band(type);
        }
    // The page footer sits directly on the report footer: with 792 usable, a margin of 12 and
    // footers of 30 and 40, it starts at 710 and the report footer at 740.
    const int footerTop = UsableHeight - ReportFooterHeight - SheetMarginY - PageFooterHeight;
    RenderContext ctx = context();
    // Fills the whole space down to the footers, so it must come before the rows, trailers and
    // totals or it would paint over them.
    ObjectRenderer(dc, ctx).FillBand(
        AreaDetail, y, 0, bandWidth(MultiColumn ? ColumnWidth * r.Columns : ColumnWidth, 0), footerTop - y);
    const int columns = MultiColumn ? r.Columns : 1;
    // At least 1, since it is a divisor below.
    const int perColumn = std::max(1, RowsThisPage / columns);
    RowsDrawn = 0;
    while (records && RowsDrawn < RowsThisPage && !Recordset->EOF_()) {
        // Down then across, or across then down.
        const int column = r.ColumnOrientation != 0 ? RowsDrawn / perColumn : RowsDrawn % columns;
        // For 2 columns of 30 rows, the record with index 31 lands in column 1, row 1 when filling
        // down, and in column 1, row 15 when filling across.
        const int row = r.ColumnOrientation != 0 ? RowsDrawn % perColumn : RowsDrawn / columns;
        ObjectRenderer(dc, ctx).DrawArea(AreaDetail, y + row * DetailHeight, column * ColumnWidth);
        if (sections)
            r.AccumulateSectionTotals(*Recordset);
        // Totals are added from the current record, so this must run before MoveNext. The trailers
        // and control totals are drawn after the loop has finished adding.
        r.AccumulateTotals(*Recordset, AreaControlTotal);
        ++RowsDrawn;
        Recordset->MoveNext();
    }
    // Depth of the tallest column, so that what follows clears all rows. Five records in two
    // columns take (5 + 1) / 2 = 3 rows across, or 5 rows down when a column holds at least five.
    const int rowsDown = columns == 1 || r.ColumnOrientation == 0 ? (RowsDrawn + columns - 1) / columns
                                                                  : std::min(RowsDrawn, perColumn);
    y += rowsDown * DetailHeight;
    if (sections) {
        std::vector<int> trailers = sectionTypes(r, FF_SectionTrailer);
        // Trailers run in reverse of their order in Areas: the last one stands nearest the rows.
        for (auto it = trailers.rbegin(); it != trailers.rend(); ++it) {
            drawBand(dc, *it, y, true);
            y += band(*it);
        }
    }
    if (r.HasControlTotals())
        drawBand(dc, AreaControlTotal, y, true);
    drawBand(dc, AreaPageFooter, footerTop, true);
    drawBand(dc, AreaReportFooter, UsableHeight - SheetMarginY - ReportFooterHeight, false);
    if (r.Booklet()) {
        kb::LogPen dotted;
        dotted.Style = kb::PS_DOT;
        dc.SelectPen(dotted);
        // The fold line at half the sheet's width, behind the left border: 12 + 528 = 540 at 96
        // dpi before scrolling.
        const int x = SheetMarginX + 11 * dpiY_ / 2 - ScrollX;
        dc.MoveTo(x, SheetMarginY - ScrollY);
        dc.LineTo(x, SheetMarginY + SheetHeight - ScrollY);
    }
}

void CPropertyPreviewDlg::OnPaint()
{
    kb::PrintSurface& surface = PicPage->surface();
    surface.BackColor = 0x808080;
    surface.Cls();
    kb::DeviceContext dc(surface);
    CReport& r = Report;
    const bool sections = r.HasExtraAreas();
    if (FirstPaint) {
        r.ResetAccumulators(AreaControlTotal);
        computePage();
    }
    const bool records = Recordset && RecordCount > 0;
    // The row loop moves the recordset forward, possibly to its end, so a repaint without this
    // rewind would start from wherever the last one stopped.
    if (records)
        Recordset->MoveFirst();
    if (sections)
        r.ResetSectionAccumulators();
    // Cleared at every paint; otherwise a scroll or Refresh would add the same records to the
    // totals again.
    r.ResetAccumulators(AreaControlTotal);
    DrawPreviewSheet(dc, SheetMarginX - ScrollX, SheetMarginY - ScrollY, SheetWidth, SheetHeight);
    // Bands that leave no room for one row: the empty sheet.
    if (RowsThisPage > 0)
        drawPage(dc);
    // The recordset belongs to the caller, so it is left on its first record rather than where the
    // rows ended.
    if (records)
        Recordset->MoveFirst();
    if (sections)
        r.ResetSectionAccumulators();
    FirstPaint = false;
}

} // namespace tabulo
