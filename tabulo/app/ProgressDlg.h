#pragma once

// The window shown while the enhanced members table is built: one progress
// bar, stepped as each row is saved.

#include <QDialog>

class QProgressBar;

namespace tabulo {

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(QWidget* parent = nullptr);
    void SetRange(int low, int high);
    void StepIt();
    int Position() const;

private:
    QProgressBar* bar_;
    int position_ = 0;
};

} // namespace tabulo
