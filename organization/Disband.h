#pragma once

// Marks squadrons of the district disbanded: the district's squadrons of
// the reference database in a grid whose last column toggles "Yes", written
// to AllSquadrons.Squad_Disbanded when the form closes. Shown modally from
// the main window's Settings menu; the caller then runs the set-up again.

#include "platform/jet/Dao.h"

#include <QDialog>

class QPushButton;

namespace kb {

class FlexGrid;

class Disband : public QDialog {
    Q_OBJECT
public:
    explicit Disband(QWidget* parent = nullptr);
    ~Disband() override;

    FlexGrid* Grid1 = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void Form_Unload();
    void Grid1_KeyPress(int& KeyAscii);
    void Grid1_DblClick();
    void Grid1_SelChange();
    void cmdClose_Click();
    void Paintcontrols();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    jet::RecordsetPtr squadRS_;
    int squadrons_ = 0;
};

} // namespace kb
