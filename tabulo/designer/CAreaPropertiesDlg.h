#pragma once

// The area property sheet: one report area's size, page behaviour, section
// title and must-fit rule, and the default text and number formats it
// hands down to its objects. OK writes the area's own properties and
// returns the new size and the change mask; the opener applies the size.

#include "tabulo/designer/PropertyGrid.h"

#include <QDialog>

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CAreaCaptionWnd;
class CReportArea;
class CReport;
class CDesignerWorkspace;

// Mask bits of this sheet beside the push-down bits.
constexpr quint32 ChangedAreaSize = 0x200;
constexpr quint32 ChangedSectionTitle = 0x800;

class CAreaPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CAreaPropertiesDlg(CDesignerWorkspace& workspace, CAreaCaptionWnd& bar, QWidget* parent = nullptr);
    int Run();

    void OnButtonClicked(int col, int row, int state);
    void OnComboSelChange(int col, int row, int index);
    void OnOK();

    // Whether row 3 offers the area's page flag (and OK may write it).
    bool OffersPageFlag() const;
    bool IsSection() const;
    bool IsSectionHeader() const;
    bool IsPage() const;

    kb::SpreadGrid* Grid;
    quint32 ChangeMask = 0;
    // Every Page, Force new page or Must Fit changed (they have no mask bit).
    bool PageFlagsChanged = false;
    double OldWidth = 0, OldHeight = 0;
    double NewWidth = 0, NewHeight = 0;
    QString OldName;
    quint32 WorkFontColor = 0;
    quint32 WorkBackColor = 0;
    int WorkCharSet = 0;

private:
    void fill();
    CReport& report_;
    CReportArea& area_;
    int barKind_;
    PropertyGrid sheet_;
};

} // namespace tabulo
