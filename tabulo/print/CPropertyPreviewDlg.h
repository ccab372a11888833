#pragma once

// "Preview Object Property Changes": a modeless window beside an object
// property sheet that shows the report as one landscape page with the
// current records, repainted after every change the sheet makes, so the
// effect of each property is seen at once. No printer, paging or printing.

#include "tabulo/print/ObjectRenderer.h"

#include <QDialog>

class QScrollBar;

namespace jet {
class Recordset;
}

namespace kb {
class DeviceContext;
class DrawingBox;
} // namespace kb

namespace tabulo {

class CReport;

class CPropertyPreviewDlg : public QDialog {
    Q_OBJECT
public:
    // `openerId` is the opening sheet's dialog number (162: the object
    // property sheet, whose Preview button comes back when this closes).
    CPropertyPreviewDlg(CReport& report, jet::Recordset* recordset, int openerId, QWidget* opener);
    ~CPropertyPreviewDlg() override;

    CReport& Report;
    jet::Recordset* Recordset;
    int OpenerId;
    bool FirstPaint = true;
    int RecordCount = 0;
    int ScrollX = 0, ScrollY = 0;
    int SheetMarginX = 0, SheetMarginY = 0;
    int SheetWidth = 0, SheetHeight = 0;
    int OriginX = 0, OriginY = 0;
    int PageLeft = 0;
    int UsableHeight = 0, UsableWidth = 0;
    int ReportHeaderHeight = 0, PageHeaderHeight = 0, DetailHeight = 0, ControlTotalHeight = 0;
    int PageFooterHeight = 0, ReportFooterHeight = 0;
    int SectionHeadersHeight = 0, SectionTrailersHeight = 0;
    bool MultiColumn = false;
    int ColumnWidth = 0;
    int RowsThisPage = 0;
    // Rows the last paint drew.
    int RowsDrawn = 0;

    kb::DrawingBox* PicPage;
    QScrollBar* HScroll;
    QScrollBar* VScroll;

    void OnPaint();
    // The sheet changed an object: draw again.
    void Refresh();

signals:
    // The window closed; the opener takes its Preview button back.
    void Closed(int openerId);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RenderContext context();
    void computePage();
    void drawPage(kb::DeviceContext& dc);
    int band(int type) const;
    // A band's width cut at the sheet's usable right edge (not in a booklet).
    int bandWidth(int width, int left) const;
    void drawBand(kb::DeviceContext& dc, int type, int y, bool columns);
    int dpiX_ = 96, dpiY_ = 96;
};

} // namespace tabulo
