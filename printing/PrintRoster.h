#pragma once

// The roster printer: lays out the chosen members as a roster table, a
// roster list, an organization table or list, mailing labels or the
// district's squadron officer-listing page, on the preview page or on the
// printer. One renderer per report kind draws a page on either target.
// The window itself is in PrintRoster.cpp; the preview and print job in
// PrintRosterPreview.cpp; header and footer in PrintRosterHeader.cpp; the
// record source and printable values in PrintRosterData.cpp; tabs, rules and
// truncation in PrintRosterTabs.cpp; the roster table and list pages in
// PrintRosterPages.cpp; the option controls in PrintRosterOptions.cpp; the
// organization table in PrintRosterOrg.cpp; the officer listing in
// PrintRosterK622.cpp; labels and bar codes in PrintRosterLabels.cpp; named
// layouts in PrintRosterLayouts.cpp; the example pages in
// PrintRosterSamples.cpp.

#include "platform/jet/Dao.h"
#include "platform/print/TextFit.h"

#include <QDialog>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace kb {

class DropDownCombo;
class PreviewPane;
class PrintSurface;

// The printer's header text: the unit's name or a saved query's name. It
// keeps what the printer last left in it while the program runs.
inline QString gRosterHeader;
// The footer text and the organization kinds' header, kept likewise.
inline QString gPrintFooter;
inline QString gOrgPrintHeader;
// Copies the printer dialog last asked for; the job prints each itself.
inline int gPrintCopies = 1;

// The report kinds, in the order of the kind list.
enum RosterKind : int {
    KindRosterTable = 0,
    KindOrgTable = 1,
    KindLabel = 2,
    KindRosterList = 3,
    KindOrgList = 4,
    KindK622 = 5,
};

// The alphabetic group of the current member: the first letter of its last
// name, upper-cased; empty without a last name.
QString LastNameLetter(const jet::RecordsetPtr& rs);

// A member's name in a name format from 0 to 9 (last or first name first,
// with the grade, the rank, or both), from its parts.
QString MemberName(int format, const QString& last, const QString& first, const QString& grade, const QString& rank);

// The state and ZIP code that end a city-state-zip text (", ST 12345-6789"):
// their length with the comma before them; 0 when the text has no comma.
qsizetype StateZipLength(const QString& cityStateZip);

