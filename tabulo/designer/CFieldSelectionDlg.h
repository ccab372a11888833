#pragma once

// The field selection step of a new report: the data source's fields (a
// make-table query is run first and its table becomes the source), each
// measured over every record, moved from "Available Fields" into an ordered
// "Selected Fields" list; "Finish" makes them the Detail area's field
// objects and opens the report's recordset.

#include "platform/jet/Dao.h"
#include "tabulo/workspace/Workspace.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tabulo {

class CWorkspace;

class CFieldSelectionDlg : public QDialog {
    Q_OBJECT
public:
    CFieldSelectionDlg(CWorkspace& workspace, const QString& sourceName, bool isQuery, int reportKind,
        QWidget* parent = nullptr);
    ~CFieldSelectionDlg() override;

    // OnInitDialog: false when the dialog ended (a make-table source that
    // could not be made).
    bool Init();
    // Fills and shows the dialog: 1 (Finish), 2 (Cancel) or IDBACK.
    int Run();
    bool RunMakeTable();
    void MeasureFields();

    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    void OnUp();
    void OnDown();
    void OnFinish();
    void OnBack();
    void OnCancel();
    void UpdateButtons();

    int ReportKind = 0;
    bool Automatic = false;
    bool SourceIsQuery = false;
    QString SourceName;
    int SelectedCount = 0;
    jet::TableDefPtr TableDef;
    jet::QueryDefPtr QueryDef;

    QListWidget* Available;
    QListWidget* Selected;
    QPushButton* AddAllButton;
    QPushButton* AddButton;
    QPushButton* RemoveAllButton;
    QPushButton* RemoveButton;
    QPushButton* DownButton;
    QPushButton* UpButton;
    QPushButton* CancelButton;
    QPushButton* FinishButton;
    QPushButton* BackButton;

private:
    void returnEntry(QListWidgetItem* item);
    void closeSource();
    void endWith(int code);
    CWorkspace& workspace_;
};

} // namespace tabulo
