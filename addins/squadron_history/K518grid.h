#pragma once

// The squadron report window: the squadron data frame with its dates,
// counts and submitting officer, the member sections in the grid, the four
// education course sections and the activities and awards texts, with the
// File, Report and Help menus. It loads the report when first shown and,
// when it closes, saves the report, refreshes the backup, compacts the
// report database and ends the program. The commands live in
// K518gridFile.cpp, the boxes in K518gridFields.cpp, the sections in
// K518gridSections.cpp and the look-ups in K518gridLookups.cpp.

#include "addins/common/AddinErrors.h"
#include "addins/common/ReportWindowShared.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"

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
class QScrollBar;

namespace kb {
class FlexGrid;
}

namespace kbaddin {

// One education course section: its options, count labels, scroll bar,
// total and the report counts behind it.
struct CourseSection {
    QGroupBox* Frame = nullptr;
    std::vector<QRadioButton*> Options;
    std::vector<QLabel*> Counts;
    QScrollBar* Scroll = nullptr;
    QLabel* Total = nullptr;
    QPushButton* Update = nullptr;
    // The report counts, in option order.
    std::vector<long*> Values;
    // The squadron database's Members column of each course ("" none).
    std::vector<const char*> Columns;
};

class K518grid : public QMainWindow {
    Q_OBJECT
public:
    explicit K518grid(QWidget* parent = nullptr);
    ~K518grid() override;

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

    // --- squadron data
    QGroupBox* Frame1 = nullptr;
    QLabel* lblSquadron = nullptr;
    QLabel* lblSquad = nullptr;
    QLabel* lblSquadNo = nullptr;
    QLabel* lblSno = nullptr;
    QLabel* lblDistrict = nullptr;
    QLabel* lblDist = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QLabel* lblSubDate = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QLineEdit* txtDate = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* txtActMem = nullptr;
    QLineEdit* txtMM = nullptr;
    QLineEdit* txtNewSenior = nullptr;
    QPushButton* cmdActive = nullptr;
    QPushButton* cmdUpdateMM = nullptr;
    QPushButton* cmdNewSen = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtPub = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblSubO = nullptr;
    QPushButton* cmdSubO = nullptr;
    QPushButton* cmdSubOSearch = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* txtEmail = nullptr;
    QCheckBox* chkInc = nullptr;
    QLabel* Label12 = nullptr;

    // --- education
    QGroupBox* Frame7 = nullptr;
    CourseSection AGsection, EGsection, BCsection, OCsection;
    QLabel* lblEdTot = nullptr;

    // --- member sections
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 8> OptGrid {};
    kb::FlexGrid* Grid = nullptr;
    QLineEdit* Edittext = nullptr;

    // --- activities
    QGroupBox* Frame11 = nullptr;
    std::array<QRadioButton*, 13> OptActivities {};
    QLabel* Label14 = nullptr;
    QPlainTextEdit* txtActivities = nullptr;

    // --- window state
    bool mFirstActivation = true;
    bool mPubTouched = false, mEmailTouched = false, mTitleTouched = false;
    std::vector<long> gMemIDList;
    DateBoxes* mDates = nullptr;
    ActivityEntry mActivity;
    int mSection = 0;
    int mEditRow = 0, mEditCol = 0;
    int mLastEditKey = 0;
    bool mRightClick = false;

    // --- window (K518grid.cpp)
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void LoadFormData(bool Archive = false);
    void Fillvalues();
    void MenuControl();
    void PaintControls();
    // Whether an archive is open in place of this year's report.
    bool ArchiveOpen() const;
    Q_INVOKABLE void MouseWheel(long Rotation);

    // --- commands (K518gridFile.cpp)
    void mnuFileSave_Click();
    void mnuFileRevert_Click();
    void mnuFileAchive_Click();
    void mnuFileOpen_Click();
    void mnuFileCloseArchive_Click();
    void mnuFileSaveAs_Click();
    void mnuFileDelete_Click();
    void mnuFileNew_Click();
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

    // --- boxes (K518gridFields.cpp)
    bool NoDate();
    void dateGotFocus(QLineEdit* box);
    void dateKeyPress(QLineEdit* box, int& KeyAscii);
    void dateLostFocus(QLineEdit* box);
    void countLostFocus(QLineEdit* box);
    void textLostFocus(QLineEdit* box);
    void OptActivities_Click(int Index);
    void txtActivities_GotFocus();
    void txtActivities_LostFocus();
    void chkInc_Click();
    void courseOption_Click(CourseSection& section, int Index);
    void courseScroll_Change(CourseSection& section);
    void SectionTotal(CourseSection& section);
    void GrandTotal();
    void ShowCourseCounts(CourseSection& section);

    // --- sections (K518gridSections.cpp)
    void OptGrid_Click(int Index);
    void FillGrid();
    void GridHeader();
    void GridHeaderCommon();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void txtFind_Change();
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Edittext_KeyPress(int& KeyAscii);
    void Edittext_KeyUp();
    void ProcessEditText();
    void EditMode();
    void GridMode();
    void UnifyMemberDataChange();
    int SelectedSection() const;

    // --- look-ups (K518gridLookups.cpp)
    void FindActMem();
    int FindCourseCompletion(const QString& column);
    void FindDNOffices(const QString& level);
    QString FindJob(const jet::RecordsetPtr& rs);
    void FindMM();
    int FindNewSen();
    void FindHistorian(const QString& title = {});
    void cmdActive_Click();
    void cmdNewSen_Click();
    void cmdUpdateMM_Click();
    void cmdSubO_Click();
    void cmdSubOSearch_Click();
    void mnuFileFill_Click();
    void courseUpdate_Click(CourseSection& section);

protected:
    bool editBoxEvent(QEvent* event);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildMemberList(QWidget* client);
    void buildSquadronData(QWidget* client);
    void buildEducation(QWidget* client);
    void buildSections(QWidget* client);
    void buildActivities(QWidget* client);
    void connectBoxes();
    // Runs a look-up; a database error is told with the procedure's name
    // and the window and report stay as they are.
    template<class F> void guarded(const char* procedure, F&& step);
    // Shows the submitting officer's name, e-mail and title.
    void showSubO();
    // Stores the boxes still being edited, as their focus loss does.
    void storePendingBoxes();
    bool closing_ = false;
    bool unloaded_ = false;
};

template<class F> void K518grid::guarded(const char* procedure, F&& step)
{
    try {
        step();
    } catch (const kb::Error&) {
        GeneralError(QStringLiteral("K518grid, ") + QLatin1String(procedure));
    }
}

// The report window while the program runs.
inline K518grid* gReportWindow = nullptr;

} // namespace kbaddin
