#pragma once

// The "Print Preview" window of a designed report: lays the report's areas
// out on pages of the printer's paper (a fixed number of rows per page, rows
// that shrink when their compressible fields are empty, or the control-break
// sections of SectionPages.cpp), shows one page (or one booklet sheet side)
// at a time on a white sheet, pages and scrolls by inches, and prints the
// same pages on the printer. Page composition: PreviewLayout.cpp; drawing:
// PreviewPages.cpp; printing: PreviewPrint.cpp.

#include "tabulo/print/BookletOrder.h"
#include "tabulo/print/ObjectRenderer.h"
#include "tabulo/print/PreviewWindow.h"

#include <memory>
#include <vector>

class QAction;

namespace jet {
class Recordset;
}

namespace kb {
class DeviceContext;
class DrawingBox;
} // namespace kb

namespace tabulo {

class CWorkspace;


// One body page of section mode.
struct SectionPageRecord {
    int FirstRecord = 0;
    int LastRecord = 0;
    int GroupStart = 0;
    int EndReason = 0;
    int StartReason = 0;
};

// Why a section page ended (EndReason) or began (StartReason).
enum SectionReasons : int {
    SR_PageFull = 0x1,
    SR_Section1Failed = 0x2,
    SR_AtSection1Break = 0x4,
    SR_InsideGroup = 0x8,
    SR_DeeperFailed = 0x10,
    SR_ForcedNewPage = 0x20,
    SR_TotalsPage = 0x40,
};

struct CompressPageRecord {
    int FirstRecord = 0;
    int RecordsOnPage = 0;
};

// The outcome of the break step.
enum class BreakOutcome { Drawn, Section1Failed, DeeperFailed, ForcedNewPage };

// Body pages of plain mode for `records` rows: `first`, `middle` and `last`
// rows fit on the first, a middle and the last body page, `single` on a page
// that is both first and last. Every record gets a row.
int PlainBodyPages(int records, int first, int middle, int last, int single);

class CReportPreviewDlg : public PreviewWindow {
    Q_OBJECT
public:
    // The workspace may be left out (then no font diagnostic is drawn).
    CReportPreviewDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset, bool showPrintableArea,
        QWidget* parent = nullptr);
    ~CReportPreviewDlg() override;

    CWorkspace* Workspace;
    jet::Recordset* Recordset;
    CReport* Report;
    bool ShowPrintableArea;
    bool FirstPaint = true;
    bool PaintSuppressed = false;
    bool Printing = false;
    int RecordCount = 0;
    bool SectionMode = false;
    bool CompressMode = false;
    int CurrentPage = 1;
    int PageCount = 0;
    int BodyPages = 0;
    int CoverPages = 0;
    int TrailerPages = 0;
    int BookletTurnPage = 0;
    int FirstPageRows = 0;
    int MiddlePageRows = 0;
    int LastPageRows = 0;
    // Rows that fit on a page that is both the first and the last.
    int SinglePageRows = 0;
    int RowsThisPage = 0;
    int ReportHeaderHeight = 0;
    int PageHeaderHeight = 0;
    int DetailHeight = 0;
    int ControlTotalHeight = 0;
    int PageFooterHeight = 0;
    int ReportFooterHeight = 0;
    bool MultiColumn = false;
    int ColumnWidth = 0;
    int PrintableWidth = 0;
    int PrintableHeight = 0;
    int PhysicalOffsetX = 0;
    int PhysicalOffsetY = 0;
    // The printable area's right edge on the screen, from the sheet's left
    // edge: nothing is drawn past it (on the printer, past PrintableWidth).
    int PrintableRight = 0;
    int OriginX = 0;
    int OriginY = 0;
    int PageLeft = 0;
    int OddPageLeft = 0;
    int EvenPageLeft = 0;
    int UsableHeight = 0;
    int SheetMarginX = 0;
    int SheetMarginY = 0;
    int SheetWidth = 0;
    int SheetHeight = 0;
    int ScrollUnitX = 96;
    int ScrollUnitY = 96;
    double RatioX = 1;
    double RatioY = 1;
    std::vector<SectionPageRecord> SectionPages;
    std::vector<CompressPageRecord> CompressPages;
    int RowInColumn = 0;
    int ColumnNumber = 1;
    // The physical page being drawn (in a booklet one of the two halves).
    int DrawnPage = 1;

