#pragma once

// Data Source Field Substitution: a field object names a field its data
// source no longer has; the user points it at another field of the source
// (Substitute) or lets it go (Remove, or closing the window).

#include "tabulo/report/CReportArea.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace tabulo {

class CFieldSubstitutionDlg : public QDialog {
    Q_OBJECT
public:
    CFieldSubstitutionDlg(CReportObject& object, const FieldList& fields, QWidget* parent = nullptr);

    // 1 after Substitute changed the object, 2 for Remove.
    int Run();
    void OnSelChange();
    void OnSubstitute();
    void OnRemove();

    QLabel* Prompt; // 1147
    QListWidget* Fields; // 1000
    QPushButton* SubstituteButton; // IDOK
    QPushButton* RemoveButton; // IDCANCEL

private:
    CReportObject& object_;
    std::vector<const CReportObject*> candidates_;
};

} // namespace tabulo
