#pragma once

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kb {

// The user's authorization for the headquarters link, kept per primary
// database: certificate number, updater password and claim, e-mail address
// and merit-mark password; and, when MQnames.ini names a broker login, that
// login's password. The passwords go to the keyring, the rest to the
// settings store. Shown modally; the opener unloads it and runs the set-up
// of the opened database again.
class Password : public QDialog {
    Q_OBJECT
public:
    explicit Password(QWidget* parent = nullptr);
    ~Password() override;

    QWidget* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cmbName = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QCheckBox* chkUpdater = nullptr;
    // The broker password of the UserName in MQnames.ini; shown only when
    // the file names one.
    QLabel* lblBroker = nullptr;
    QLineEdit* txtBroker = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClear = nullptr;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void cmbName_Click();
    void Text2_KeyPress(int& KeyAscii);
    void Text5_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdClear_Click();
    void mFillcmbName();
    void SetCombo();
    void Paintcontrols();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    bool emailAccepted();
    void showBrokerLogin();

    // The broker login MQnames.ini names; empty when it names none.
    QString brokerUser_;
    // The user id as last chosen in the list or the box, 8 characters.
    QString userID_;
    // Certificate of each entry of cmbName, same index.
    QStringList certs_;
    bool noMemberList_ = false;
    // False while the name list is filled, so its selection does nothing.
    bool loaded_ = false;
    // The district's squadrons, for the codes in the name list.
    jet::RecordsetPtr squadRS_;
};

} // namespace kb
