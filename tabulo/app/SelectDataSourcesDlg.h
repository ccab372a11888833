#pragma once

// Choosing the tables of a new query, led along the database's relations:
// after the first table only the tables related to those chosen are offered.
// In main-program mode only the tables a member report may use are offered.

#include <QDialog>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace tabulo {

class CWorkspaceWnd;

class CSelectDataSourcesDlg : public QDialog {
    Q_OBJECT
public:
    CSelectDataSourcesDlg(CWorkspaceWnd& workspace, bool mainProgramMode, QWidget* parent = nullptr);
    // Offers the tables and shows the dialog; Rejected when there is none.
    int Run();
    QStringList Chosen() const { return chosen_; }

    bool IsMakeTableTarget(const QString& table) const;
    bool IsAllowedCommitteeTable(const QString& table);

    void OnChoose();
    void OnTakeBack();
    void OnOK();
    void OnShowRelations();

    QLabel* TablesLabel;
    QListWidget* Available;
    QListWidget* Selected;
    QPushButton* ChooseButton;
    QPushButton* BackButton;
    QPushButton* OKButton;
    QPushButton* RelationsButton;

private:
    void StartState();
    void Choose(const QString& table);
    CWorkspaceWnd& workspace_;
    bool mainMode_;
    QStringList offered_;
    QStringList chosen_;
    std::optional<bool> memberComHasRows_;
};

} // namespace tabulo
