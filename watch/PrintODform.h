#pragma once

// The officer-listing window: the unit's officers and committee chairmen of
// one watch on form K-622 (squadron) or K-621 (district), previewed a page
// at a time, at reduced or full scale, and printed page by page or whole.
// gFormResult chooses the watch: "1" the current watch, "2" the next.
// PrintODformData.cpp reads the listing, PrintODformPages.cpp draws it.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kb {

class PageCounter;
class PreviewPane;
class PrintSurface;

class PrintODform : public QDialog {
    Q_OBJECT
public:
    explicit PrintODform(QWidget* parent = nullptr);
    ~PrintODform() override;

    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdPrintpage = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdPrintall = nullptr;
    QPushButton* cmdPrev = nullptr;
    QLabel* lblNote = nullptr;
    PageCounter* lblPageNo = nullptr;
    // The viewport; its PicPage is the preview page.
    PreviewPane* Picture1 = nullptr;

    // The listing (read once at load).
    QString FormNo;
    QString WatchChoice;
    jet::RecordsetPtr OfficeRS;
    int OfficeCount = 0;
    int TotalPages = 0;
    QString InstallDate;
    QString CompletingOfficer;
    // Print rows 1..OfficeCount (element 0 unused).
    QStringList OfficeText, HolderName, HolderCert, HolderSquadron, HolderAddress, HolderAddress2, HolderCity,
        HolderStateZip, HolderHomePhone, HolderBusPhone, HolderEmail;
    // The load could not read the listing: the window does not open.
    bool LoadFailed = false;

    // Drawing: "S" the preview, "P" the printer.
    QString TargetFlag = QStringLiteral("S");
    double Tabs[3] = {0.4, 3.2, 5.6};
    // Where a text may end on the right, in the target's inches: the
    // printer's printable edge.
    double TextRight = 8.25;
    // The printer's unprintable left, right, top and bottom, inches.
    double PrintMargins[4] = {0, 0, 0, 0};
    int CurrentPage = 0;

    // Data.
    void Paginate();
    void Load_Arrays();
    void FindOfficeHolder(QString& title, QString& number, long& memberNo);
    void GetMemberSquadName(QString& squadron);
    void GetCompletingOfficer(QString& officer);

    // Target and pages.
    void SetTarget(PrintSurface& target);
    void GetPrintOffset(double& left, double& right, double& top, double& bottom);
    void SetTabs();
    // The room of a text in column 0 to 2 (inches): to the next column,
    // less the gap, or to the printable edge.
    double ColumnRoom(int column) const;
    double PreviewRatio() const;
    void Page1(PrintSurface& target);
    void Page2(PrintSurface& target);
    void Page3(PrintSurface& target);
    void Page4(PrintSurface& target);
    void PrintHeader(PrintSurface& target);
    void PrintColumnHeads(PrintSurface& target);
    void PrintLoop(PrintSurface& target, int first, int last, double& y);
    void PrintFooter(PrintSurface& target);
    // Page n (1 to 4) on the target.
    void DrawPage(PrintSurface& target, int page);

    // Window.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void NoteMsg();
    void Paintcontrols();
    void cmdNext_Click();
    void cmdPrev_Click();
    void cmdPrintpage_Click();
    void cmdPrintall_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    // The printer dialog; false on Cancel.
    bool choosePrinter();
    // A print job that failed: the document is abandoned, the preview is
    // the target again and the user is told, unless it was Cancel.
    void printFailed(const QString& context);
    void fontSize(PrintSurface& target, double points);
    // A page's start: the target prepared, its tab stops, and five empty
    // lines at `points` from the top.
    void openPage(PrintSurface& target, double points);
    // Pages 2 to 4: the rows from `first` on, without the heading.
    void laterPage(PrintSurface& target, int first);
    void centred(PrintSurface& target, const QString& text);
    // Prints a row's text at the current position, fitted into `room`
    // inches: whole, smaller down to 6 points, or cut with the mark.
    // Measured on the printer in the row's font, so that the preview shows
    // what the paper does.
    void printInRoom(PrintSurface& target, const QString& text, double room);
};

} // namespace kb
