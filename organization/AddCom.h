#pragma once

// The dialog that adds a committee (or an individual office) of the unit's
// own to a department, with the positions it offers and the levels at which
// it exists. Opened modally by the job grid with gFormResult empty; sets it
// to "Add" when the committee was made.

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kb {

class DropDownCombo;

class AddCom : public QDialog {
    Q_OBJECT
public:
    explicit AddCom(QWidget* parent = nullptr);
    ~AddCom() override;

    QGroupBox* FrameDept = nullptr;
    QGroupBox* FrameName = nullptr;
    QGroupBox* FramePos = nullptr;
    QGroupBox* FrameLevels = nullptr;
    DropDownCombo* cmbDept = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QCheckBox*, 9> chkPos {};
    QCheckBox* chkN = nullptr;
    QCheckBox* chkD = nullptr;
    QCheckBox* chkS = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void Text1_LostFocus();
    void chkPos_Click(int Index);
    void cmdAdd_Click();
    void cmdCancel_Click();
    void MakeCommittee();
    void Paintcontrols();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
};

} // namespace kb
