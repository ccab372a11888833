#pragma once

// The sample-page picker of the roster printer: a small window that offers
// the two ready-made example pages. It returns the chosen sample's name in
// gFormResult, or an empty text for Cancel or the empty entry.

#include <QDialog>

class QGroupBox;
class QPushButton;

namespace kb {

class DropDownCombo;

class PageSample : public QDialog {
    Q_OBJECT
public:
    explicit PageSample(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    DropDownCombo* Combo1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void Form_Load();
    void Paintcontrols();
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace kb
