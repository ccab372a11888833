#pragma once

// The job input form: gives members posts of the current watch one at a
// time (level, department, committee, position, member), shows who holds
// posts in the chosen committee, finds the posts of the chosen member and
// removes a highlighted assignment. Opened modally by the job grid with its
// level letter in gFormResult ("S", "D", "N" or "A").

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kb {

class DropDownCombo;
class FlexGrid;

class JobInput : public QDialog {
    Q_OBJECT
public:
    explicit JobInput(QWidget* parent = nullptr);
    ~JobInput() override;

    QWidget* Picture1 = nullptr;
    QGroupBox* FrameLevel = nullptr;
    QGroupBox* FrameDept = nullptr;
    QGroupBox* FrameCmtee = nullptr;
    QGroupBox* FramePosn = nullptr;
    QGroupBox* FrameName = nullptr;
    std::array<QRadioButton*, 3> optLevel {};
    DropDownCombo* cmbDept = nullptr;
    DropDownCombo* cmbCmtee = nullptr;
    DropDownCombo* cmbPosn = nullptr;
    DropDownCombo* cmbName = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdExit = nullptr;
    FlexGrid* Grid = nullptr;

    // Form state.
    QString Level = QStringLiteral("S");
    bool Loading = true;
    QStringList DeptCodes;
    QStringList CmteCodes;
    QStringList CmteMasks;
    QStringList PosCodes;
    QStringList PosTitles;
    std::vector<long> MemberIDs;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void optLevel_Click(int Index);
    void cmbDept_Click();
    void cmbCmtee_Click();
    void cmbName_Click();
    void Grid_Click();
    void Grid_SelChange();
    void cmdAdd_Click();
    void cmdFind_Click();
    void cmdRemove_Click();
    void cmdExit_Click();

    void FillcmbDept();
    void FillcmbCmtee();
    void FillcmbPosn();
    void FillGrid();
    void GridLayout();
    void Paintcontrols();
    void SQLcommon(QString& sql) const;
    int cmbName_ID(long memId) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Places the grid under the strip inside the window.
    void placeGrid();
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void setCaption();
    void information(const QString& text);
    long chosenMember() const;

    jet::RecordsetPtr posRS_;
    jet::RecordsetPtr cmteRS_;
    jet::RecordsetPtr findRS_;
    bool loadFailed_ = false;
    // The grid's size for all its rows and columns, in pixels.
    QSize gridSize_;
};

} // namespace kb
