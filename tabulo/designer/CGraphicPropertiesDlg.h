#pragma once

// The line, box and circle property sheet: a line's colour, pen style and
// orientation; a box's or circle's fill colour and pattern, background
// style, border colour and width, and a box's corner radius. OK writes them
// into the object.

#include "tabulo/designer/PropertyGrid.h"

#include <QDialog>

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CReport;
class CReportObject;

class CGraphicPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CGraphicPropertiesDlg(CReport& report, CReportObject& object, int areaType, QWidget* parent = nullptr);
    // Shows the sheet: 1 (OK) or 2 (Cancel).
    int Run();

    void OnButtonClicked(int col, int row, int state);
    void OnOK();

    kb::SpreadGrid* Grid;
    quint32 WorkColor = 0;
    quint32 WorkBorderColor = 0;
    bool Transparent = false;
    // The smaller of the object's width and height.
    int Side = 0;

private:
    void fill();
    void showColor(int row, quint32 color);
    CReport& report_;
    CReportObject& object_;
    int areaType_;
    PropertyGrid sheet_;
    int shownWidth_ = 0;
    int shownRadius_ = 0;
};

// Fill pattern codes in the order of the "Fill Pattern" entries.
int FillPatternEntry(int code);
int FillPatternCode(int entry);

} // namespace tabulo
