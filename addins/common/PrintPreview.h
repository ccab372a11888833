#pragma once

// The print preview of a history report: the report's pages one at a time
// on a page picture at two scales, planned by a dry run (Flyby) that finds
// the continuation pages of the flowing page, and printed page by page or
// whole. Each add-in gives it its footer text and its four page procedures
// (a subclass); the frame here draws lines, flowing text, the footer and
// officer rows for them.

#include "platform/print/SurfaceTarget.h"
#include "platform/print/TextFit.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <map>
#include <memory>
#include <set>

class QGroupBox;
class QPushButton;

namespace kb {
class DrawingBox;
class PageCounter;
class PreviewPane;
class PrintSurface;
}

namespace kbaddin {

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    PrintPreview(const QString& footerText, QWidget* parent = nullptr);
    ~PrintPreview() override;

    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdPrintPage = nullptr;
    QPushButton* cmdPrintAll = nullptr;
    QPushButton* cmdClose = nullptr;
    kb::PageCounter* lblPageNo = nullptr;
    // The viewport; its PicPage is the page canvas.
    kb::PreviewPane* Picture1 = nullptr;
    kb::DrawingBox* PicPage() const;

    // "S" drawing on the page canvas, "P" on the printer.
    QString TargetFlag = QStringLiteral("S");
    double PreviewScale() const;
    // The printer's unprintable strips and printable size, inches.
    double LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    double PrintWidth = 0, PrintHeight = 0;
    // Set by each page: the last line it may use, and the y of line 0.
    int MaxLine = 55;
    double PageTop = 0.5;
    bool PageFull = false;
    double ColX1 = 0, ColX2 = 0, ColX3 = 0;
    int CurPage = 0;
    int PageCount = 0;
    bool InFlyby = false;
    // The carry-over plan: text carried to page k, the block page k resumes
    // (0: no page k), and the blocks moved whole off a page. They grow with
    // the pages.
    std::map<int, QString> ContText;
    std::map<int, int> ResumeBlock;
    std::set<std::pair<int, int>> SkipTable;

    const QString FooterText;

    // --- the frame's drawing procedures
    void SetTarget(kb::PrintSurface& target);
    // One line at (X, Y) in F points (c: centred; E: stays on the line, not
    // counted). A counted line past MaxLine is refused: nothing drawn, true.
    bool PrintLine(kb::PrintSurface& target, const QString& txt, double X, double Y, double F, bool c, bool E,
        int& L, bool B);
    // PrintLine of txt in the room from X to `end` (positions on the
    // target): whole, or smaller in quarter points down to the smallest
    // printed size, then cut with the mark. Measured on the printer, so
    // that the preview shows what the paper does.
    bool PrintFitted(kb::PrintSurface& target, const QString& txt, double X, double end, double Y, double F,
        bool E, int& L, bool B);
    // The lines ParseText needs for txt.
    long CountLines(kb::PrintSurface& target, const QString& txt, double lTab);
    // Word-wraps and prints txt from line Lcount; when the page fills it
    // leaves the unprinted rest in txt and returns true.
    bool ParseText(
        kb::PrintSurface& target, QString& txt, double lTab, int& Lcount, double Lspace, double Ytop);
    // Whether a block starting past line 41 moves whole to the next page
    // (the flyby decides and records it; the drawing follows the record).
    bool SetSkip(kb::PrintSurface& target, QString& txt, double lTab, int max, int& Count, int page, int Sect);
    void PrintFooter(kb::PrintSurface& target, double LineSpace, double iTab);
    // Officer row i as printed: O with its office title; N leaves out "None".
    QString FormatName(int i, bool O, bool N) const;
    void Flyby();
    void PaintControls();

    // --- each program's pages
    virtual void Page1(kb::PrintSurface& target) = 0;
    virtual void Page2(kb::PrintSurface& target) = 0;
    virtual void Page3(kb::PrintSurface& target) = 0;
    // Page 4 (page 0) or continuation page `page`: "Continued:" and the
    // carried text, then the program's blocks (flow); the flyby records
    // the carry-over.
    void Page4(kb::PrintSurface& target, int page);
    // Page `page` on the target.
    void DrawPage(kb::PrintSurface& target, int page);

