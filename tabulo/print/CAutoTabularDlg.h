#pragma once

// The automatic tabular report: one column per chosen field, one line per
// record (or one line per band when the columns are wrapped to the page),
// column captions, optional totals of the numeric columns, the title band and
// the footer; previewed page by page and printed.

#include "tabulo/print/AutoReportDlg.h"

namespace tabulo {

// The most columns a tabular report lays out.
constexpr int MaxTabularColumns = 99;

class CAutoTabularDlg : public AutoReportDlg {
    Q_OBJECT
public:
    CAutoTabularDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset, QWidget* parent = nullptr);

    std::vector<int> X; // left edge of each column; X[n] the total width
    std::vector<int> Width;
    std::vector<double> Totals;
    std::vector<bool> BandStart; // the column starts a band of its own
    int LinesPerRecord = 1;
    int LinesPerPage = 0;
    int RecordsPerPage = 0;

    bool Layout(kb::DeviceContext& screen) override;
    void DrawPreviewPage(kb::DeviceContext& screen) override;
    void PrintPages(kb::DeviceContext& printer, int firstPage, int lastPage) override;

    // Widths, decimals and totals over every record, on a device.
    void MeasureColumns(kb::DeviceContext& dc);
    // Breaks the columns into bands no wider than `printableWidth`.
    void WrapColumns(int printableWidth);
    // Draws page `page` from the current record on; returns the line the
    // records ended on, and whether the totals found room.
    int DrawPage(kb::DeviceContext& dc, int page, int x0, int top, int pageWidth, int h, int footerY, bool& totals);

    // The total of column i as printed ("" for a column not totalled).
    QString TotalText(int i) const;

private:
    // The caption of column i: the field's name as the recordset gives it.
    QString caption(int i) const;
    int drawRow(kb::DeviceContext& dc, int line, int x0, int y0, int h, int right, bool totalsRow);
    // The captions' lines from `top`, each column's in its own room; the
    // line the last caption stands on.
    int drawCaptions(kb::DeviceContext& dc, int x0, int top, int h, int right);
    bool numericPrinted_ = false;
};

} // namespace tabulo
