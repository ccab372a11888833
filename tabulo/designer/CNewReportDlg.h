#pragma once

// The New Report dialog, the first step of File > New > Report: the kind of
// report (designed, automatic columnar or tabular, labels), its data source
// (a table or a saved query), and the automatic reports' layout choices. It
// writes the choices into the workspace.

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tabulo {

class CDesignerWorkspace;

class CNewReportDlg : public QDialog {
    Q_OBJECT
public:
    CNewReportDlg(CDesignerWorkspace& workspace, bool allSources, QWidget* parent = nullptr);
    // Fills the lists (OnInitDialog); false when the dialog ended at once.
    bool Init();
    // Fills and shows the dialog: 1 (Next), 2 (Cancel) or IDNOQUERIES.
    int Run();

    void OnKindChanged(int index);
    void OnSourceClicked();
    void OnHorizontal();
    void OnVertical();
    void OnNext();

    QListWidget* KindList;
    QLabel* Description;
    QListWidget* SourceList;
    QCheckBox* OffsetCheck;
    QCheckBox* TotalCheck;
    QLabel* LayoutCaption;
    QCheckBox* HorizontalCheck;
    QCheckBox* VerticalCheck;
    QLabel* HorizontalSample;
    QLabel* VerticalSample;
    QLabel* CountCaption;
    QSpinBox* ColumnSpin;
    QPushButton* NextButton;
    QPushButton* CancelButton;

private:
    CDesignerWorkspace& workspace_;
    bool allSources_;
    bool membersFound_ = false;
    bool userFieldsFound_ = false;
};

} // namespace tabulo
