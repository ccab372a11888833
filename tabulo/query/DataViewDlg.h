#pragma once

// The data view: the result of the query just run, as a read-only grid with
// a header row of field names, one row per record and, over numeric
// columns, a totals row; it prints the grid with a title.

#include <QDialog>

class QPushButton;

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CWorkspace;

class CDataViewDlg : public QDialog {
    Q_OBJECT
public:
    CDataViewDlg(CWorkspace& workspace, const QString& sourceText, QWidget* parent = nullptr);
    ~CDataViewDlg() override;

    bool OnInitDialog();
    int Run();
    void SetUpGrid();
    void FillGrid();
    void AddTotalsRow();
    // Widens each column narrower than its longest text.
    void FitColumns();
    void OnPrint();
    void OnClose();
    // The width of the columns in twips, as the layout and the margins use it.
    int GridTwips() const;

    QString SourceText;
    kb::SpreadGrid* Grid = nullptr;
    bool Totals = false;
    long RecordCount = 0;
    QPushButton* PrintButton;
    QPushButton* CloseButton;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CWorkspace& workspace_;
};

} // namespace tabulo
