#pragma once

// The memo dialog of the import's append option: shows the imported and the
// existing service memo of one record and lets the user keep either, or an
// edited text (which "Join" fills with both). The choice goes to gNewMM when
// the dialog is unloaded (Form_QueryUnload), also after the title-bar close.

#include "meritmarks/MMDialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kb {

class MMAppend : public MMDialog {
    Q_OBJECT
public:
    explicit MMAppend(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPlainTextEdit* Text1 = nullptr; // imported memo
    QPlainTextEdit* Text2 = nullptr; // existing memo
    QPlainTextEdit* Text3 = nullptr; // edited memo
    QLabel* Label2 = nullptr;
    std::array<QRadioButton*, 3> Option1 {};
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdConcat = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void cmdClear_Click();
    void cmdConcat_Click();
    void cmdClose_Click();
    void Form_QueryUnload();
    void Paintcontrols();
};

// A memo box that holds at most the stored memo's 438 characters.
QPlainTextEdit* MemoBox(QWidget* parent);

} // namespace kb
