#pragma once

// The merit-mark worksheet: one grid row per member on the unit's
// merit-mark list (table MeritMarks) with courses taught, service memo and
// status. Opened modally from the main window's "MM" button; the hub of the
// merit-mark forms (import, committee, submission). Its code is split by
// concern: the window and its fill (MMGrid.cpp), the records and statuses
// (MMGridRecords.cpp), in-place editing (MMGridEdit.cpp), the list commands
// (MMGridList.cpp), the menus (MMGridMenus.cpp), the status file
// (MMGridStatusUpdate.cpp), the committee (MMGridCommittee.cpp), the
// spell check (MMGridSpell.cpp) and the column widths (MMGridWidths.cpp).

#include "meritmarks/MeritMarkRecord.h"
#include "platform/jet/Dao.h"

#include <QDialog>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace kb {

class DropDownCombo;
class FlexGrid;

class MMGrid : public QDialog {
    Q_OBJECT
public:
    static constexpr long kHelpContext = 1001;
    // Grid columns.
    enum Column {
        colID,
        colPrec,
        colName,
        colCert,
        colTag,
        colC1name,
        colC1taught,
        colC1proct,
        colC2name,
        colC2taught,
        colC2proct,
        colMemo,
        colStatus,
        colSquadron,
        colCount
    };
    static constexpr int kHeaderRows = 2;
    // Height of a memo row while the memo column is current, twips.
    static constexpr int kMemoRowHeight = 2000;

    explicit MMGrid(QWidget* parent = nullptr);
    ~MMGrid() override;

    // Controls.
    QMenuBar* menuBar = nullptr;
    QWidget* Client = nullptr; // the window's inner area below the menu bar
    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLineEdit* txtFind = nullptr;
    QPushButton* cmdClearMM = nullptr;
    QPushButton* cmdClearAll = nullptr;
    QPushButton* cmdTagStatus = nullptr;
    DropDownCombo* cmbCount = nullptr;
    QLabel* lblCount = nullptr;
    QCheckBox* ChkBackup = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdAddTagged = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdAddall = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdRemove = nullptr;
    QComboBox* cmbName = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* Label2 = nullptr;
    FlexGrid* Grid = nullptr;
    QLineEdit* EditText = nullptr;
    // The memo's editor: wrapped over the memo's tall cell, so a long memo
    // can be read while it is edited.
    QPlainTextEdit* MemoText = nullptr;
    QComboBox* cmbCourses = nullptr;
    QScrollBar* VScroll1 = nullptr;

    // Menus.
    QAction* mnuFile = nullptr;
    QAction* mnuFileSBS = nullptr;
    QAction* mnuImport = nullptr;
    QAction* mnuSubStatUpdate = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveTag = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuEditSpell = nullptr;
    QAction* mnuStatus = nullptr;
    QAction* mnuStatusOrg = nullptr;
    QAction* mnuStatusResub = nullptr;
    QAction* mnuClearStatus = nullptr;
    QAction* mnuSubmit2Accept = nullptr;
    QAction* mnuStatusRemNE = nullptr;
    QAction* mnuStatusRemRej = nullptr;
    QAction* mnuStatusRemNR = nullptr;
    QAction* mnuStatRemTag = nullptr;
    QAction* mnuOptions = nullptr;
    QMenu* mnuMMstatus = nullptr; // the status pop-up, not on the menu bar
    std::array<QAction*, 11> mnuMMstat {}; // items 1 to 10

    // Records and statuses.
    MeritMarkRecord CurMM; // the selected row as stored
    MeritMarkRecord NewMM; // the working copy an edit changes
    void CurMMclear();
    void NewMMclear();
    void NewMM2CurMM();
    void CurMM2DB();
    // False when the write failed (told in the general error box).
    bool UpdateMM();
    void StatusText(const QString& Mode);
    QString GetStatus() const;
    void FillcmbCount();
    void CountStatus();
    void FixFieldLength(const QString& Table, const QString& Field, long Size);

    // The window and its fill.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void LoadHeaders();
    void LoadFields();
    void FillGrid();
    void EditMode();
    void GridMode();
    void Paintcontrols();

    // Editing.
    void ProcessEditText();
    void EnterCourseName(QString& Code, bool& Changed);
    void EnterCourseData(long& Count, bool& Changed);
    void UpdateTag();
    void CheckText(int Col, const QString& Text);
    Q_INVOKABLE void MouseWheel(long Delta);
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Grid_MouseDown(int Button);
    void Grid_GotFocus();
    void Grid_SelChange();
    void Grid_RowColChange();
    void EditText_KeyPress(int& KeyAscii);
    void EditText_KeyUp();
    void EditText_DblClick();
    void EditText_GotFocus();
    void MemoText_KeyPress(int& KeyAscii);
    void MemoText_KeyUp();
    void cmbCourses_KeyDown(int KeyCode);
    void cmbCourses_KeyPress(int KeyAscii);
    void cmbCourses_Click();
    void VScroll1_Change();
    void VScroll1_KeyPress(int KeyAscii);

