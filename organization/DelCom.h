#pragma once

// The dialog that deletes an unprotected committee, or only some of its
// levels, with the assignments of what it removes. Opened modally by the
// job grid with gFormResult empty; sets it to "Del" when it deleted.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace kb {

class DropDownCombo;

class DelCom : public QDialog {
    Q_OBJECT
public:
    explicit DelCom(QWidget* parent = nullptr);
    ~DelCom() override;

    QGroupBox* FrameDept = nullptr;
    QGroupBox* FrameComm = nullptr;
    QGroupBox* FrameLevel = nullptr;
    DropDownCombo* Combo1 = nullptr;
    DropDownCombo* Combo2 = nullptr;
    QCheckBox* Check1 = nullptr; // N
    QCheckBox* Check2 = nullptr; // D
    QCheckBox* Check3 = nullptr; // S
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The chosen committee: its code and the levels it has.
    QString ComCode;
    bool LevelN = false;
    bool LevelD = false;
    bool LevelS = false;

    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void Combo1_Click();
    void Combo2_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void LoadCombo2();
    void Paintcontrols();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void deleteChecked(bool whole);

    jet::RecordsetPtr deptRS_;
    jet::RecordsetPtr commRS_;
    QString commSQL_;
};

} // namespace kb
