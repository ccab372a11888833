#pragma once

// The organization list options: which assignments the roster printer's
// organization list holds (level, department, committee, position) and in
// which order. Shown modally by the printer; the choice is the SELECT left
// in gOrgSQL, and the five lists are remembered in the settings section
// "OrgList". Reads the database through a connection of its own and
// writes nothing to it.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QGroupBox;
class QPushButton;

namespace kb {

class DropDownCombo;

// The organization list's SELECT, which the roster printer opens and keeps
// with its page layouts.
inline QString gOrgSQL;

class OrgSetup : public QDialog {
    Q_OBJECT
public:
    explicit OrgSetup(QWidget* parent = nullptr);
    ~OrgSetup() override;

    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame6 = nullptr;
    DropDownCombo* cmbSDN = nullptr;
    DropDownCombo* cmbDept = nullptr;
    DropDownCombo* cmbComm = nullptr;
    DropDownCombo* cmbPosn = nullptr;
    DropDownCombo* cmbOrderby = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdDefault = nullptr;

    jet::DatabasePtr OrgDB;
    std::array<QString, 10> PosLabel;
    QStringList CommMask; // index k: the mask of cmbComm's entry k (entry 0 has none)
    bool OrgListLoading = true;
    // Level, Order, Dept, Comm, Posn as read at load.
    std::array<long, 5> OrgListSettings {};
    QString SelectPart, WherePart, FilterPart, OrderPart;

    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void cmbSDN_Click();
    void cmbDept_Click();
    void cmbComm_Click();
    void cmbPosn_Click();
    void cmbOrderby_Click();
    void cmdClose_Click();
    void cmdDefault_Click();

    void getSQL(QString& sql);
    void SetCombos(int mode);
    void SetComPos();
    void FillcmbSDN();
    void FillcmbDept();
    void FillcmbOrderby();
    void MakePosArray();
    void FillcmbComm();
    void FillcmbPosn();
    void Paintcontrols();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void placeOverPrinter();
    void refreshSQL();
    void fillAllPositions();
};

} // namespace kb
