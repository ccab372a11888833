#pragma once

// The object property sheet: the font, colours, alignment and spacing of a
// field, a constant text, a report title, a run-time variable, a counter or
// a linked group, and the rows of its kind (its text, zero suppression,
// comma trim, ordinal suffix, break field or break action, and the number,
// text or date format). The sheet writes into the object itself, on OK and
// after every change while its live preview is open; the opener keeps a
// copy and puts it back on Cancel.

#include "tabulo/designer/PropertyGrid.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CPropertyPreviewDlg;
class CReport;
class CReportObject;
class CDesignerWorkspace;

class CObjectPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    // `object` is the group head for a member of a linked group.
    CObjectPropertiesDlg(
        CDesignerWorkspace& workspace, CReportObject& object, int areaType, QWidget* parent = nullptr);
    ~CObjectPropertiesDlg() override;
    // Shows the sheet: 1 (OK) or 2 (Cancel).
    int Run();

    void OnButtonClicked(int col, int row, int state);
    void OnCellClick(int col, int row);
    void OnComboSelChange(int col, int row, int index);
    void OnChange(int col, int row);
    void OnPreview();
    void OnOK();
    void OnCancel();
    // Writes the rows into the object.
    void WriteRows();

    // What the rows show.
    enum class Row15 { None, ConstantText, Title, ZeroDate, ZeroTime, CommaTrim };
    enum class Row17 { None, BreakField, BreakAction };
    enum class FieldRows { None, Number, Text, Date };
    Row15 DataRow = Row15::None;
    bool OrdinalRow = false;
    Row17 BreakRow = Row17::None;
    FieldRows Formats = FieldRows::None;
    // The first field-specific row.
    int FormatRow = 0;

    kb::SpreadGrid* Grid;
    QPushButton* PreviewButton;
    QPointer<CPropertyPreviewDlg> Preview;
    quint32 WorkFontColor = 0;
    quint32 WorkBackColor = 0;
    bool Transparent = false;
    int WorkCharSet = 0;
    // Returned to the opener: the font size or a title's text changed (the
    // object is fitted again), a constant text was edited.
    bool Refit = false;
    bool TextChanged = false;

private:
    void planRows();
    void fill();
    QString dataText() const;
    void showButtonFaces();
    bool compressApplies() const;
    bool isGroup() const;
    bool isFieldLike() const;
    bool isNumeric() const;
    CDesignerWorkspace& workspace_;
    CReport& report_;
    CReportObject& object_;
    int areaType_;
    PropertyGrid sheet_;
    int shownDecimals_ = 0;
};

// Caption of an object's sheet ("Properties - Field: Last", ...).
QString ObjectSheetCaption(const CReportObject& object);

} // namespace tabulo
