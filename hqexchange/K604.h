#pragma once

// K604 ("KORV Form K 604"): the name-change and death reports kept in table
// K604 until they are uploaded. The user adds members from a list, chooses
// each report's action and, for a name change, types the new names. Shown
// modally from the main window's Forms menu; leaves gDB open for its opener
// and sets gK604Saved when a report with an action was saved.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kb {

class FlexGrid;

inline bool gK604Saved = false;

class K604 : public QDialog {
    Q_OBJECT
public:
    explicit K604(QWidget* parent = nullptr);
    ~K604() override;

    QWidget* Picture1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QComboBox* cmbName = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdQuit = nullptr;
    FlexGrid* Grid = nullptr;
    QComboBox* cmbDN = nullptr;
    QLineEdit* EditText = nullptr;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void SetDBtables();
    void LoadFields();
    void FillGrid();
    void ColorCode();
    void ProcessEditText();
    void SaveData();
    void Paintcontrols();

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdQuit_Click();
    void Grid_DblClick();
    void Grid_KeyPress(int& KeyAscii);
    void Grid_MouseDown(int Button);
    void cmbDN_Click();
    void EditText_KeyPress(int& KeyAscii);

    // The cell is coloured as one the user may change.
    bool CellEditable() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sizeGridToRows();
    void hideEditors();

    jet::RecordsetPtr K604RS_;
    std::vector<long> nameIds_;
    bool changed_ = false;
    bool loading_ = false;
    bool rightButton_ = false;
    int editRow_ = 0;
    int editCol_ = 0;
    QString editText_;
    bool unloaded_ = false;
};

} // namespace kb
