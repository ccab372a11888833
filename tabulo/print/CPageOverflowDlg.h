#pragma once

// The Horizontal Page Overflow dialog, asked by the automatic tabular report
// when the chosen fields are wider than the page: wrap in portrait, wrap in
// landscape, or print landscape without wrapping.

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace tabulo {

// End codes of the dialog.
enum PageOverflowCode : int { OverflowWrapPortrait = 10, OverflowLandscape = 11, OverflowWrapLandscape = 12 };

class CPageOverflowDlg : public QDialog {
    Q_OBJECT
public:
    CPageOverflowDlg(bool fitsLandscape, QWidget* parent = nullptr);
    // Shows the dialog: one of the codes above, or 2 (Cancel).
    int Run();

    QRadioButton* WrapPortrait;
    QRadioButton* WrapLandscape;
    QRadioButton* Landscape;
    QPushButton* OKButton;
    int Code = 2;
};

} // namespace tabulo
