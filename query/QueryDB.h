#pragma once

// The query builder "Query Database": check boxes, Yes/No pairs and free
// criteria lines become one member SELECT (QueryCompose), FIND runs and
// lists it, and its result goes to the tags, a saved query, a CSV file or
// the roster printer. Shown modally from the main window's Reports menu; it
// leaves the statement of its last FIND in gQuerySQL.
//
// Files: QueryDB.cpp (controls, load, colours, unload), QueryDBRules.cpp
// (box reactions and resets), QueryDBFields.cpp (field and operator lists,
// free criteria), QueryDBRun.cpp (FIND and its display), QueryDBActions.cpp
// (the buttons and what they hand on).

#include "platform/jet/Dao.h"
#include "query/QueryCompose.h"

#include <QDialog>
#include <array>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kb {

class DropDownCombo;

class QueryDB : public QDialog {
    Q_OBJECT
public:
    explicit QueryDB(QWidget* parent = nullptr);
    ~QueryDB() override;

    // A field the field combo offers: its name, type word ("boolean",
    // "number", "decimal number", "date", "text", "memo", or the type code's
    // digits) and defined size. Entry 0 is blank.
    struct QueryField {
        QString name;
        QString type;
        long size = 0;
    };

    // Top band.
    QWidget* Picture1 = nullptr;
    QGroupBox* Frame14 = nullptr;
    QGroupBox* Frame13 = nullptr;
    std::array<QPushButton*, 8> Button1 {};
    QLabel* Label4 = nullptr;

    // Criteria frames. Every check box and option button is also found by
    // its name through Box ("CKG(3)", "CKECcpY", "OptElect(1)").
    QGroupBox* Frame1 = nullptr;
    QCheckBox* CKGall = nullptr;
    std::array<QCheckBox*, 7> CKG {};
    QCheckBox* CKGep = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 2> OptAdv {};
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 2> OptElect {};
    QGroupBox* Frame4 = nullptr;
    std::array<QCheckBox*, 25> CKRnk {};
    QCheckBox* CKRall = nullptr;
    std::array<QRadioButton*, 2> OptField {};
    QGroupBox* Frame5 = nullptr;
    QCheckBox* CKboatY = nullptr;
    QCheckBox* CKboatN = nullptr;
    QCheckBox* ckVSC_Y = nullptr;
    QCheckBox* ckVSC_N = nullptr;
    QCheckBox* CKDAy = nullptr;
    QCheckBox* CKDAn = nullptr;
    QCheckBox* CKDAh = nullptr;
    QCheckBox* CKDAa = nullptr;
    QLabel* AddBack = nullptr;
    QCheckBox* CKBday = nullptr;
    QCheckBox* CKWday = nullptr;
    DropDownCombo* cmbDate = nullptr;
    QGroupBox* Frame6 = nullptr;
    QCheckBox* CKMMY = nullptr;
    QCheckBox* CKMMN = nullptr;
    QCheckBox* CKMMS = nullptr;
    QCheckBox* CKMML = nullptr;
    QGroupBox* Frame7 = nullptr;
    QCheckBox* CKmemAll = nullptr;
    std::array<QCheckBox*, 5> ChkMem {};
    QCheckBox* chkMemAdY = nullptr;
    QCheckBox* chkMemAdN = nullptr;
    QCheckBox* CKaffilY = nullptr;
    QCheckBox* CKaffilN = nullptr;
    QCheckBox* ckAffilSel = nullptr;
    DropDownCombo* cmbAffil = nullptr;
    QGroupBox* Frame8 = nullptr;
    QCheckBox* CKsexF = nullptr;
    QCheckBox* CKsexM = nullptr;
    QGroupBox* Frame16 = nullptr;
    QCheckBox* ChkDuesY = nullptr;
    QCheckBox* ChkDuesN = nullptr;
    QGroupBox* Frame12 = nullptr;
    QCheckBox* ChkANDtag = nullptr;
    QCheckBox* ChkORtag = nullptr;
    QGroupBox* Frame9 = nullptr;
    QCheckBox* chkSquad = nullptr;
    DropDownCombo* cmbOrder = nullptr;
    QCheckBox* ChkDesc = nullptr;
    QCheckBox* chkLF = nullptr;

