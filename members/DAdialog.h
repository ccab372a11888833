#pragma once

// "Change Address Status": the small dialog that asks which address a
// member's dual address is assigned as (mode "Add") or which to keep when
// it is removed (mode "Rem"). The mode comes in, and the answer "Home",
// "Away" or "Cancel" goes back, through gFormResult.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace kb {

class DAdialog : public QDialog {
    Q_OBJECT
public:
    explicit DAdialog(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 3> Button1 {}; // 0 Cancel, 1 Home Address, 2 Away Address

    void Paintcontrols();
    void Button1_Click(int Index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool answered_ = false;
};

} // namespace kb