    QAction* mnuPrint;
    QAction* mnuBack;
    QAction* mnuLines;

    // Commands.
    void Print() override;
    void Back() override;
    void OnLines();
    void ToggleLines() override { OnLines(); }
    void PreviousPage() override;
    void NextPage() override;
    void OnHScroll(int action);
    void OnVScroll(int action);
    // Paints the window: at the first paint the layout is computed.
    void OnPaint();

    // Page composition (PreviewLayout.cpp). False: the preview closes.
    bool ComputeLayout(kb::DeviceContext& dc);
    void ReadBandHeights(int dpiY);
    void ComputeHorizontal(int dpiX, int sheetWidth, int margin, int shift);
    bool ComputePlainRows();
    void PaginateCompressed();
    int MeasureCompressedRow(bool printing);

    // Drawing (PreviewPages.cpp).
    void DrawPage(kb::DeviceContext& dc, int page);
    void DrawBodyPage(kb::DeviceContext& dc, int page);
    void DrawSheet(kb::DeviceContext& dc);
    void DrawPrintableLines(kb::DeviceContext& dc);
    void DrawFoldLine(kb::DeviceContext& dc);
    void DrawSingleBand(kb::DeviceContext& dc, int type, int y);
    void DrawColumnBand(kb::DeviceContext& dc, int type, int y, int column = 0);
    void DrawDetailBackground(kb::DeviceContext& dc, int y, int height);
    void DrawDetailRows(kb::DeviceContext& dc, int y);
    void DrawCompressedRows(kb::DeviceContext& dc, int page, int y, int freeHeight);
    void DrawTotalsPage(kb::DeviceContext& dc);
    // The control totals where the next detail row would go, below the
    // rows drawn from `top`.
    void DrawControlTotals(kb::DeviceContext& dc, int top);
    // The bands of a body page: report header, page header, page footer,
    // report footer and control totals shown, and the bottom of the page.
    struct PageBands {
        bool ReportHeader = false, PageHeader = false, PageFooter = false, ReportFooter = false, Totals = false;
    };
    // Page `bodyPage` of `bodyPages`.
    PageBands BandsOf(int bodyPage, int bodyPages) const;
    int BandsHeight(const PageBands& bands) const;
    int PageBottom() const;
    void DrawHeaders(kb::DeviceContext& dc, const PageBands& bands);
    void DrawFooters(kb::DeviceContext& dc, const PageBands& bands);
    int PositionRecord(int record);
    // Footers are drawn after the rows: the recordset steps back from the
    // next page's first record to this page's last, the page having begun at
    // `firstRecord` (past the last record the renderer shows the last).
    void BackToLastRow(int firstRecord);

    // Section mode (SectionPages.cpp).
    int PaginateSections();
    bool PositionAtPage(int bodyPage);
    void DrawSectionPage(kb::DeviceContext& dc);
    // The break step for the current record at y with `freeHeight` left:
    // `used` the height of the trailers and headers it drew (or measured),
    // `breaking` the section header that broke (-1: none).
    BreakOutcome DrawBreaks(kb::DeviceContext* dc, int y, int freeHeight, int column, bool measureOnly,
        bool firstRow, int& used, int& breaking);
    bool RecordFits(int freeHeight);

    // Printing (PreviewPrint.cpp).
    bool PrintRun(kb::DeviceContext& dc, int firstPage, int lastPage);
    // The pages of one run between StartDoc and EndDoc.
    void PrintPages(kb::DeviceContext& dc, int firstPage, int lastPage);
    void SetUpPrinterPositions(kb::DeviceContext& dc);

    // Booklet order of this preview.
    BookletPages Booklet() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setScrollRanges();
    RenderContext context(int originX);
    void separator(kb::DeviceContext& dc, int x, int y, int height);
    int bandWidth(int type) const;
    int detailWidth() const;
    int dpiX_ = 96; // of the target drawn on
    int dpiY_ = 96;
};

// Opens the preview of the workspace's report (File > Print > Preview) over
// the workspace's window.
void OpenReportPreview(CWorkspace& workspace, QWidget* window);

} // namespace tabulo
