#pragma once

// The query designer: the fields of up to six tables at the top, a design
// grid of columns (field, table, sort, total, show, criteria) below, and the
// buttons that run the query into the data view, export its result, save it
// and make it a make-table query.

#include "tabulo/querytext/QuerySql.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CQueryBuilderDlg;
class CWorkspace;
class DataSourceEntry;

constexpr int kMaxDesignerSources = 6;

class CQueryDesignerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CQueryDesignerDlg(CWorkspace& workspace, QWidget* parent = nullptr);
    ~CQueryDesignerDlg() override;

    // Sets up the lists and the grid and loads an opened design; false when
    // the design cannot be loaded (the designer then ends with Cancel).
    bool OnInitDialog();
    // OnInitDialog, then shown modally; the dialog's result.
    int Run();

    // Field lists.
    void FillFieldList(QListWidget* list, DataSourceEntry& source);
    void AddFieldColumns(int list);
    QString GetFieldText(int fieldIndex, const QString& source, bool qualified) const;
    int GetFieldType(int fieldIndex, const QString& source) const;
    bool IsIndexedField(const QString& field, const QString& source) const;

    // The design grid.
    void PrepareColumn(int col);
    void SwapColumns(int a, int b);
    DesignColumn ReadColumn(int col) const;
    void WriteColumn(int col, const DesignColumn& column);
    std::vector<DesignColumn> ReadDesign() const;
    // Adds a design column before the trailing one.
    void AddDesignColumn(const DesignColumn& column);
    void OnDragDropBlock(int col, int row, int col2, int row2, int newCol, int newRow, bool& cancel);
    void MoveActiveColumn(int step);
    void ActivateFieldCell(int col, int row);
    void OnShowClicked(int col, int row);
    void OnComboChanged(int col, int row);
    void OnSortChanged(int col);
    void OnTotalChanged(int col);
    void OnRightClick(int col, int row, const QPoint& screen);
    void OnDeleteColumn();
    void OnClearCriteria();
    void OnBuildCriteria();
    void OnExpression();
    QString OnTextTipFetch(int col, int row) const;
    int ComboSelection(int col, int row) const;
    void SetComboSelection(int col, int row, int index);

    // The SQL text and running it.
    bool BuildSql(bool displayForm, bool forSave);
    bool CompactShownColumns();
    void FreeResultColumns();
    bool LoadDesign();

    // Buttons.
    void OnShowSql();
    void OnDefaultShow();
    void OnDataView();
    void OnCreateFile();
    void OnSaveQuery();
    bool SaveQuery();
    void OnMakeTable();
    void OnShowRelations();
    void reject() override;

    // Set by the opener; an opened query's FROM clause, as it was read.
    QString QueryName;
    QString TargetTable;
    QString OpenedFrom;

    QString LastMakeTableSql;
    bool MakeTableGuard = false;
    bool MakeTable = false;
    QString SqlText;
    int DesignChanged = 0;
    int MenuCol = 0, MenuRow = 0;
    int DefaultShow = 1;
    bool StarUsed = false;
    int SavedColumnCount = 0;
    int NextFreeColumn = 2;
    int DesignColumnCount = 0;
    std::vector<ResultColumn> Results;

    std::array<QLabel*, kMaxDesignerSources> TableLabels {};
    std::array<QListWidget*, kMaxDesignerSources> FieldLists {};
    kb::SpreadGrid* Grid;
    QCheckBox* DefaultShowCheck;
    QCheckBox* ShowSqlCheck;
    QCheckBox* MakeTableCheck;
    QLabel* TableBuilt;
    QPlainTextEdit* SqlBox;
    QPushButton* ShowRelationsButton;
    QPushButton* DataViewButton;
    QPushButton* CreateFileButton;
    QPushButton* SaveQueryButton;
    QPushButton* CancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void SetUpGrid();
    void SetChanged();
    void UpdateVisibleColumns();
    void FitToGrid();
    void ClearTotals();
    void ClearSorts();
    void OpenSortBuilder(int col);
    void PrepareBuilder(CQueryBuilderDlg& builder, const DesignColumn& column) const;
    int LastDesignColumn() const { return NextFreeColumn - 1; }
    QueryTextInput TextInput() const;
    bool WriteExport(const QString& path);
    bool NothingShown() const;
    CWorkspace& workspace_;
};

} // namespace tabulo