    // Free criteria.
    QGroupBox* Frame15 = nullptr;
    QComboBox* cmbLops = nullptr;
    QComboBox* cmbField = nullptr;
    DropDownCombo* cmbCops = nullptr;
    QLineEdit* txtUser = nullptr;
    QLabel* FieldType = nullptr;
    QPushButton* cmdCustomAdd = nullptr;
    QPushButton* cmdResetcmb = nullptr;
    QLineEdit* txtSQL = nullptr;
    QPushButton* cmdResetSQL = nullptr;

    // Result.
    QGroupBox* Frame10 = nullptr;
    QListWidget* List1 = nullptr;
    QGroupBox* Frame11 = nullptr;
    QPlainTextEdit* ResultText = nullptr;

    // Window state.
    std::vector<QueryField> QueryFieldList;
    bool NoRecords = false;
    QString CriteriaClause;
    // The reference ranks in Rank_Order order, and the district's squadrons.
    jet::RecordsetPtr RefRS;
    jet::RecordsetPtr SquadRS;

    // A check box or option button by name (an array member with its index).
    QAbstractButton* Box(const QString& name) const;
    // The controls as the composition reads them.
    QueryState CurrentState() const;

    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void Paintcontrols();
    void Button1_Click(int Index);

    // Box reactions (run whenever a box changes, from code too).
    void CKG_Click(int Index);
    void CKGall_Click();
    void CKGep_Click();
    void CKRnk_Click(int Index);
    void CKRall_Click();
    void ChkMem_Click(int Index);
    void CKmemAll_Click();
    void chkMemAdY_Click();
    void chkMemAdN_Click();
    void CKaffilY_Click();
    void CKaffilN_Click();
    void ckAffilSel_Click();
    void CKDA_Click(QCheckBox* box);
    void CKMMY_Click();
    void CKMMN_Click();
    void CKMMS_Click();
    void CKMML_Click();

    void ResetDA();
    void ResetMisc();
    void ResetType();
    void ResetGrade();
    void ResetRank();
    void ResetCourses();
    void ResetMM();
    void ResetAll();

    // Lists and free criteria.
    void FillAfillCombo();
    void jFillcmbField();
    void SortFieldArrays();
    void FillcmbCops();
    void FillcmbLops();
    void cmbField_Click();
    void cmbCops_Click();
    void txtUser_KeyPress(int& KeyAscii);
    void txtUser_KeyUp(int KeyCode);
    void cmdCustomAdd_Click();
    void cmdResetcmb_Click();
    void cmdResetSQL_Click();

    // FIND and its display.
    void FindQuery();
    void SetupRefDB();
    void ShowQuery();
    QString ListLine() const;

    // What FIND's result is used for.
    void SaveQuery();
    void Query2Tag();
    void ClearAllTags();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildTopBand();
    void buildGradeFrames();
    void buildCourseFrame(QGroupBox* frame, const std::vector<CoursePair>& pairs, const QStringList& order,
        int discontinuedAfter, std::array<QRadioButton*, 2>& options);
    void buildRankFrame();
    void buildMiscFrames();
    void buildMemberTypeFrame();
    void buildFreeCriteria();
    void buildResults();
    void connectRules();
    void connectLists();
    void setResultButtons(bool enabled);
    void reopenAfter(const std::function<void()>& show);
    QString mm() const;
    QString rankColumn() const;
    const QueryField* chosenField() const;
    bool unloaded_ = false;
    // cmbCops holds the full operator list (not the yes/no one).
    bool copsFull_ = true;
};

} // namespace kb
