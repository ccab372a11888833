#pragma once

// The job assignment grid: the current watch's office and committee
// assignments of one level or all levels, one row per MemberCom row, with
// its tagging, reports, job files, clearing, individual assignments and
// committee commands. Shown modally from the main window's "Org." button.
// JobGrid.cpp holds the form and its fill, JobGridTags.cpp tagging and
// reports, JobFiles.cpp the job files and JobClear.cpp the clearing.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace kb {

class DropDownCombo;
class FlexGrid;

class JobGrid : public QDialog {
    Q_OBJECT
public:
    explicit JobGrid(QWidget* parent = nullptr);
    ~JobGrid() override;

    // Grid columns.
    enum Column {
        colID = 0,
        colTag = 2,
        colLevel = 3,
        colDepartment = 4,
        colCommittee = 5,
        colPosition = 6,
        colName = 7,
        colDC = 8,
        colCC = 9,
        colPC = 10,
        colCert = 11,
        colSquadron = 12,
        colHQ = 13,
    };

    QMenuBar* menuBar = nullptr;
    QWidget* client = nullptr; // the form's area below its menu bar
    QWidget* Picture1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdTagAll = nullptr;
    QPushButton* cmdTagClear = nullptr;
    QPushButton* cmdTagList = nullptr;
    DropDownCombo* cmb2 = nullptr;
    QLabel* lblTag = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* CmdCancel = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* Label2 = nullptr;
    FlexGrid* Grid = nullptr;

    QMenu* mnuReport = nullptr;
    QAction* MnuReportPrint = nullptr;
    QAction* mnuReportFile = nullptr;
    QAction* mnuOrgCSV = nullptr;
    QMenu* mnuLevel = nullptr;
    std::array<QAction*, 4> mnuLevelO {};
    QMenu* mnuAssign = nullptr;
    QAction* mnuAssignMake = nullptr;
    QMenu* mnuAssignSave = nullptr;
    QAction* mnuAssignExport = nullptr;
    QAction* mnuSaveSquad = nullptr;
    QAction* mnuSaveDist = nullptr;
    QAction* mnuSaveNat = nullptr;
    QAction* mnuSaveAdhoc = nullptr;
    QAction* mnuAssignSaveTag = nullptr;
    QAction* mnuAssignImport = nullptr;
    QMenu* mnuAssignClearMenu = nullptr;
    QAction* mnuAssignClear = nullptr;
    QAction* mnuClearSquad = nullptr;
    QAction* mnuClearDist = nullptr;
    QAction* mnuClearNat = nullptr;
    QAction* mnuAssignDelete = nullptr;
    QMenu* mnuSort = nullptr;
    QAction* mnuSortName = nullptr;
    QAction* mnuSortOrg = nullptr;
    QMenu* mnuCommittees = nullptr;
    QAction* mnuCommAdd = nullptr;
    QAction* mnuCommDel = nullptr;
    QMenu* mnuGrid = nullptr;
    QAction* mnuGridColor = nullptr;
    QAction* mnuGridMerge = nullptr;

    // Form state.
    jet::DatabasePtr OrgDB;
    jet::RecordsetPtr MembersRS;
    jet::RecordsetPtr JobsRS;
    jet::RecordsetPtr CommDescRS;
    std::array<QString, 10> PosTitle;
    std::array<QString, 9> DeptTitle;
    QStringList QuerySQL;
    std::vector<long> RowMemID;
    QStringList HeadText;
    QStringList ColTemplate;
    QString GridFormat;
    QString ShownLevel = QStringLiteral("S");
    long SortKind = 8;
    bool ColorOn = false;
    bool MergeOn = false;
    bool GridEmpty = true;
    bool TagValue = false;
    long SavedTopRow = 1;
    bool GridReady = false;
    bool FirstActivate = true;
    QString ReportMode;
    QString JobFilePrefix;
    QString JobFileDate;
    QString JobFilePath;

    // Events.
    void Form_Load();
    void Form_Activate();
    bool Form_QueryUnload();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void cmdExit_Click();
    void CmdCancel_Click();
    void cmdRemove_Click();
    void cmdTagAll_Click();
    void cmdTagClear_Click();
    void cmdTagList_Click();
    void cmb2_DropDown();
    void Grid_DblClick();
    void Grid_KeyPress(int& KeyAscii);
    void Grid_RowColChange();
    void Grid_SelChange();
    void mnuLevelO_Click(int Index);
    void mnuSortName_Click();
    void mnuSortOrg_Click();
    void mnuGridColor_Click();
    void mnuGridMerge_Click();
    void MnuReportPrint_Click();
    void mnuReportFile_Click();
    void mnuOrgCSV_Click();
    void mnuAssignSaveTag_Click();
    void mnuAssignExport_Click();
    void mnuSaveSquad_Click();
    void mnuSaveDist_Click();
    void mnuSaveNat_Click();
    void mnuSaveAdhoc_Click();
    void cmdSave_Click();
    void mnuAssignImport_Click();
    void mnuAssignDelete_Click();
    void mnuAssignMake_Click();
    void mnuCommAdd_Click();
    void mnuCommDel_Click();
    void mnuAssignClear_Click();
    void mnuClearSquad_Click();
    void mnuClearDist_Click();
    void mnuClearNat_Click();

    // Procedures.
    void FillGrid();
    bool setRecordsets();
    void LoadHeaders();
    void ColWidthTest(const QString& text, int col);
    void SortMode(long col);
    void Lab3Cap();
    void TagAll();
    void UpdateTag();
    void FindRecords();
    void GetQuery();
    void ResetJobTag();
    void Paintcontrols();
    Q_INVOKABLE void MouseWheel(long rotation);

    // Job files.
    // Writes the level's assignments to JobFilePath; false when that failed.
    bool MakeExportFile(int level);
    // Reads a job file into MemberCom; false when the file was refused.
    bool ImportJobs(const QString& path);
    bool CheckSingleHolder(long memId, const QString& key, bool& holderExists, long& holderId,
        const QString& title, long unit);
    bool ReplaceJobHolder(long holderId, const QString& key, const QString& title);
    // The name of a level's job file ("_squadjobs_" ...) with the extension.
    QString JobFileName(int level, const QString& extension) const;

    // Clearing.
    bool AssignClearMsg(bool& saveBackup, int level);
    void RemoveAssignments(int everyRow);
    // A clearing command of a level number, from its warning on.
    void ClearLevel(int level);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectControls();
    void readSettings();
    void writeSetting(const QString& key, const QString& value);
    void fillRow(int row, long memId);
    void colorRow(int row, long department, long committee);
    void setTagMode(bool customList);
    void saveLevel(int level);
    void openTitleLookups();
    void closeTitleLookups();
    bool findRowAssignment(int row);
    void deleteLevel(int level);

    // Colour organizer state carried from row to row.
    long deptColor_ = 0;
    long commColor_ = 0;
    long lastDept_ = 0;
    long lastComm_ = 0;
    // Recordsets of the title lookups (custom list, removal).
    jet::RecordsetPtr jobsRS_, deptRS_, posRS_, commRS_;
};

} // namespace kb
