#pragma once

// A saved query's text and dates, with a button that asks for its deletion.

#include <QDialog>

class QPlainTextEdit;
class QLineEdit;

namespace tabulo {

class CWorkspaceWnd;

// Result of the "Delete Query" button.
constexpr int IDDELETEQUERY = 4;

class CQueryInfoDlg : public QDialog {
    Q_OBJECT
public:
    CQueryInfoDlg(CWorkspaceWnd& workspace, const QString& queryText, QWidget* parent = nullptr);

    QPlainTextEdit* Text;
    QLineEdit* Created;
    QLineEdit* Updated;
};

} // namespace tabulo
