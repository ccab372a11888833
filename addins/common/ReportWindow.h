#pragma once

// The report window both history add-ins build on: the File, Report and Help
// menus with their commands, the member list with Add and Rem, the data
// frame's dates, texts and submitting officer, the activity text, the grid's
// cell editing, the first activation and the closing with its save. The
// squadron window (K518grid) and the district window (K536grid) add their
// own controls and sections and say, through ReportWindowKind and a few
// virtual procedures, where they differ. The window-wide commands live in
// ReportWindow.cpp, the member list and cell editing in ReportWindowGrid.cpp.

#include "addins/common/AddinErrors.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportWindowShared.h"
#include "platform/Error.h"

#include <QMainWindow>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kb {
class FlexGrid;
}

namespace kbaddin {

// What tells one add-in's report window from the other's.
struct ReportWindowKind {
    const char* ObjectName;
    const char* DesignCaption;
    // File menu captions that differ.
    const char* ArchiveCaption;
    const char* SaveAsCaption;
    const char* NewCaption;
    const char* RefreshCaption;
    const char* ExitCaption;
    // The Help menu's topic command, and whether "Spell Check" stands on the
    // menu bar itself rather than in the Report menu.
    const char* HelpCaption;
    bool SpellOnMenuBar;
    // The archive file names' prefix ("k518_").
    const char* ArchivePrefix;
    const ChooserKind* Chooser;
    // The level of the offices the submitting officer is looked up at.
    const char* Level;
    // Add on a row of one of these officer blocks fills its first free row.
    std::pair<int, int> OfficerBlocks[2];
    // The officer section's column of the holder's last name; first name,
    // rank and grade follow it, the certificate number is in column 1.
    int OfficerLastCol;
    // Whether the grid is disabled while its edit box is shown (otherwise
    // it only stops being a tab stop).
    bool GridDisabledWhileEditing;
};

// Makes a member the holder of a report row (an office, a council or a
// recognition row).
template<class Row> void SetHolder(Row& row, const MemberFields& member)
{
    row.Cert = member.Cert;
    row.Last = member.Last;
    row.First = member.First;
    row.Rank = member.Rank;
    row.Grade = member.Grade;
}

class ReportWindow : public QMainWindow {
    Q_OBJECT
public:
    ReportWindow(const ReportWindowKind& kind, QWidget* parent);

    // --- menus
    QAction* mnuFile = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileRevert = nullptr;
    QAction* mnuFileAchive = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileCloseArchive = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFileDelete = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileFill = nullptr;
    QAction* mnuFileRefresh = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuPrintPreview = nullptr;
    QAction* mnuSubmit = nullptr;
    QAction* mnuSpell = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QAction* mnuHelpHow = nullptr;

    // --- member list
    QGroupBox* Frame8 = nullptr;
    QComboBox* cmbName = nullptr;
    QLineEdit* txtFind = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;

    // --- the data frame's controls both windows have
    QGroupBox* Frame1 = nullptr;
    QLabel* lblSquadNo = nullptr;
    QLabel* lblSno = nullptr;
    QLabel* lblDistrict = nullptr;
    QLabel* lblDist = nullptr;
    QCheckBox* chkInc = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* lblFrom = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLabel* lblTo = nullptr;
    QLineEdit* txtTo = nullptr;
    QLabel* lblSubDate = nullptr;
    QLineEdit* txtDate = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblSubO = nullptr;
    QPushButton* cmdSubO = nullptr;
    QPushButton* cmdSubOSearch = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtPub = nullptr;

    // --- activities
    QGroupBox* Frame11 = nullptr;
    std::vector<QRadioButton*> OptActivities;
    QPlainTextEdit* txtActivities = nullptr;

    // --- sections
    QGroupBox* Frame2 = nullptr;
    std::vector<QRadioButton*> OptGrid;
    kb::FlexGrid* Grid = nullptr;
    QLineEdit* Edittext = nullptr;

    // --- window state
    bool mFirstActivation = true;
    // A text box's edit not yet stored (set when it gets the focus).
    bool mPubTouched = false, mEmailTouched = false, mTitleTouched = false;
    std::vector<long> gMemIDList;
    DateBoxes* mDates = nullptr;
    ActivityEntry mActivity;
    // The section shown: 0 the officers, else the window's other sections.
    int mSection = 0;
    int mEditRow = 0, mEditCol = 0;
    int mLastEditKey = 0;
    bool mRightClick = false;

    // --- window (ReportWindow.cpp)
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    virtual void LoadFormData(bool Archive = false) = 0;
    void MenuControl();
    virtual void PaintControls();
    bool ArchiveOpen() const;
    Q_INVOKABLE void MouseWheel(long Rotation);
    bool NoDate();
    void textLostFocus(QLineEdit* box);
    virtual void OptActivities_Click(int Index) = 0;
    void txtActivities_LostFocus();

