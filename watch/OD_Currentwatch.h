#pragma once

// The current-watch officer editor: one grid row per office of the unit's
// slate with its holder; Add, Remove and Undo change holders, and closing
// offers to rewrite the current-watch slate in MemberCom and queue the
// changed offices in ODupload for headquarters. Shown modally from the main
// window's Forms menu; sets gODChanged when it queued changes.

#include "watch/WatchCommon.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kb {

class FlexGrid;

class OD_Currentwatch : public QDialog {
    Q_OBJECT
public:
    explicit OD_Currentwatch(QWidget* parent = nullptr);
    ~OD_Currentwatch() override;

    // One office of the grid and its holder.
    struct Office : WatchOffice {
        long Holder = 0;      // 0: vacant
        long EntryHolder = 0; // the holder when the editor opened
        bool OnFile = false;  // HQ_OD of the holder's row at load
        bool Marked = false;  // set by the change test
    };

    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdClose = nullptr;
    QComboBox* cmbName = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdUndo = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* LastCOW = nullptr;
    QLineEdit* txtStatus = nullptr;
    FlexGrid* Grid = nullptr;

    std::vector<Office> Offices;
    // cmbName_IDs[k + 1] is the Mem_ID of list entry k.
    std::vector<long> cmbName_IDs;
    QString Level;
    QString COWReply;
    QString WatchYear;
    // The ODinstall value to store on closing.
    QString InstallDate;
    bool NoOffices = false;
    bool FirstActivation = true;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void LoadFields();
    void FillJobs();
    void FillActive();
    void FillGrid();
    void DimensionGrid();
    void PlaceStatHeader();
    bool IsCurrentChanged();
    // Rewrites the slate and queues the marked offices in one transaction;
    // false (after the general error box) when nothing could be stored.
    bool SaveCurrent();
    void Paintcontrols();
    Q_INVOKABLE void MouseWheel(long Delta);
    void GetLastCOW();

    void LastCOW_KeyPress(int& KeyAscii);
    void LastCOW_KeyUp();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdUndo_Click();
    void cmdClose_Click();
    void Grid_Click();
    void Grid_DblClick();
    void Grid_SelChange();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The office of the grid's current row; nullptr on the title row.
    Office* currentOffice();

    jet::RecordsetPtr homeSquad_;
    QStringList templates_;
    QStringList titles_;
    int clickedRow_ = 0;
    int clickedCol_ = 1;
    bool gridReady_ = false;
};

} // namespace kb
