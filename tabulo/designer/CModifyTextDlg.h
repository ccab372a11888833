#pragma once

// The Modify Text Object dialog: a multi-line editor for the text of a new
// or existing constant text object, whose lines end with a line feed.

#include <QDialog>

class QPlainTextEdit;

namespace tabulo {

class CModifyTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit CModifyTextDlg(const QString& text, QWidget* parent = nullptr);
    // Shows the dialog: 1 (OK, Text holds the edited text) or 2.
    int Run();
    void OnOK();

    QString Text;
    QPlainTextEdit* Edit;
};

} // namespace tabulo
