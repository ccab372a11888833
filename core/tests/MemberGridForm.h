#pragma once

#include "core/GridCommon.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kb {
class FlexGrid;
}

namespace coretest {

// A small member grid form built the way the program's grid forms are: the
// shared grid procedures drive it, tests work it with keys and the mouse.
// Columns: Mem_ID (hidden), tag, name, certificate, birthday (date), phone,
// ZIP, squadron (number).
class MemberGridForm : public QDialog {
    Q_OBJECT
public:
    static constexpr long kHelpContext = 12;
    enum Column { colId, colTag, colName, colCert, colBirthday, colPhone, colZip, colSquadron, colCount };

    explicit MemberGridForm(QWidget* parent = nullptr);
    ~MemberGridForm() override;

    kb::FlexGrid* Grid = nullptr;
    QLineEdit* txtFind = nullptr;
    QLabel* lblTag = nullptr;
    QWidget* Picture1 = nullptr;
    QLineEdit* EditText = nullptr;
    std::array<QPushButton*, 7> cmdTag {}; // elements 1 to 6
    QPushButton* cmdClose = nullptr;
    kb::GridState state;
    bool closedEmpty = false;

    void Form_Activate();
    void Grid_RowColChange();
    void Grid_SelChange();
    void Grid_KeyPress(int& KeyAscii);
    void Grid_MouseDown(int Button, int Shift);
    void Grid_MouseUp(int Button, int Shift);
    void txtFind_Change();
    void cmdTag_Click(int Index);
    void cmdClose_Click();
    Q_INVOKABLE void MouseWheel(long rotation);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool fill();
    void commitTag();
    void sortBy(int column);

    bool activated_ = false;
    int lastSortCol_ = -1;
    bool ascending_ = true;
    QString editText_;
    int editCol_ = 0;
    int editRow_ = 0;
};

} // namespace coretest
