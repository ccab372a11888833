#pragma once

// The label sheet preview's "Set Offset" dialog: how far, in inches (up to
// one and a half), the labels' text and bar codes move right on the sheet.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tabulo {

class CLabelOffsetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLabelOffsetDlg(QWidget* parent = nullptr);

    // Shows the dialog with Offset: 1 (OK, Offset holds the new value) or 2.
    int Run();
    // Every change of the text: OK only for digits with at most one point
    // and a value up to 1.5; a wrong character or too large a value beeps.
    void OnTextChanged();
    void OnOK();

    double Offset = 0;
    QLineEdit* txtOffset;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// The largest offset the dialog takes, inches.
constexpr double MaxLabelOffset = 1.5;

} // namespace tabulo
