#pragma once

// The user-field picker "Select User Field" of the roster printer's name
// formats: lists the user fields bound to a name-format or mailing-list
// fill and hands the chosen caption back in gFormResult (empty on Cancel or
// when there is none).

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace kb {

class ListUserField : public QDialog {
    Q_OBJECT
public:
    explicit ListUserField(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QComboBox* cmbFieldlist;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    // No suitable field: told at load, the window closes when shown.
    bool NoFields = false;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Paintcontrols();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kb
