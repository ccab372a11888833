#pragma once

// The next-watch officer editor: per office of the unit's slate the current
// holder, the officer pending at headquarters (from the change-of-watch
// page) and the next-watch holder being edited, with the "Chng" marks of
// the offices to report. "Export  to HQ" queues the marked offices in
// ODupload and saves the slate; "Close" offers to save the slate. Shown
// modally from the main window's Forms menu; sets gODChanged (and
// gNextODQueued) when it queued rows.

#include "watch/WatchCommon.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kb {

class FlexGrid;

class OD_Nextwatch : public QDialog {
    Q_OBJECT
public:
    explicit OD_Nextwatch(QWidget* parent = nullptr);
    ~OD_Nextwatch() override;

    // One office of the grid (grid row = index + 1).
    struct NextWatchOffice : WatchOffice {
        long CurrentID = 0;
        long NextID = 0;
        long EntryID = 0; // NextID as loaded: the undo state
        long PendingID = 0;
        QString PendingCert;
        bool ChangeMark = false;    // column 4 as last read
        bool StoredChanged = false; // the mark stored in NextOD_Changes
    };

    // Grid columns.
    enum {
        colOffice = 0,
        colCurrentID = 1,
        colPendingID = 2,
        colPending = 3,
        colChng = 4,
        colNext = 5,
        colAdd = 6,
        colCurrent = 7,
        colSquadron = 8
    };

    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    FlexGrid* Grid = nullptr;
    QComboBox* cmbName = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QLineEdit* txtCOW = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Watch_Year = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;

    std::vector<NextWatchOffice> Offices;
    std::vector<long> cmbName_IDs;
    QString Level;
    QString COWReply;
    bool PendingListValid = false;
    QString EOCert;
    QString AEOCert;
    QString WatchYear;
    bool ChangesPending = false;
    bool NoOffices = false;
    bool FirstActivation = true;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void LoadFields();
    void FillCurrent();
    void FillActive();
    void FillGrid();
    void FillGridCols(int col);
    void DimensionGrid();
    bool IsCellChanged();
    void FillPombo();
    void GetChanges();
    void Paintcontrols();
    Q_INVOKABLE void MouseWheel(long Delta);

    // The change-of-watch page: date box, watch year, pending officers.
    void GettxtCOW();
    void FillPending();
    void SetLabelTexts();
    void saveCOW();

    // The stored marks, the slate and the queue.
    void ImportChanges();
    void SaveNextCom();
    // Returns whether some office has a next-watch holder (the rows were
    // queued); false after telling the user there is none.
    bool SaveNextUpload();

    void Grid_Click();
    void Grid_DblClick();
    void Grid_SelChange();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdUndo_Click();
    void cmdClear_Click();
    void cmdSave_Click();
    void cmdClose_Click();
    void txtCOW_KeyPress(int& KeyAscii);
    void txtCOW_KeyUp();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    NextWatchOffice* currentOffice();
    // Column 4 of a row: "Yes" on light red, or empty and shaded.
    void setMark(int row, bool marked);
    long shadedColor() const;
    long hiddenId(int row, int col) const;
    // Sizes the grid to its rows within the form's height, and the form
    // around it.
    void fitToGrid();

    // The row of commands and dates above the notes.
    QHBoxLayout* commands = nullptr;
    jet::RecordsetPtr homeSquad_;
    QStringList samples_;
    QStringList headers_;
    int savedRow_ = 0;
    int savedCol_ = 0;
    int gridWidth_ = 0;
    int gridHeight_ = 0;
};

} // namespace kb
