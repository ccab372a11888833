#pragma once

// The spousal relationship editor "Spousal Relationship": a member of the
// roster and the spouse found for it side by side, with a verdict on how
// well the two rows agree; the user repairs them, links the member to
// another member, removes the link, and confirms. Opened from the roster's
// Tools menu over the roster's gRS.

#include "core/MemberRecord.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kb {

class Spouse : public QDialog {
    Q_OBJECT
public:
    explicit Spouse(QWidget* parent = nullptr);
    ~Spouse() override;

    QGroupBox* Frame1 = nullptr;
    QComboBox* cmbMember = nullptr;
    QLineEdit* txtMemsex = nullptr;
    QLineEdit* txtMspouse = nullptr;
    QLineEdit* txtWedding = nullptr;
    QLabel* lblMpcert = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* cmbSpouse = nullptr;
    QLineEdit* txtSposex = nullptr;
    QLineEdit* txtSspouse = nullptr;
    QPushButton* cmdRemove = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblWarn = nullptr;
    QLabel* lblMcert = nullptr;
    QLabel* lblMscert = nullptr;
    QLabel* lblScert = nullptr;
    QLabel* lblSscert = nullptr;
    QLabel* lblWhat = nullptr;
    QTimer* Timer1 = nullptr;

    SpouseRecord MemRec;
    SpouseRecord SpoRec;
    SpouseRecord MemSaved;
    SpouseRecord SpoSaved;
    QString MemberCert, MemberFirst, MemberPCert;
    QString SpouseCert, SpouseFirst;
    std::vector<long> NameIds;
    bool HasSpouse = false;
    bool Pending = false;
    bool RemovePending = false;
    bool Loading = true;
    QVariant LoadBookmark;
    QString OrigMemberSpouse, OrigSpouseSpouse, OrigWedding;
    long OrigSpouseID = 0;
    bool BlinkOn = false;

    void Form_Activate();
    void Form_Unload();
    void NewMember();
    void FillData();
    void IsChanged(bool pending);
    void Xbackcolor();
    void cmbMember_Click();
    void cmbSpouse_Click();
    void cmdRemove_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFirst_Click();
    void cmdPrev_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void ChangeTest();
    void Timer1_Timer();
    void txtMemsex_KeyUp();
    void txtSposex_KeyUp();
    void txtMspouse_LostFocus();
    void txtSspouse_LostFocus();
    void txtWedding_GotFocus();
    void txtWedding_LostFocus();
    void Paintcontrols();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GetMemberData();
    void GetSpouseData();
    void IsSpouse();
    void SyncSpouseData();
    bool IsDataChanged() const;
    void selectMember(int index);
    bool Activated = false;
};

} // namespace kb