// Sets a flag (the window's ControlsBusy) for a scope and puts back what it
// was, so that a step run inside another keeps the outer one's guard.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : flag_(flag)
        , was_(flag)
    {
        flag_ = true;
    }
    ~FlagScope() { flag_ = was_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

// One line of the organization page table.
struct OrgLine {
    QString OrgText;
    bool OrgMemberLine = false;
    bool OrgUnderline = false;
    bool OrgBold = false;
    bool OrgLarger = false;
};
// A page of the organization table: columns 1..3, lines 1..64 (a line past
// the column's last may be written; it is not drawn).
using OrgPage = std::array<std::array<OrgLine, 65>, 4>;

// A room without bound, in inches.
constexpr double Unbounded = 1e9;

// How a list cell is printed: its size in points (0 for the page font's),
// and whether it was cut.
struct CellFit {
    double Size = 0;
    bool Cut = false;
};

// Stands in a roster-table entry's or a label's rows for a defined row
// whose text is blank: it takes no line, and the rows below move up.
inline const QString SkippedRow = QStringLiteral("^^!^^");

// How the rows of a roster-table entry or of a label fit the height they
// have: the size no row is printed larger than (points on paper), the
// distance from a line's top to the next one's at it (inches), the lines
// the rows take down to the last that holds text, and the last row
// printed. `LeftOff` when the rows below it do not fit even at the
// smallest printed size.
struct RowsFit {
    double Size = 0;
    double Pitch = 0;
    int TextLines = 0;
    int LastRow = 6;
    bool LeftOff = false;
};

// Fits rows 1 to `last` of `rows` (a skipped row takes no line, an empty
// one its line) into `height` inches from the first row's top: in the
// printer's size, or smaller in quarter points down to `smallest` where
// the lines down to the last that holds text are taller; those that still
// do not fit are left off. Measured on the printer, which keeps its size.
RowsFit FitRowsToHeight(const std::array<QString, 8>& rows, int last, double height, PrintSurface& printer,
    double smallest);
// Where rows were left off, ends the last row shown that holds text with
// the mark, fitted into `room` inches as any row is: smaller down to
// `smallest`, then cut where the mark still has no room beside it, and
// counted as cut in `cells`. A row already cut carries the mark. Measured
// on the printer in the rows' size; it keeps that size.
void MarkRowsLeftOff(std::array<QString, 8>& rows, std::array<CellFit, 8>& cells, const RowsFit& lines, double room,
    double smallest, PrintSurface& printer);

// The colour of a label position that is free on the sheet.
constexpr long LabelFree = 0x80FF80;

// A label's rows as they are printed: each row's text (a street put on two
// lines holds a line break), its size and whether it was cut; `Cut` when
// any row was, or rows were left off, in the room its rows have (inches).
// With the bar code: where its baseline stands below the first row's top
// (inches), and whether the label has no room for it.
struct LabelFit {
    std::array<QString, 8> Rows {}; // 1..7
    std::array<CellFit, 8> Fit {};
    bool Cut = false;
    double Room = 0;
    // The rows' size and line distance, the page font's or smaller where
    // the rows are taller than the label in it, and the last row printed.
    RowsFit Lines;
    double BarBaseline = 0;
    bool NoRoomForBarCode = false;
    // What does not fit the label: a row cut, or the bar code left off.
    bool Short() const { return Cut || NoRoomForBarCode; }
};

// Before it is shown: gQuerySQL holds the member selection, gFormResult
// "tags" for the tagged records, and gRosterHeader the header text.
class PrintRoster : public QDialog {
    Q_OBJECT
public:
    explicit PrintRoster(QWidget* parent = nullptr);
    ~PrintRoster() override;

    // --- controls
    DropDownCombo* cmbReport;
    QPushButton* ExitBut;
    QLineEdit* txtDummy;
    QLabel* AveryStuff;
    PreviewPane* Picture1;

    QGroupBox* Frame10; // Print Options
    QPushButton* cmdClearPage;
    std::array<QPushButton*, 2> PrintBut {};
    QPushButton* cmdPrev;
    QPushButton* cmdNext;
    QPushButton* cmdP1;
    QLabel* Label4;

    QGroupBox* Frame7; // page layouts
    DropDownCombo* Combo1;
    QPushButton* cmdPLsave;
    QPushButton* cmdPLget;
    QPushButton* cmdPLdelete;
    QPushButton* cmdSample;

    QGroupBox* Frame1; // Page Options
    QCheckBox* CKHeader;
    QLineEdit* HeaderBox;
    QCheckBox* ckHeadBold;
    QCheckBox* chkHLF;
    QCheckBox* CKHeadUnder;
    QCheckBox* chkHeadLine;
    QCheckBox* CKFooter;
    QLineEdit* FooterBox;
    QCheckBox* chkFootLine;
    QCheckBox* CKdate;
    QLineEdit* DateBox;
    QPushButton* cmdToday;
    QMenu* MnuAnchor;
    QCheckBox* CKPageNo;
    QSpinBox* UpDown1;
    QLabel* Label1;
    QCheckBox* CKalpha;
    QCheckBox* chkFlip;
    QPushButton* cmdFont;
    QLabel* Label19;
    QLabel* Label20;
    QLabel* Label21;
    std::array<QRadioButton*, 2> optSize {};
    QCheckBox* chkLSP;

    QGroupBox* Frame13; // Labels Available
    std::array<QLabel*, 30> Label12 {};
    QLabel* Label16;
    QPushButton* cmdRemnant;
    QGroupBox* Frame17; // label font
    QPushButton* cmdFont2;
    QLabel* Label27;
    QLabel* Label26;
    QLabel* Label25;

    QGroupBox* Frame14; // Record Content
    std::array<QRadioButton*, 5> optContent {};
    DropDownCombo* Combo2;
    DropDownCombo* Combo6;
    QLineEdit* txtItem;
    std::array<QRadioButton*, 7> optLine {}; // 1..6
    QPushButton* cmdAdd;
    QPushButton* cmdUndo;
    QPushButton* cmdClear;
    QPushButton* cmdClearall;
    QCheckBox* chkClean;
    QCheckBox* chkBarcode;
    QCheckBox* chkSS;
    QCheckBox* chkSquadonly;
    QPushButton* cmdOrgOpt;

    QGroupBox* Frame2; // organization name format
    DropDownCombo* Combo3;
    QGroupBox* Frame4; // Organization Page Options
    std::array<QCheckBox*, 8> chkorg {};
    QGroupBox* Frame9; // Include Options
    std::array<QCheckBox*, 10> chkT3 {}; // 1..9
    QPushButton* cmdOrgCheck;

    QGroupBox* Frame8; // List Header / Footer
    QCheckBox* chkListNoteUp;
    QLineEdit* txtListNoteUp;
    QCheckBox* chkLNUbold;
    QCheckBox* chkLNUbig;
    QCheckBox* chkListNoteDn;
    QLineEdit* txtListNoteDn;
    QCheckBox* chkLNDbold;
    QCheckBox* chkColHead;
    QCheckBox* chkColH_B;
    QCheckBox* chkColH_UL;
    QSpinBox* UpDown6;
    QLineEdit* txtColHead;

    QGroupBox* Frame3; // Text Position
    std::array<QRadioButton*, 3> optextpo {};
    QScrollBar* HS_1;
    QScrollBar* HS_2;
    QScrollBar* HS_3;
    QScrollBar* HS_5;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label13;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label14;
    QLabel* Label11;
    QGroupBox* Frame6; // Columns
    std::array<QRadioButton*, 3> OPcols {};
    QCheckBox* chkColSep;
    QPushButton* cmdResetTabs;

    // --- window state
    std::array<bool, 6> ReportKind {};
    bool NoOrg = false;
    bool ControlsBusy = false;
    bool RefuseLoad = false;
    bool FirstPaint = false;
    bool LayoutLoading = false;
    QString SavedListSource;
    jet::RecordsetPtr MemberSet;
    bool SourceEmpty = false;
    bool IsSquadronDB = true;
    QString RankField = QStringLiteral("SquadRank");
    int SavedScaleMode = 1;
    QString PageFontName = QStringLiteral("Arial");
    long PageFontSize = 9;
    bool PageFontBold = false;
    bool PageFontItalic = false;
    int ColumnCount = 3;
    int CurrentRow = 1;
    int ContentKind = 0;

    // --- named page layouts
    jet::RecordsetPtr LayoutSet;
    QString CurrentLayout;

    // --- page model
    QString PrintTarget = QStringLiteral("S");
    long CurPage = 0;
    long PageCount = 0;
    bool RestartPages = false;
    bool ReportEnd = false;
    bool Repainting = false;
    // While a print job runs, the pages the preview would show are stepped
    // through on a blank page instead, so the preview is not drawn for
    // every printed page.
    bool Stepping = false;
    bool ListFitsPage = false;
    double PrintOffsetX = 0;
    double PrintOffsetY = 0;
    long OrgPos = 0;
    long OrgCount = 0;
    std::vector<OrgPage> OrgTable;
    int JobCount = 0;
    QStringList JobNames;
    QStringList JobCodes;
    QList<QStringList> K622Table;
    long K622Pages = 0;
    std::array<QString, 6> PageSquads;
    long LabelSheet = 0;
    long SheetFree = 0;
    long LabelCapacity = 0;

    // --- record source and values
    QString FormatUserField;
    QStringList SquadCodes;
    QStringList SquadNames;
    QList<long> SquadNumbers;
    int LastNameFormat = 0;
    int LastOrgFormat = 0;

    // --- tabs
    std::array<int, 4> CenteredTab {}; // 1..3
    std::array<double, 4> TruncWidth {}; // 1..3, never past the printable edge
    // How far left the roster table, the organization table and the
    // officer listing move on a sheet narrower than Letter, so that their
    // columns keep their Letter widths (inches).
    double TableShift = 0;

    // --- page contents
    std::array<std::array<QString, 8>, 10> EntryRows {}; // slot 1..9, row 1..7
    // How many characters at the end of each entry row stay whole when the
    // row is cut: the state and ZIP code of a city-state-zip row.
    std::array<std::array<qsizetype, 8>, 10> EntryKeep {};
    std::array<std::array<QString, 21>, 61> ListCells {}; // line 1..60, column 1..20
    // How the cells that do not fit the page in the page font are printed:
    // smaller, on two lines (the cell's text holds a line break), or cut.
    std::array<std::array<CellFit, 21>, 61> ListFit {};
    QString AlphaLetter;
    QString PageStartLetter;
    long PageStartID = 0;
    QVariant PageStartMark;
    QString BarcodeSource;
    std::array<std::array<QString, 8>, 30> LabelText {}; // position 0..29, row 1..7
    // How many characters at the end of each label row stay whole when the
    // row is too wide: the state and ZIP code of a city-state-zip row.
    std::array<std::array<qsizetype, 8>, 30> LabelKeep {};
    // Where the second line of the street begins in each label row that
    // holds one (the member's Address2), so that a street put on two lines
    // is parted there; 0 for none.
    std::array<std::array<qsizetype, 8>, 30> LabelBreak {};
    std::array<QString, 30> BarMask {};
    std::array<QString, 10> BarPatterns {};
    int ColumnNo = 1;
    bool ColumnsByProgram = false;

    // --- row definitions
    std::array<QString, 7> TableRows {}; // 1..6
    std::array<QString, 7> LabelRows {}; // 1..6
    QString ListRow;
    std::array<QString, 20> ColumnHeads {};
    bool OrgAllChecked = false;

    // --- the window
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void LoadcmbReport();
    void SetOptPrint(int kind);
    // The kind number of the entry chosen in cmbReport.
    int ChosenKind() const;
    // Selects the entry carrying `kind`.
    void SelectKind(int kind);
    void PrintOptions();
    void cmbReport_Click();
    void ExitBut_Click();
    void DecideNoOrg();
    void DecideRankField();

    // --- target, preview and job
    bool SetTarget(PrintSurface& target);
    void ShowPage();
    void ShowPage1();
    void RepaintPage();
    void SetPage1();
    void CountPages();
    void PrintButCaption();
    void FontStuff();
    void PrintJob(bool ToEnd);
    void Paintcontrols();
    void cmdNext_Click();
    void cmdPrev_Click();
    void cmdP1_Click();
    void PrintBut_Click(int Index);
    // Draws the current kind's page on `target`; false when it failed.
    bool RenderPage(PrintSurface& target);
    PrintSurface& PicPage();
    double PreviewScale() const;
    // Sizes the preview page for `requested` (1: full size) in the shape
    // of the printer's sheet and gives it the sheet's inches.
    void ScalePreview(double requested);
    // Whether the preview page has the printer's sheet.
    bool ShowsPrinterSheet();

    // --- header and footer
    // The first empty line, the header and its rule.
    void PageTop(PrintSurface& target);
    // The half sheet's edges, on the preview.
    void HalfPageOutline(PrintSurface& target);
    void FitPaper(PrintSurface& target);
    void PrintHeader(PrintSurface& target);
    void PrintFooter(PrintSurface& target);

    // --- record source and values
    void SetMainDB();
    void OpenSource(const QString& sql);
    void SquadOnly();
    void FillSquadArray();
    void FindSquadName(const QString& number, QString& name);
    void iFillcmbField();
    QString GetData(const QString& key);
    QString GetNameFormat(int format);
    void GetUserField(int list);

    // --- tabs, rules, truncation
    void SetDefaultTabs();
    void SetTab1(double& tab, int index);
    void SetColumns(int kind);
    void SetUpDownControls(bool showC2, bool showC3);
    void cmdResetTabs_Click();
    void SetTruncationVal();
    // Fits a text `x` inches into a column (1 to 3) into the room it has
    // there, measured on the printer in its current font: whole, printed
    // smaller down to the smallest printed size, or cut with the mark, its
    // last `keep` characters staying whole. `size` is the size to print it
    // in (points on paper). A cut text turns the preview's colour red; true
    // when it was cut.
    bool TruncationTest(QString& text, int column, double x, double& size, qsizetype keep = 0);
    // The room of a text `x` inches into a column: to the next column, less
    // the gap, or to the printable edge.
    double ColumnRoom(int column, double x) const;
    // Fits a text into `room` inches as a column's text is, measured on the
    // printer in its current font; gives its width on paper at `size`, the
    // size to print it in.
    double FitInRoom(QString& text, double room, double& size);
    // Prints a text fitted to its room at `size` points on paper (0, or
    // one not below the target's own: the target's font) on the line of the
    // target's font, within `room` inches on the preview too, as PrintSized
    // does.
    void PrintFitted(PrintSurface& target, const QString& text, double size, double room = 0);
    // Where the text of a page may reach on the right, in sheet inches: the
    // printer's printable edge, or on the half sheet its right edge less
    // the printer's right margin.
    double PrintableRight() const;
    void LinesV(PrintSurface& target, double x);
    void LinesH(bool header, bool footer, PrintSurface& target);
    bool HalfLetter() const;

    // --- roster table and list pages
    bool PrintRost(PrintSurface& target);
    // Fits a roster-table entry's rows into its room in column ColumnNo,
    // `height` inches from its first row's top: rows taller than the
    // entry printed smaller, down to the smallest printed size, and those
    // that still do not fit left off, the mark ending the last row shown;
    // each row fitted to its width by TruncationTest, its last `keep`
    // characters staying whole. `cells`: each row's size and whether it
    // was cut. Measured on the printer, in its page font.
    RowsFit FitEntry(std::array<QString, 8>& rows, std::array<CellFit, 8>& cells,
        const std::array<qsizetype, 8>& keep, double height);
    void AssignAlpha(bool& failed);
    // With `keep`, each row's characters that stay whole when it is cut
    // (its state and ZIP code) are noted there.
    void RosterInfo(std::array<QString, 8>& rows, const std::array<QString, 7>& definitions,
        std::array<qsizetype, 8>* keep = nullptr);
    static void ParseRow(QString& text);
    bool PrintList(PrintSurface& target);
    // `pitch`: the distance from line to line, which decides whether a cell
    // may take two lines.
    void ListInfo(PrintSurface& target, std::array<double, 21>& widths, double tab, double pitch);
    // Fits a list page's lines into `room` inches, each line `pitch`
    // inches below the last.
    void FitListColumns(double room, const QStringList& items, double pitch);
    // Fits a list cell wider than its column's `width` inches: printed
    // smaller down to `smallest`, on two lines within `twoLines` inches
    // (0: one line only) where that prints it larger or whole, or cut with
    // the mark, its last `keep` characters staying whole.
    CellFit FitListCell(QString& cell, double width, double twoLines, double smallest, qsizetype keep);
    void ListRows(bool enable);
    // The items of a row definition, at most `limit`.
    static QStringList RowItems(const QString& definition, int limit);

    // --- options
    void cmdAdd_Click();
    void cmdUndo_Click();
    void cmdClear_Click();
    void cmdClearall_Click();
    void ClearFrame8();
    void cmdClearPage_Click();
    void cmdToday_Click();
    void MnuDate_Click(int Index);
    void cmdFont_Click();
    void Combo2_Click();
    void Combo3_Click();
    void LoadCombo2();
    void CKPageNo_Click();
    void UpDown1_Change();
    void HS_Change(int Index);
    void optextpo_Click(int Index);
    void OPcols_Click(int Index);
    void optSize_Click(int Index);
    void optContent_Click(int Index);
    void optLine_Click(int Index);
    void chkOrg_Click();
    void cmdOrgCheck_Click();
    void cmdOrgOpt_Click();
    void UpDown6_Change();
    void txtColHead_LostFocus();
    void HeaderBox_LostFocus();
    void FooterBox_LostFocus();
    void Combo6_Click();
    // The row definition the current kind edits (null for the others).
    QString* CurrentDefinition();
    static QStringList DateMenuCaptions(const QDate& day);

    // --- organization table
    QString Set_Org_SQL(const QString& level, long squadron);
    void MakeOrgArrays();
    QStringList ScanOrgForward(int& page, int& column, int& line, const QString& committee, bool& continued, int lines);
    bool PrintOrg(PrintSurface& target);
    // The line of the page table at (page, column, line), the table grown
    // to hold it.
    OrgLine& OrgAt(int page, int column, int line);
    // Puts the first department's bridge committees, whose titles begin on
    // page 1, column 1 at `titles`, in the bridge's order.
    void BridgeOrder(const std::vector<int>& titles, int lines);

    // --- squadron officer listing
    void FillJobNameArray();
    void MakeK622Table();
    void setK622tabs(double& t1, double& t2, double& t3, double& t4, double& t5);
    bool Print_K622(PrintSurface& target);
    // The text is fitted into `room` inches as a column's text is.
    void PrintAt(PrintSurface& target, QString& text, double x, double y, const QString& key, int index,
        double room = Unbounded);
    void PrintOfficer(
        PrintSurface& target, double x, double y, const QString& committee, const QString& squadron, int column);

    // --- labels and bar code
    bool PrintLabel(PrintSurface& target);
    void FillBarCode();
    QString ZipFromCSZ();
    void FillZipMask(QString& zip, int position);
    void DrawBarCode(PrintSurface& target, int position, double x, double y);
    void SetPrintBut1();
    // Button: 1 left, 2 right, as the mouse events report them.
    void Label12_MouseUp(int Index, int Button);
    void cmdRemnant_Click();
    void chkBarcode_Click();
    bool LabelAvailable(int position) const;
    // The current member's label rows, each row's characters that stay
    // whole when it is cut (its state and ZIP code) and where its street's
    // second line begins.
    void LabelInfo(std::array<QString, 8>& rows, std::array<qsizetype, 8>& keep, std::array<qsizetype, 8>& breaks);
    // Fits a label's rows into the label at sheet position `position`
    // (0..29), within what the printer reaches:
    // rows taller than the label printed smaller, down to the smallest
    // printed size, and those that still do not fit it left off, the mark
    // ending the last row shown; each row printed smaller for its width,
    // down to the smallest printed size; a street that still does not fit
    // on two lines where the label has a line to spare; what still does
    // not fit cut with the mark. Measured on the printer, in its page font.
    // With `barCode` (the label has a ZIP code to print as one) the bar
    // code stands 1.3 lines and 0.04 in below the last row, or higher where
    // that is past the label's bottom, clear of the rows and the edge; it
    // is left off where it cannot be.
    LabelFit FitLabel(const std::array<QString, 8>& rows, const std::array<qsizetype, 8>& keep,
        const std::array<qsizetype, 8>& breaks, int position, bool barCode);
    // The ZIP code of the current label's bar code, as its digits; empty
    // for none.
    QString LabelZip();
    // How many lines of text a label takes at the line height `h`: no more
    // than its rows (three before a bar code), nor than reach its bottom
    // `room` inches below its first row's top.
    int LabelLines(double h, double room) const;
    // How many labels of the sheet shown, and with `toEnd` of every sheet
    // after it, hold a row that is cut or have no room for their bar code.
    long CutLabels(bool toEnd);
    // Before labels print: tells how many hold an address that does not
    // fit and asks whether to print them so. False when the user stops.
    bool LabelsFitOrGoOn(bool toEnd);
    // The printer takes the label stock's paper while the label kind is
    // chosen, and its own paper back for the other kinds and at unload;
    // the preview follows the sheet.
    void UseStockPaper();
    // Every position of the label sheet free.
    void LabelsAllFree();

    // --- named page layouts and samples
    void LoadCombo1();
    void SavePageLayout();
    void GetPageLayout();
    void cmdPLsave_Click();
    void cmdPLget_Click();
    void cmdPLdelete_Click();
    // The entry of Combo1 chosen from its list; -1 for a typed name.
    int SelectedLayout() const;
    // Finds the layout of that name on LayoutSet (case and trailing
    // blanks ignored); false when there is none.
    bool FindLayout(const QString& name);
    void cmdSample_Click();
    void SampleDir();
    void SampleOrg();
    void StartSample(int kind, long fontSize);
    void SampleTitles();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildPrintOptions();
    void buildLayouts();
    void buildPageOptions();
    void buildLabels();
    void buildRecordContent();
    void buildOrganization();
    void buildListNotes();
    void buildTextPosition();
    void connectControls();
    void placePanels();
    void readPageFont();
    void showFont();
    bool renderFailed(const QString& context);
    // The page ShowPage draws on: the preview page, or the blank page of
    // the same size and scale while Stepping.
    PrintSurface& ShownPage();
    std::unique_ptr<PrintSurface> stepPage_;
    QButtonGroup* contentGroup_ = nullptr;
    QButtonGroup* lineGroup_ = nullptr;
    bool unloaded_ = false;
    // The printer's paper while it has the label stock's.
    std::optional<QPageSize> ownPaper_;
};

} // namespace kb