    // --- what the pages share
    // The pitch of the page being drawn and its line counter.
    double LineHeight = 0;
    int Count = 0;
    // A page's start: target, pitch (PrintHeight / divisor), last line,
    // top; the counter at 0.
    void beginPage(kb::PrintSurface& target, double divisor, int maxLine);
    double lineY() const { return Count * LineHeight + PageTop; }
    // Where a line of the page ends (a preview position): the printable
    // area's right edge less the right margin, for fixed and flowing lines
    // alike.
    double lineEnd() const;
    // What a text leaves free before the next column's.
    static constexpr double ColumnGap = kb::ColumnGap;
    // Where a text of the three list columns ends (target positions, as
    // ColX1..ColX3 are): short of the next column, or at the line's end.
    double columnEnd(double x) const;
    // A line at the counter's line at x (a preview position), fitted into
    // the room up to `end` (0: the line's end); E stays on the line (not
    // counted). True when the page was full.
    bool line(kb::PrintSurface& target, const QString& text, double x, double points, bool bold,
        bool E = false, double end = 0);
    bool centred(kb::PrintSurface& target, const QString& text, double points = 10);
    // The submitting officer, the signature line and the directions on
    // lines 43 to 55; false when the page was full.
    bool signature(kb::PrintSurface& target, double x);
    // The officer's city, state and ZIP, as far as they have text.
    static QString placeLine();
    // Page 4's blocks from `next` on (1: the page's start), each program's
    // own; false when the page stopped, leaving the block reached in Block
    // and the text it carries in `carried`.
    virtual bool flow(kb::PrintSurface& target, int next, int& Block, QString& carried) = 0;
    // Block b of page 4 with its text: a blank line first when asked; with
    // the skip test it may move whole to the next page (SetSkip); then
    // printed by ParseText. False when the page stopped, the rest carried.
    bool flowBlock(kb::PrintSurface& target, int b, bool blankBefore, bool skipTest, int& Block, QString& carried);
    // Block b's text of page 4 (its label and report text), each program's
    // own.
    virtual QString blockText(int b) const = 0;
    // The target the pages draw on now: the printer or the page canvas.
    kb::PrintSurface& CurrentTarget();
    // An x position of a page: less the printer's left margin on paper.
    double PageX(double x) const;

    // --- events
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int KeyCode);
    void cmdNext_Click();
    void cmdPrev_Click();
    void cmdPrintPage_Click();
    void cmdPrintAll_Click();
    void cmdClose_Click();
    void PicPage_DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void showPageLabel();
    // The printer dialog; false on Cancel.
    bool choosePrinter();
    void printFailed(const QString& procedure);
    // The report's forms are Letter, whatever paper the system names: the
    // page shows that sheet, and each print dialog starts from it.
    static void useLetterPaper();
    // After a print job the page is drawn on the Letter sheet again, planned
    // anew when the paper chosen for the job was another (true), so the page
    // keeps its size.
    bool afterJob();
    // Plans the pages again when the printer just chosen measures otherwise
    // than the one planned on, so that the paper is cut where the plan says;
    // the page shown stays. True when it planned again.
    bool planForPrinter();
    // The page the flyby plans on: the page canvas's size and scale, on
    // which the drawing calls only move the position and nothing is kept.
    kb::PrintSurface& planningPage();
    // The usable width of a text line at lTab (as the page procedures pass
    // it), the same on the page canvas and on paper.
    double available(double lTab) const;
    // One printed line of a text, and where the CR LF that ends its
    // paragraph stands in the text (-1: the last paragraph).
    struct CutLine {
        QString text;
        qsizetype paraEnd;
    };
    // A text cut into its lines: the one cut ParseText and CountLines use,
    // so that the plan and the pages agree.
    QList<CutLine> cutText(const QString& txt, double avail);
    bool activated_ = false;
    std::unique_ptr<kb::PrintSurface> planPage_;
    // The printer the plan was made on.
    kb::PageGeometry plannedFor_;
    // The texts cut since the plan began, for the line width cutsAvail_:
    // the plan, its skip tests and the pages cut the same texts on the same
    // printer.
    QHash<QString, QList<CutLine>> cuts_;
    double cutsAvail_ = -1;
    // Page 4's block texts as the plan saw them, by block: made once per
    // plan, so the pages print the texts planned.
    std::map<int, QString> blockTexts_;
};

} // namespace kbaddin
