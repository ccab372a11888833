// The CSV export's saved field selections: one row of CSVfields per name,
// its captions each followed by a comma. Names are found through bound
// values, so any character of a name finds exactly its row.

#include "query/ExportCSV.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/Transactions.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace kb {

namespace {

// CSVfields.ReportName holds this many characters.
constexpr int ReportNameSize = 30;

// Stands on the row of that name; false when there is none.
bool findSelection(const jet::RecordsetPtr& rs, const QString& name)
{
    if (IsEmptyRS(rs))
        return false;
    rs->FindFirst(QStringLiteral("ReportName = ?"), {name});
    return !rs->NoMatch();
}

} // namespace

void ExportCSV::LoadCombo1()
{
    if (csvRS_)
        skipErrors([this] { csvRS_->Close(); });
    try {
        csvRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CSVfields"));
        Combo1->clear();
        Combo1->addItem(QString());
        for (; !csvRS_->EOF_(); csvRS_->MoveNext())
            Combo1->addItem(FieldText(csvRS_, QStringLiteral("ReportName")));
        Combo1->setCurrentIndex(0);
    } catch (const Error&) {
        GeneralError(QStringLiteral("ExportCSV, LoadCombo1"));
    }
}

// The list is checked before anything changes, and a stored selection of
// that name is replaced in the same transaction that adds the new one.
void ExportCSV::cmdSave_Click()
{
    if (Combo1->currentText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Enter a report name"), vbExclamation);
        Combo1->setFocus();
        return;
    }
    const QString name = Combo1->currentText();
    if (name.size() > ReportNameSize) {
        MsgBox(QStringLiteral("A report name can have at most %1 characters.").arg(ReportNameSize), vbExclamation);
        Combo1->setFocus();
        return;
    }
    if (List1->count() == 0) {
        MsgBox(QStringLiteral("No fields are selected"), vbExclamation);
        return;
    }
    try {
        const bool exists = findSelection(csvRS_, name);
        if (exists
            && MsgBox(QStringLiteral("Overwrite existing report '") + name + u'\'', vbYesNo | vbQuestion) != vbYes)
            return;
        QString fieldList;
        for (const QString& caption : ExportFields)
            fieldList += caption + u',';
        InOneTransaction([&] {
            if (exists)
                csvRS_->Delete();
            csvRS_->AddNew();
            csvRS_->Fields(QStringLiteral("ReportName")) = name;
            csvRS_->Fields(QStringLiteral("FieldList")) = fieldList;
            csvRS_->Update();
        });
        gDBchanged = true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("ExportCSV, Save"));
        LoadCombo1();
        return;
    }
    MsgBox(QStringLiteral("Field Selection Saved"), vbInformation);
    LoadCombo1();
    Grid->SetFocus();
}

// Saved captions come back as stored: a caption holding a comma comes back
// as two entries, one the dictionary no longer has exports empty.
void ExportCSV::cmdGet_Click()
{
    if (Combo1->currentText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Select a report name"), vbOKOnly);
        Combo1->setFocus();
        return;
    }
    cmdClear_Click();
    const QString name = Combo1->currentText().trimmed();
    try {
        if (findSelection(csvRS_, name)) {
            QString text = FieldText(csvRS_, QStringLiteral("FieldList"));
            GridBusy = true;
            for (qsizetype comma = text.indexOf(u','); comma >= 0; comma = text.indexOf(u',')) {
                ExportFields << text.left(comma);
                List1->addItem(text.left(comma));
                text = text.mid(comma + 1);
            }
            GridBusy = false;
        }
    } catch (const Error&) {
        GridBusy = false;
        GeneralError(QStringLiteral("ExportCSV, Get"));
    }
    setCSVEnabled();
}

void ExportCSV::cmdDelete_Click()
{
    const QString name = Combo1->currentText();
    if (MsgBox(QStringLiteral("Confirm deleting ") + name, vbOKCancel | vbQuestion) != vbOK)
        return;
    try {
        if (!findSelection(csvRS_, name))
            return;
        csvRS_->Delete();
    } catch (const Error&) {
        GeneralError(QStringLiteral("ExportCSV, Delete"));
        return;
    }
    cmdClear_Click();
    LoadCombo1();
    Grid->SetFocus();
}

} // namespace kb