    // --- submitting officer
    void FindHistorian(const QString& title = {});
    void cmdSubO_Click();
    void cmdSubOSearch_Click();

    // --- commands
    void mnuFileSave_Click();
    void mnuFileRevert_Click();
    void mnuFileAchive_Click();
    void mnuFileOpen_Click();
    void mnuFileCloseArchive_Click();
    void mnuFileSaveAs_Click();
    void mnuFileDelete_Click();
    void mnuFileNew_Click();
    virtual void mnuFileFill_Click() = 0;
    void mnuFileRefresh_Click();
    void mnuFileClose_Click();
    void mnuPrintPreview_Click();
    void mnuSubmit_Click();
    void mnuSpell_Click();
    void mnuHelpAbout_Click();
    void mnuHelpHow_Click();
    // The submission address for the values held (the query values
    // encoded as a web form sends them).
    QString SubmissionAddress() const;

    // --- sections and cell editing (ReportWindowGrid.cpp)
    virtual void OptGrid_Click(int Index);
    virtual void FillGrid() = 0;
    void txtFind_Change();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Edittext_KeyPress(int& KeyAscii);
    virtual void Edittext_KeyUp() { }
    void ProcessEditText();
    void EditMode();
    void GridMode();

protected:
    // What each window does its own way.
    virtual bool SaveOpenReport() = 0;
    // "Start a New": true when the report in use is to be loaded again.
    virtual bool StartNewReport() = 0;
    // Opens the report database the chooser made the one in use.
    virtual bool ReopenReportDB() { return true; }
    virtual void ShowPreview() = 0;
    virtual QString OrgNum() const = 0;
    virtual bool WriteUpload() = 0;
    // The data folder's files that "Open Archive" could list.
    virtual QString ArchivePattern() const = 0;
    virtual QString& ActivityTextOf(int topic) = 0;
    // The unload has released the window: the program's pointer to it goes.
    virtual void Released() = 0;
    // Runs before the first activation loads the report.
    virtual void BeforeFirstLoad() { }
    // After a key in, or the focus leaving, the To box.
    virtual void ToBoxChanged() { }
    virtual bool CellEditable(int row, int col) const = 0;
    // The most characters the column behind a grid column holds (the edit
    // box takes no more).
    virtual int CellLimit(int col) const = 0;
    // Stores the edit box's trimmed text in the list behind the cell.
    virtual void StoreEdit(const QString& text) = 0;
    // A key typed in the edit box, after Enter, Tab and Escape.
    virtual void EditKey(int& /*KeyAscii*/) { }
    // Add and Rem in a section other than the officers'.
    virtual void AddToSection(int row, const MemberFields& member) = 0;
    virtual void RemoveFromSection(int row) = 0;

    // The controls both windows share are built by the window itself; this
    // connects them (before the window's own connections).
    void connectShared();
    // Fills the shared controls from the report values.
    void FillSharedValues();
    // The colours of the shared controls.
    void PaintShared();
    // A reload's first step: ends the date boxes' entry and the topic
    // being edited (no digits of the report before reach the one loaded,
    // the box the user no longer sees writes into no topic), clears the
    // section and topic options with their highlights, hides grid and text
    // and gives both frames their design captions again.
    void clearChoices();
    // The window's own highlights of the chosen section and topic go.
    virtual void ClearHighlights() { }
    // "Fill From Keelbook"'s watch dates and question; true to go on.
    bool FillConfirmed();
    // Shows the officer section afresh (after a fill).
    void ShowOfficers();
    // Gives the officer section's heading rows, from `firstCol` on, the
    // scheme's teal or, in mono, `monoShade`.
    void shadeHeadings(int firstCol, long monoShade);
    // Makes the grid as high as its rows, at most `limit` twips.
    void fitGridHeight(int limit);
    // Shows the submitting officer's name, e-mail and title.
    void showSubO();
    // Stores the boxes still being edited, as their focus loss does.
    void storePendingBoxes();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs a step; a database, file or clipboard error is told with the
    // procedure's name and the window and report stay as they are.
    template<class F> void guarded(const char* procedure, F&& step);

    const ReportWindowKind& kind_;

private:
    void buildMenus();
    bool editBoxEvent(QEvent* event);
    // Enables or disables what edit mode locks.
    void enableCommands(bool enabled);
    // Gives the grid the focus back after an edit.
    void gridBack();
    bool unloaded_ = false;
    // The section and activity frames' captions while nothing is chosen.
    QString frame2Caption_, frame11Caption_;
};

template<class F> void ReportWindow::guarded(const char* procedure, F&& step)
{
    try {
        step();
    } catch (const kb::Error&) {
        GeneralError(QLatin1String(kind_.ObjectName) + QStringLiteral(", ") + QLatin1String(procedure));
    }
}

} // namespace kbaddin
