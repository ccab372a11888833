#pragma once

// The user-field picker: lists the user fields whose fill option a roster
// line can print and hands the chosen caption back in gFormResult (empty on
// Cancel or when there is none).

#include <QDialog>

class QComboBox;
class QPushButton;

namespace kb {

class ListUserField : public QDialog {
    Q_OBJECT
public:
    explicit ListUserField(QWidget* parent = nullptr);

    QComboBox* cmbFieldlist;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    // No suitable field: told at load, the window closes when shown.
    bool NoFields = false;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kb
