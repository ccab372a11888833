#pragma once

// The label sheet preview: one sheet of the report's label stock with the
// outline of every label place and the labels of the current page, each
// composed from the report's detail objects for one record in the report's
// font, the first line a POSTNET bar code when the report codes a field.
// It pages through the sheets, moves the labels' contents sideways (Set
// Offset), saves the label report and prints the labels in thousandths of
// an inch. Opened by the label design step (wizard mode) or on a saved label
// report (saved-report mode, alternating with the stock and font step).

#include "tabulo/print/PreviewWindow.h"

#include <QString>

namespace jet {
class Recordset;
}

namespace kb {
class DeviceContext;
struct LogFont;
struct LogRect;
} // namespace kb

namespace tabulo {

class CLabelType;
class CReport;
class CWorkspace;

class CLabelPreviewDlg : public PreviewWindow {
    Q_OBJECT
public:
    CLabelPreviewDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset, bool savedReportMode,
        bool barCode, QWidget* parent = nullptr);
    ~CLabelPreviewDlg() override;

    // DoModal: 1 only for "&Back" in saved-report mode, else 2.
    int Run();

    void Print() override;
    void Back() override;
    void PreviousPage() override;
    void NextPage() override;
    void Save();
    void CloseLabels();
    void SetOffset();
    void OnPaint();

    // The label text of the current record, measured on `dc`: its number of
    // lines (-1 at the end of the recordset), `widest` the widest measured
    // line; the recordset moves to the next record.
    int ComposeLabel(kb::DeviceContext& dc, int& widest);
    // Takes the next line off the label text; false when none is left.
    bool NextLabelLine(QString& line);
    // One label at (x, y) of a label place `width` x `height` (screen pixels,
    // or thousandths of an inch downward from the printable corner on the
    // printer), lines `lineHeight` apart; -1 at the end of the recordset.
    // Its lines stay left of `right` (the label's right edge on the sheet,
    // or the page's where that comes first) and above the place's bottom: a
    // line too wide is cut with the mark, and the last line that fits ends
    // in the mark when lines are left below it.
    int DrawLabel(kb::DeviceContext& dc, int x, int y, int width, int height, int lineHeight, int right,
        bool onPrinter);
    // How far in from the label's left edge the bar code of `text` stands.
    int BarCodeOffset(const QString& text, int labelWidth, bool onPrinter, kb::DeviceContext& dc) const;
    // The bar code of `text` from the rectangle's left edge up from its
    // bottom (the baseline).
    void DrawPostalBarCode(const QString& text, kb::DeviceContext& dc, const kb::LogRect& rect, bool onPrinter) const;
    // Prints pages first to last; false when the printer refused.
    bool PrintLabels(kb::DeviceContext& dc, int firstPage, int lastPage);

    CWorkspace* Workspace;
    CReport* Report;
    jet::Recordset* Recordset;
    const CLabelType* Stock;
    bool SavedReportMode;
    bool BarCodeLabels;
    int CurrentPage = 1;
    int PageCount = 0;
    int RecordCount = 0;
    bool FirstPaint = true;
    bool Busy = false;
    bool PageChange = false;
    // Taken at each paint, to size the printer's font like the screen's.
    double ScreenDpiX = 96;
    int AveCharWidth = 0;
    QString LabelText;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void countRecords();
    // The recordset at the first label of `page`; false when it has none.
    bool moveToPage(int page);
};

// The font of a label report's labels; `height` as LogFont takes it.
kb::LogFont LabelFont(const CReport& report, int height, int width = 0);

// The print job's name, the same for every stock.
inline const QString LabelJobName = QStringLiteral("Tabulo 5160 Labels");

} // namespace tabulo
