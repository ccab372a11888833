#pragma once

// What the two automatic reports (tabular and columnar) share: the preview
// window with its menu, keys and page sheet, the fields of the report's
// Detail area with the decimals each is printed with, the title band and the
// footer with date and page number, the three fonts, the binding margins,
// and the printer dialog with its range, copies and collation. Each report
// lays out and draws its own pages.

#include "tabulo/print/PreviewWindow.h"

#include <QString>
#include <vector>

namespace jet {
class Recordset;
}

namespace kb {
class DeviceContext;
class DrawingBox;
struct LogFont;
struct LogRect;
} // namespace kb

namespace tabulo {

class CReport;
class CReportObject;
class CWorkspace;

class AutoReportDlg : public PreviewWindow {
    Q_OBJECT
public:
    AutoReportDlg(CWorkspace* workspace, CReport* report, jet::Recordset* recordset, QWidget* parent);
    ~AutoReportDlg() override;

    CWorkspace* Workspace;
    CReport* Report;
    jet::Recordset* Recordset;
    // The New Report dialog's choices.
    bool TotalNumericColumns = false;
    bool OffsetForBinding = false;
    // From the properties dialog, or these.
    QString Title;
    QString FaceName = QStringLiteral("Arial");
    int FontSize = 10;
    std::vector<CReportObject*> Fields;
    std::vector<int> Decimals;
    int RecordCount = 0;
    int CurrentPage = 1;
    int PageCount = 1;
    bool FirstPaint = true;
    bool PaintSuppressed = false;
    bool Printing = false;
    QString DateText;
    double ScaleX = 1;
    double ScaleY = 1;

    void Print() override;
    void Back() override;
    void PreviousPage() override;
    void NextPage() override;
    void OnPaint();
    // The report's title, face and size from "Autotab Report Properties"
    // (cancelled: the title as it is, Arial 10 points).
    void AskReportProperties();

    // The layout at the first paint (false: the preview closes), a page on
    // the screen, and the printed document.
    virtual bool Layout(kb::DeviceContext& screen) = 0;
    virtual void DrawPreviewPage(kb::DeviceContext& screen) = 0;
    virtual void PrintPages(kb::DeviceContext& printer, int firstPage, int lastPage) = 0;

    // The fonts: body (weight 400), heading (700) and title (28 points,
    // 700), sized for the device's vertical dots.
    kb::LogFont MakeFont(kb::DeviceContext& dc, int points, int weight) const;
    // The value of field i of the current record as printed: "" for a null,
    // digits grouped for integers, and for doubles with two decimals.
    QString FieldText(int i) const;
    // The decimals every field starts measuring with, and a value's digits
    // after the point raising them.
    void StartDecimals();
    void RaiseDecimals(int i, const QString& text);
    // Odd-page and even-page margins in dots of dpiX.
    int OddMargin(int dpiX) const;
    int EvenMargin(int dpiX) const;
    // The band's right end on a page of `pageWidth` from `x0`: every text of
    // the page stays left of it.
    static int BandRight(kb::DeviceContext& dc, int x0, int pageWidth);
    // A text on one line in `box` (aligned by `align`), its room ending at
    // `right` where the box reaches further: a text wider than its room is
    // cut with the mark.
    static void DrawCell(kb::DeviceContext& dc, const QString& text, kb::LogRect box, int right, int align);
    void DrawTitleBand(kb::DeviceContext& dc, int x0, int top, int pageWidth);
    void DrawFooter(kb::DeviceContext& dc, int x0, int footerY, int pageWidth, int lineHeight, int page);
    // Starts a print job named after the title; false (after telling so)
    // when the printer refuses it.
    bool StartJob(kb::DeviceContext& dc);
    // The line height of the body font on a device.
    int BodyLineHeight(kb::DeviceContext& dc);
    // Closes the preview with a message (the layout cannot be made).
    bool Refuse(const QString& message);

protected:
    // The page's corner, top and width on the screen, and where its footer
    // stands so that it lies where it prints.
    struct ScreenPage {
        int X0 = 0, Top = 0, Width = 0, FooterY = 0, LineHeight = 0;
    };
    // Draws the sheet and gives the page's screen measures.
    ScreenPage DrawScreenSheet(kb::DeviceContext& screen);
};

} // namespace tabulo
