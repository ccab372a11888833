#pragma once

// The submission dialog "Submit MM Recomendations": the recommendations of
// one submission type (original, resubmission, supplementary, retroactive)
// are written to the submission file, whose path goes to the clipboard, and
// the organization's merit-mark page opens in the browser with the
// submission's details (or the review page, for a draft sent to a member).
// Shown modally from the worksheet's "R / S" button, which refills itself
// when it returns.

#include <QDialog>
#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kb {

class MMSubmit : public QDialog {
    Q_OBJECT
public:
    static constexpr long kHelpContext = 1019;

    explicit MMSubmit(QWidget* parent = nullptr);
    ~MMSubmit() override;

    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 4> optType {};
    QComboBox* cmbRetro = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* cmbRdate = nullptr;
    QPushButton* cmdAdd = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLineEdit* DateTxt = nullptr;
    QPushButton* cmdToday = nullptr;
    QListWidget* lstSubOff = nullptr;
    QListWidget* lstNames = nullptr;
    QGroupBox* Frame3 = nullptr;
    QComboBox* cmbName = nullptr;
    QPushButton* cmdSubmitWeb = nullptr;
    QPushButton* cmdDraft = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Paintcontrols();
    void FillcmbRdate();
    void FillContent();
    void FillNameList();
    void SubOfficerData(long memberID);
    void CheckMTset();
    void optType_Click(int Index);
    void cmbRetro_Click();
    void cmbRdate_Click();
    void cmdAdd_Click();
    void cmdToday_Click();
    void DateTxt_GotFocus();
    void DateTxt_KeyPress(int& KeyAscii);
    void DateTxt_LostFocus();
    void cmdSubmitWeb_Click();
    void cmdDraft_Click();
    void cmdClose_Click();

    // Dialog state.
    bool Loading = true;
    bool Draft = false;
    QString DraftEmail;
    QString YearText;
    std::vector<long> NameIDs; // element k + 1: Mem_ID of cmbName's entry k
    std::vector<long> RetroIDs; // element k: Mem_ID of cmbRetro's entry k
    std::array<long, 4> TypeCount {}; // rows of "S", "R", "P", "V"
    int SubType = 0;
    QString ContentTitle;
    QString TypeLetter;
    long RecordCount = 0;
    bool SelectionEmpty = true;
    struct Officer {
        long id = 0;
        QString rank;
        QString cert;
        QString name; // "First Last"
        QString email;
    } SubOfficer;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillRetroOfficers();
    bool retroactive() const;
};

} // namespace kb
