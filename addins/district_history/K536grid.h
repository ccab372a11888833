#pragma once

// The district report window: the district data frame with its dates and
// submitting officer, the eight activity texts, and the officer and council
// sections in the grid, with the File, Report and Help menus. It loads the
// report when first shown and, when it closes, saves the report, refreshes
// the backup, compacts the report database and ends the program. The
// sections and cell editing live in K536gridSections.cpp, the commands and
// look-ups in K536gridFile.cpp.

#include "addins/common/AddinErrors.h"
#include "addins/common/ReportWindowShared.h"
#include "platform/Error.h"

#include <QMainWindow>
#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kb {
class FlexGrid;
}

namespace kbaddin {

class K536grid : public QMainWindow {
    Q_OBJECT
public:
    explicit K536grid(QWidget* parent = nullptr);
    ~K536grid() override;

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

    // --- district data
    QGroupBox* Frame1 = nullptr;
    QLabel* lblDistrict = nullptr;
    QLabel* lblDist = nullptr;
    QLabel* lblSquadNo = nullptr;
    QLabel* lblSno = nullptr;
    QCheckBox* chkInc = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* lblFrom = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLabel* lblTo = nullptr;
    QLineEdit* txtTo = nullptr;
    QLabel* lblSubDate = nullptr;
    QLineEdit* txtDate = nullptr;
    QPushButton* cmdSubO = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblSubO = nullptr;
    QPushButton* CmdSubOsearch = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtPub = nullptr;

    // --- activities
    QGroupBox* Frame11 = nullptr;
    std::array<QRadioButton*, 8> optActivities {};
    QPlainTextEdit* txtActivities = nullptr;

    // --- sections
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 2> OptGrid {};
    QLineEdit* Edittext = nullptr;
    kb::FlexGrid* Grid = nullptr;

    // --- window state
    int GridSection = 0;
    bool mFirstActivation = true;
    std::vector<long> gMemIDList;
    bool PubPending = false, EmailPending = false, TitlePending = false;
    ActivityEntry mActivity;
    DateBoxes* mDates = nullptr;
    int EditRow = 0, EditCol = 0;
    bool mRightClick = false;

    // --- window (K536grid.cpp)
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void LoadFormData(bool Archive = false);
    void Fillvalues();
    void MenuControl();
    void PaintControls();
    Q_INVOKABLE void MouseWheel(long Rotation);
    bool NoDate();
    void optActivities_Click(int Index);
    void txtActivities_LostFocus();
    void textLostFocus(QLineEdit* box);

    // --- sections (K536gridSections.cpp)
    void OptGrid_Click(int Index);
    void GridHeader();
    void FillGrid();
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Edittext_KeyPress(int& KeyAscii);
    void ProcessEditText();
    void EditMode();
    void GridMode();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void txtFind_Change();

    // --- commands and look-ups (K536gridFile.cpp)
    void FindCouncil();
    void FindHistorian(const QString& title = {});
    void cmdSubO_Click();
    void CmdSubOsearch_Click();
    void mnuFileSave_Click();
    void mnuFileRevert_Click();
    void mnuFileAchive_Click();
    void mnuFileOpen_Click();
    void mnuFileCloseArchive_Click();
    void mnuFileSaveAs_Click();
    void mnuFileDelete_Click();
    void mnuFileNew_Click();
    void mnuFileFill_Click();
    void mnuFileRefresh_Click();
    void mnuFileClose_Click();
    void mnuPrintPreview_Click();
    void mnuSubmit_Click();
    void mnuSpell_Click();
    void mnuHelpAbout_Click();
    void mnuHelpHow_Click();
    // The submission address for the values held (the query values
    // encoded as a web form sends them).
    static QString SubmissionAddress();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildControls(QWidget* client);
    void connectControls();
    bool editBoxEvent(QEvent* event);
    // Stores the boxes still being edited, as their focus loss does.
    void storePendingBoxes();
    // Runs a step; a database, file or clipboard error is told with the
    // procedure's name and the window and report stay as they are.
    template<class F> void guarded(const char* procedure, F&& step);
    bool unloaded_ = false;
};

template<class F> void K536grid::guarded(const char* procedure, F&& step)
{
    try {
        step();
    } catch (const kb::Error&) {
        GeneralError(QStringLiteral("K536grid, ") + QLatin1String(procedure));
    }
}

// The report window while the program runs.
inline K536grid* gDistrictWindow = nullptr;

} // namespace kbaddin
