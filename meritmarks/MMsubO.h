#pragma once

// The committee dialog of a merit-mark-only database: the user picks a
// national department, one of its committees and the member who submits
// the recommendations; the committee's head is proposed. The choice reaches
// the worksheet through the merit-mark globals, gMMOrgChosen and
// gFormResult ("Cancel" after Cancel).

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kb {

class DropDownCombo;

// Mem_ID of each member of a committee (by its MemberCom code) other than
// its head, in the current database.
std::vector<long> CommitteeMembers(const QString& code);

class MMsubO : public QDialog {
    Q_OBJECT
public:
    explicit MMsubO(QWidget* parent = nullptr);
    ~MMsubO() override;

    QGroupBox* Frame1 = nullptr; // "Department"
    QGroupBox* Frame2 = nullptr; // "Committee"
    QGroupBox* Frame3 = nullptr; // "Submitting Officer"
    DropDownCombo* Combo2 = nullptr;
    DropDownCombo* Combo3 = nullptr;
    DropDownCombo* Combo1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    // False when the load found no member and closed the dialog at once.
    bool Loaded = true;

    void Form_Load();
    void Form_Unload();
    void FillCombo2();
    void FillCombo3();
    void FillCommitteeList(const QString& Code);
    void Paintcontrols();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Mem_ID of each entry of the officer list (entry 0: none).
    std::vector<long> OfficerIDs;
    // OrgNum and DBCode of each entry of the committee list.
    QStringList CommitteeOrgNum;
    QStringList CommitteeDBCode;
    long ChosenOfficer = 0;
    long ProposedOfficer = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void fillOfficerList();

    jet::DatabasePtr db_;
    jet::RecordsetPtr memberRS_;
    bool filling_ = false;
};

} // namespace kb
