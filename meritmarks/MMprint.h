#pragma once

// The merit-mark report window "Print Merit Mark Submittal": previews and
// prints a cover sheet, list pages (40 recommendations a page) and detail
// pages (each recommendation with its courses and service memo) of the
// categories the user ticks. Shown modally from the main window's Reports
// menu. The report's data side (counts, query, pages, memo wrap) is in
// MMprintContent.cpp, the pages in MMprintPages.cpp, the window, paging and
// print job here.

#include "meritmarks/MeritMarkRecord.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kb {

class DrawingBox;
class PreviewPane;
class PrintSurface;

// The report's categories, in the order of the boxes, and their letters.
inline constexpr int kMMCategories = 6;

// The memo as print lines of at most 40 characters (a word longer than
// that and followed by a blank stands on a longer line of its own; a last
// word longer than 40 is broken after 40); at most 40 lines.
QStringList WrapMemo(const QString& memo);

// The status words of the list page's status column; empty for a letter
// outside the report.
QString PrecTxt(const QString& letter);

class MMprint : public QDialog {
    Q_OBJECT
public:
    static constexpr long kHelpContext = 3509;
    static constexpr int kListRows = 40;
    static constexpr int kDetailLines = 40;

    explicit MMprint(QWidget* parent = nullptr);
    ~MMprint() override;

    QGroupBox* Frame5 = nullptr;
    QLabel* Label3 = nullptr;
    std::array<QPushButton*, 7> Button1 {}; // 1 to 6
    QGroupBox* Frame3 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QCheckBox*, kMMCategories> chkContent {};
    QLabel* Label1 = nullptr;
    QPushButton* cmdClose = nullptr;
    PreviewPane* Picture2 = nullptr;
    DrawingBox* PicPage = nullptr;

    // The window.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Paintcontrols();
    void ButEnable(bool enabled);
    void Button1_Click(int Index);
    void chkContent_Click(int Index);
    void cmdClose_Click();
    void PrintMain(int Index);
    // False when a page failed (told, and the document abandoned).
    bool PrintMaster(int Index);
    double PreviewScale() const;

    // The content.
    void CheckMTset();
    void SubOfficerData(long officerID);
    void FillContent();
    void PageCount();
    void ListCount();
    void NextRecord();
    void CurMM2DB();
    int ParseMemo();

    // The pages; false when the page failed (told; on the printer the
    // document is abandoned).
    void SetTarget(PrintSurface& target, bool toPrinter, double scale);
    bool PrintCover(PrintSurface& target, bool toPrinter, double scale);
    bool PrintList(PrintSurface& target, bool toPrinter, double scale);
    bool PrintMM(PrintSurface& target, bool toPrinter, double scale);

    // Report state.
    std::array<long, kMMCategories> CategoryCount {};
    int RecordTotal = 0;
    bool ReportEmpty = true;
    QString ReportSQL;
    QString ReportYear;
    int ListPages = 0;
    int DetailPages = 0;
    std::vector<long> ListPageStart; // element p: Mem_ID of page p's first record
    std::vector<long> DetailPageStart;
    MeritMarkRecord CurMM; // MM_Squadron holds the squadron's name
    // The member's "Last, First" whole: the record's name field keeps 32
    // characters, and a name printed cut there would read as a whole one.
    QString CurName;
    QStringList MemoLine; // element 0 unused
    struct Officer {
        long id = 0;
        QString rank;
        QString grade;
        QString name;
    } SubOfficer;
    double PrinterOffsetX = 0;
    double PrinterOffsetY = 0;
    int CurListPage = 0;
    int CurDetailPage = 0;
    int PageSection = 1;
    int PageKind = 0;
    int ShownPage = 0;
    bool FirstActivation = true;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void redrawShown();
    void showIndicator();
    // The report rows in the order of the report query, and the row of
    // each Mem_ID.
    bool moveToRow(long memId);
    bool atEnd() const { return row_ >= rows_.size(); }
    void moveNext() { ++row_; }
    // Draws the common head of list and detail pages; returns yHead.
    double pageHead(PrintSurface& target);
    bool pageFailed(const QString& context, bool toPrinter);

    struct ReportRow {
        MeritMarkRecord Record;
        QString Name;
    };
    std::vector<ReportRow> rows_;
    QHash<long, size_t> rowOf_;
    size_t row_ = 0;
    QHash<long, QString> squadNames_;
    std::array<QString, kMMCategories> captions_;
    double lh_ = 0;
    double rowH_ = 0;
    // Where the page's texts end, sheet inches: the rules' end, or the
    // printable area's where that is nearer.
    double textEnd_ = 8.0;
};

} // namespace kb
