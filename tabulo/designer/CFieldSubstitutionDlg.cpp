// The Data Source Field Substitution dialog (see CFieldSubstitutionDlg.h).
#include "tabulo/designer/CFieldSubstitutionDlg.h"

#include "platform/ui/ShowModal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

// Asks for a replacement when a report object's field is gone from the data source. The
// constructor lists the source's fields of the matching kind and keeps a parallel array of
// pointers to them, so a list row doubles as an index into that array. Selecting a row enables
// Substitute, which writes the chosen field's name and index into the object and ends Run with 1;
// Remove ends it with 2 and changes nothing. The caller's field list must outlive the dialog,
// because only raw pointers to its fields are kept.
CFieldSubstitutionDlg::CFieldSubstitutionDlg(CReportObject& object, const FieldList& fields, QWidget* parent)
    : QDialog(parent)
    , object_(object)
{
    setObjectName(QStringLiteral("CFieldSubstitutionDlg"));
    setWindowTitle(QStringLiteral("Data Source Field Substitution"));
    Prompt = new QLabel(QStringLiteral("The field '") + object.FieldName
        + QStringLiteral("' no longer exists in the data source. Select a field from the list to substitute, or "
                         "click 'Remove' to remove the field from the report."));
    Prompt->setWordWrap(true);
    Fields = new QListWidget;
    SubstituteButton = new QPushButton(QStringLiteral("Substitute"));
    SubstituteButton->setDefault(true);
    SubstituteButton->setEnabled(false);
    RemoveButton = new QPushButton(QStringLiteral("Remove"));
    // The source's fields are field objects; a database image takes one of
    // them as its picture's path.
    const int kind = object.Kind == KindDatabaseImage ? KindField : object.Kind;
    for (const auto& field : fields) {
        if (field->Kind != kind)
            continue;
        Fields->addItem(field->FieldName);
        // Grows in step with the list; a skipped field enters neither, so row n is candidates_[n]
        // even when n is not its place in the source.
        candidates_.push_back(field.get());
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SubstituteButton);
    buttons->addWidget(RemoveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Fields, 1);
    layout->addLayout(buttons);
    resize(360, 300);
    connect(Fields, &QListWidget::currentRowChanged, this, &CFieldSubstitutionDlg::OnSelChange);
    connect(Fields, &QListWidget::itemDoubleClicked, this, &CFieldSubstitutionDlg::OnSelChange);
    connect(SubstituteButton, &QPushButton::clicked, this, &CFieldSubstitutionDlg::OnSubstitute);
    connect(RemoveButton, &QPushButton::clicked, this, &CFieldSubstitutionDlg::OnRemove);
}

int CFieldSubstitutionDlg::Run()
{
    QApplication::beep();
    setResult(2);
    kb::showModal(this);
    // Closing the window or pressing Escape leaves Qt's Rejected (0), which is reported as 2 just
    // like Remove.
    return result() == 1 ? 1 : 2;
}

void CFieldSubstitutionDlg::OnSelChange()
{
    SubstituteButton->setEnabled(Fields->currentRow() >= 0);
}

void CFieldSubstitutionDlg::OnSubstitute()
{
    const int row = Fields->currentRow();
    if (row < 0 || row >= int(candidates_.size()))
        return;
    const CReportObject& chosen = *candidates_[size_t(row)];
    object_.SetFieldName(chosen.FieldName);
    object_.FieldIndex = chosen.FieldIndex;
    // A group head hands the same name and index to its companion, otherwise the two would refer
    // to different fields.
    if (object_.IsGroupHead() && object_.Companion) {
        object_.Companion->SetFieldName(chosen.FieldName);
        object_.Companion->FieldIndex = chosen.FieldIndex;
    }
    done(1);
}

void CFieldSubstitutionDlg::OnRemove()
{
    done(2);
}

} // namespace tabulo
