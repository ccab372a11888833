#pragma once

// Choosing a saved query: the select and make-table queries of the database
// in a list; OK gives the chosen query's name and dates to the workspace.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace tabulo {

class CWorkspaceWnd;

class CSelectQueryDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectQueryDlg(CWorkspaceWnd& workspace, QWidget* parent = nullptr);
    // Fills the list and shows the dialog: QDialog::Accepted, Rejected, or
    // IDNOQUERIES when there is no query to choose.
    int Run();
    void OnOK();

    QListWidget* List;
    QPushButton* OKButton;

private:
    bool Fill();
    CWorkspaceWnd& workspace_;
};

} // namespace tabulo
