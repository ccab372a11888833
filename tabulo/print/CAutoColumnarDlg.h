#pragma once

// The automatic columnar report: each record a block of lines, field name
// beside value, the blocks in one to four block columns filled down each
// column or across each row, under the title band and above the footer of
// the automatic reports; previewed page by page and printed.

#include "tabulo/print/AutoReportDlg.h"

#include <QStringList>

namespace tabulo {

class CAutoColumnarDlg : public AutoReportDlg {
    Q_OBJECT
public:
    CAutoColumnarDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset, QWidget* parent = nullptr);

    // The New Report dialog's choices: block columns (1 to 4) and whether
    // they fill down each column first.
    int ColumnCount = 1;
    bool VerticalColumnLayout = true;
    int LabelWidth = 0;
    int ValueWidth = 0;
    int Gap = 0;
    int BlockWidth = 0;
    int LinesPerPage = 0;
    int RecordsPerPage = 0;
    QStringList PendingLabels;
    QStringList PendingValues;

    bool Layout(kb::DeviceContext& screen) override;
    void DrawPreviewPage(kb::DeviceContext& screen) override;
    void PrintPages(kb::DeviceContext& printer, int firstPage, int lastPage) override;

    void Measure(kb::DeviceContext& dc);
    // Lines per page for a printable height; `preview` keeps the room the
    // preview leaves.
    void CountLines(kb::DeviceContext& printer, bool preview);
    // A value column wider than the page leaves for it narrows to the
    // page, so that one block fits across `printableWidth`: a longer value
    // is cut with the mark.
    void FitValuesToPage(int printableWidth);
    // Places one page from the current record on (drawing it when dc is
    // given, every text left of `right`); false when no record was left to
    // place.
    bool PlacePage(kb::DeviceContext* dc, int x0, int top, int h, int right);
    // Back to the first record with nothing pending.
    void Rewind();

private:
    bool fitAcross(kb::DeviceContext& printer);
};

} // namespace tabulo
