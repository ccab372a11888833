#pragma once

// The Report Properties dialog: a property grid of every report-level
// property (columns, booklet, offsets, orientation, duplex, page numbers)
// and of the default text and number formats the report hands down to its
// areas. OK writes the changes into the report and returns which of the
// handed-down properties changed (the change mask).

#include "tabulo/designer/PropertyGrid.h"

#include <QDialog>

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CDesignerWorkspace;
class CReport;

// Mask bits of this dialog beside the push-down bits.
constexpr quint32 ChangedColumnMode = 0x400;
constexpr quint32 ChangedOrientation = 0x100000;

class CReportPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CReportPropertiesDlg(CDesignerWorkspace& workspace, QWidget* parent = nullptr);
    // Shows the dialog: 1 (OK, ChangeMask set) or 2.
    int Run();

    void OnButtonClicked(int col, int row, int state);
    void OnComboSelChange(int col, int row, int index);
    void OnChange(int col, int row);
    void OnOK();

    kb::SpreadGrid* Grid;
    quint32 ChangeMask = 0;
    quint32 WorkFontColor = 0;
    quint32 WorkBackColor = 0;
    int WorkCharSet = 0;
    bool SingleColumn = true;
    bool WasMultiColumn = false;

private:
    void fill();
    CReport& report_;
    CDesignerWorkspace& workspace_;
    PropertyGrid sheet_;
};

} // namespace tabulo
