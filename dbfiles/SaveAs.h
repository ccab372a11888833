#pragma once

// The small dialog of "Save Current DB As": a dated backup, a user-named
// copy or no copy. Its buttons set gFormResult to "D", "U" or "" and hide it;
// closing it otherwise leaves "" (no copy).

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace kb {

class SaveAs : public QDialog {
    Q_OBJECT
public:
    explicit SaveAs(QWidget* parent = nullptr);

    QWidget* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 3> cmdSave {};

    void Form_Load();
    void cmdSave_Click(int Index);
    void Paintcontrols();
};

} // namespace kb