    // List commands.
    void cmdAdd_Click();
    void cmdAddall_Click();
    void cmdAddTagged_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdClearMM_Click();
    void cmdClearAll_Click();
    void cmdTagStatus_Click();
    void cmbCount_Click();
    void cmbCount_DropDown();
    void ChkBackup_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    void AddAll(bool TaggedOnly);
    void RemoveEm(const QString& Status);
    void OpenFileDialog(bool TaggedOnly);
    void SetButtons();
    bool RSbutton() const;
    void SetPopup();
    void OpenErrFile();
    void GoldenEye();
    void NS_Message();

    // Menus.
    void mnuMMstat_Click(int Index);
    void mnuFileSBS_Click();
    void mnuImport_Click();
    void mnuSubStatUpdate_Click();
    void mnuSave_Click();
    void mnuSaveTag_Click();
    void mnuExit_Click();
    void mnuStatusOrg_Click();
    void mnuStatusResub_Click();
    void mnuClearStatus_Click();
    void mnuSubmit2Accept_Click();
    void mnuStatusRemNE_Click();
    void mnuStatusRemRej_Click();
    void mnuStatusRemNR_Click();
    void mnuStatRemTag_Click();
    void txtFind_Change();
    void txtFind_Click();

    // Committee.
    void mnuOptions_Click();
    void LoadCommittee();

    // Spell check of the service memos.
    bool IsWord();
    void mnuEditSpell_Click();

    // Window state.
    QStringList ColFieldName;
    std::array<QStringList, kHeaderRows> HeaderText;
    QStringList ColWidthText;
    std::vector<long> RowMemID;
    std::vector<long> NameMemID;
    QString EligibleSQL;
    bool FirstActivation = false;
    bool HookPending = false;
    bool CommitteePending = false;
    bool SortByStatus = false;
    bool GridLoaded = false;
    bool NoMMrecords = false;
    bool SquadErrorShown = false;
    bool RefillNeeded = false;
    bool BackupOnSave = false;
    bool Unloaded = false; // the activation gave up: the window closes
    // The row-selection state of FindMemberRow.
    int CurrentRow = 0;
    bool RowFound = false;
    // The recorded cell of an open edit.
    QString EditCellText;
    int EditCol = 0;
    int EditRow = 0;
    int EditLastKey = 0;
    bool CourseKeyNav = false;
    bool RightButtonDown = false;
    bool NewTagValue = false;
    // The squadron-name error report and its message parts.
    QString ErrFilePath;
    QString NSHead;
    QString NSMembers;
    QString NSTail;
    // The committee chosen before "Select Committee" opened the dialog.
    QString PrevOrg;
    long PrevOfficerID = 0;
    QString PrevOrgNum;
    QString PrevCommittee;
    QString PrevOfficerName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectControls();
    void layOutPanel();
    void fillPass();
    struct FillFields;
    FillFields fillFields(const jet::RecordsetPtr& listed);
    void fillRow(int row, const FillFields& f);
    void openEligible();
    void ensureEligible();
    jet::RecordsetPtr openListed();
    qreal widthBound(const QString& text);
    void settleWidthTexts();
    void placeGrid();
    void sortRows();
    void readRowMemIDs();
    void openEditor();
    void openMemoEditor(int left, int top);
    void cancelEdit();
    void hideEditors();
    void takeCourse();
    void resetTallRow();
    void showRecord(int row, const MeritMarkRecord& record);
    void changeAllStatus(const QString& from, const QString& to);
    void restorePrevChoice();
    void keepPrevChoice();
    void refillAtTop();
    void setTags(const std::vector<long>& ids, bool tagged);
    void addRow(const jet::RecordsetPtr& member);
    QString squadronName(const QString& squadron);

    QFile errFile_;
    jet::RecordsetPtr courseRS_;
    // The eligible members as last opened into gRS by this window.
    jet::RecordsetPtr eligibleRS_;
    // Squadron names by number, as the add commands look them up.
    QHash<long, QString> squadNames_;
    int tallRow_ = -1;
    // The course list's entry as it opened over its cell; -1 once a key
    // moved it.
    int courseOpenIndex_ = -1;
    // Width in pixels of each ColWidthText entry, -1 until measured.
    std::vector<int> colWidthPx_;
    // A text checked that may be wider than its column's width text, and
    // the most it can measure.
    struct WidthCandidate {
        qreal bound = 0;
        QString text;
    };
    // Each column's texts checked since the widths were last settled, in
    // the order checked.
    std::vector<std::vector<WidthCandidate>> widthCandidates_;
    // The grid font's advance of each character up to 255, and what each
    // pair of them shaped together adds to their advances (-1 until
    // measured), once the first text is checked.
    std::vector<qreal> charAdvance_;
    std::vector<qreal> pairExcess_;
    bool fillTouched_ = false;
    bool loaded_ = true;
};

} // namespace kb
