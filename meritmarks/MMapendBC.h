#pragma once

// The course chooser of the import's append option: the imported record and
// the existing row hold three or four courses between them and the form has
// room for two; the user picks the pair. Courses 1 and 2 are the imported
// record's slots, 3 and 4 the existing row's. The choice goes to gNewMM when
// the dialog is unloaded (Form_QueryUnload).

#include "meritmarks/MMDialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kb {

class MMapendBC : public MMDialog {
    Q_OBJECT
public:
    explicit MMapendBC(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    // Labels 1 to 4 hold courses 1 to 4, labels 6 to 9 their numbers;
    // element 0 is unused.
    std::array<QLabel*, 11> Label {};
    std::array<QRadioButton*, 6> Option1 {};
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void cmdClose_Click();
    void Form_QueryUnload();
    void Paintcontrols();
};

} // namespace kb
