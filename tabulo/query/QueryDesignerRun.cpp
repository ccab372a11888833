// The query designer's text and runs: building and running the SQL text,
// loading an opened design, the data view, the export to a file, saving,
// the make-table choice and closing (see QueryDesignerDlg.h).
#include "tabulo/query/QueryDesignerDlg.h"

#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/query/CannotShowQuery.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/RelationshipsDlg.h"
#include "tabulo/query/SaveAsDlg.h"
#include "tabulo/querytext/QueryDecompose.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tabulo {

using kb::MsgBox;

namespace {

// Shown both when the grid has no shown column and when the built result columns turn out to have
// none.
const QString kNoShownFields = QStringLiteral("No fields are marked 'Show'");

} // namespace

// Collected afresh from the workspace on each call, so BuildSql and LoadDesign work from the
// sources, relations and make-table choice as they stand at that moment.
QueryTextInput CQueryDesignerDlg::TextInput() const
{
    QueryTextInput input;
    for (int k = 0; k < workspace_.GetDataSourceCount(); ++k) {
        const DataSourceEntry* entry = workspace_.GetDataSource(k);
        QuerySource source {entry->Name, {}};
        // A source without a table definition is still added, with an empty field list, so the
        // sources keep the workspace's order and count.
        if (const jet::TableDefPtr table = entry->GetTableDef()) {
            jet::FieldCollection& fields = table->Fields();
            for (int i = 0; i < fields.Count(); ++i) {
                const jet::FieldPtr field = fields(i);
                source.fields.push_back(
                    {field->Name(), field->Type(), field->Size(), field->ValidationText()});
            }
        }
        input.sources.push_back(source);
    }
    if (workspace_.Database) {
        for (const jet::RelationPtr& relation : workspace_.Database->Relations()) {
            // The first field pair is read next, so a relation without fields has to be passed
            // over here.
            if (relation->Fields().Count() == 0)
                continue;
            const jet::Field& pair = relation->Fields(0);
            input.relations.push_back(
                {relation->Table(), relation->ForeignTable(), pair.Name(), pair.ForeignName()});
        }
    }
    input.makeTable = MakeTable;
    input.targetTable = TargetTable;
    input.from = OpenedFrom;
    return input;
}

// Turns the grid into text and fills Results with the columns it yields. With displayForm the text
// only goes to SqlText and nothing runs. Otherwise it is run: a make-table query being saved goes
// through RunMakeTable, anything else opens workspace_.QueryRecordset. After a failed run Results
// and the recordset are already released; after success the caller must call FreeResultColumns
// when done.
bool CQueryDesignerDlg::BuildSql(bool displayForm, bool forSave)
{
    const std::vector<DesignColumn> design = ReadDesign();
    QString text;
    if (!BuildQueryText(design, TextInput(), displayForm, forSave, text, Results))
        return false;
    if (displayForm) {
        SqlText = text;
        return true;
    }
    // Only a text that ran is built again when the designer closes.
    if (MakeTable && forSave) {
        if (!workspace_.RunMakeTable(text, TargetTable, false)) {
            MsgBox(QStringLiteral("Query failed"), kb::vbCritical);
            FreeResultColumns();
            return false;
        }
        // Set only after the run succeeded, so reject can repeat this text without building it
        // again from the grid.
        LastMakeTableSql = text;
        return true;
    }
    workspace_.QueryRecordset = workspace_.OpenSqlRecordset(text, workspace_.QueryRecordset);
    if (!workspace_.QueryRecordset) {
        MsgBox(QStringLiteral("Query failed"), kb::vbCritical);
        FreeResultColumns();
        return false;
    }
    // A recordset at its beginning and its end at once has no rows. That stops a view or an
    // export, but not a save, since a query may be kept although nothing matches it today.
    if (!forSave && workspace_.QueryRecordset->EOF_() && workspace_.QueryRecordset->BOF()) {
        MsgBox(QStringLiteral("No records in the table met the selection criteria"), kb::vbInformation);
        FreeResultColumns();
        return false;
    }
    return true;
}

// Drops the hidden columns from Results and numbers the rest from 0. With five columns of which
// the second and fourth are hidden, three remain with ordinals 0, 1 and 2, DesignColumnCount goes
// from 5 to 3, and SavedColumnCount holds 5 for the caller to put back.
bool CQueryDesignerDlg::CompactShownColumns()
{
    // Saved before the early return, so callers can restore the count even when no column is
    // shown.
    SavedColumnCount = DesignColumnCount;
    std::vector<ResultColumn> shown;
    for (const ResultColumn& column : Results)
        if (column.show == 1)
            shown.push_back(column);
    if (shown.empty())
        return false;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i].ordinal = int(i);
    Results = shown;
    DesignColumnCount = int(shown.size());
    return true;
}

// Results describes the columns of the open recordset, so the two are given up together.
void CQueryDesignerDlg::FreeResultColumns()
{
    Results.clear();
    workspace_.CloseQueryRecordset();
}

// The opened query is first taken apart into a local list, so a failure leaves the grid untouched.
// A failure has either a cannotShow text, which goes to CannotShowQuery, or a plain message for a
// box.
bool CQueryDesignerDlg::LoadDesign()
{
    std::vector<DesignColumn> design;
    LoadFailure failure;
    if (!LoadDesignColumns(workspace_.QueryColumnList, TextInput().sources, workspace_.SourceTableName,
            workspace_.App().DatabasePathGiven, design, failure)) {
        if (!failure.cannotShow.isEmpty())
            CannotShowQuery(workspace_, failure.cannotShow, workspace_.DialogParent());
        else
            MsgBox(failure.message, kb::vbCritical);
        return false;
    }
    for (const DesignColumn& column : design)
        AddDesignColumn(column);
    // Design columns start at grid column 2, the initial value of NextFreeColumn, so this is the
    // first one.
    Grid->SetActiveCell(2, kRowField);
    FieldLists[0]->setCurrentRow(1);
    DataViewButton->setEnabled(DesignColumnCount > 0);
    CreateFileButton->setEnabled(DesignColumnCount > 0);
    SaveQueryButton->setEnabled(false);
    // Cleared after the columns are in, so that filling the grid does not count as an edit reject
    // would ask about.
    DesignChanged = 0;
    return true;
}

void CQueryDesignerDlg::OnShowSql()
{
    if (!ShowSqlCheck->isChecked()) {
        FreeResultColumns();
        SqlBox->hide();
        SqlBox->clear();
        return;
    }
    if (BuildSql(true, false)) {
        // Building the text filled Results as well, but the SQL box needs only SqlText.
        FreeResultColumns();
        SqlBox->show();
        // Works on a copy because replace changes the string in place; SqlText keeps its own line
        // ends.
        SqlBox->setPlainText(QString(SqlText).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed());
    } else {
        SqlBox->clear();
    }
}

// With no column shown the text would have an empty select list, which the
// engine refuses; the user is told what is wrong before anything runs.
bool CQueryDesignerDlg::NothingShown() const
{
    // Reads the grid and not Results, so it can be asked before BuildSql. It shows its own
    // message, and callers just return.
    for (const DesignColumn& column : ReadDesign())
        if (column.show)
            return false;
    MsgBox(kNoShownFields, kb::vbInformation);
    return true;
}

void CQueryDesignerDlg::OnDataView()
{
    if (NothingShown() || !BuildSql(false, false))
        return;
    // Tests the columns BuildSql produced, where NothingShown tested the grid.
    if (!CompactShownColumns()) {
        MsgBox(kNoShownFields, kb::vbInformation);
    } else {
        CDataViewDlg view(workspace_, workspace_.SourceTableName, this);
        view.Run();
    }
    // Results and the recordset are kept until the view has ended, then released, and the full
    // column count comes back for the designer.
    FreeResultColumns();
    DesignColumnCount = SavedColumnCount;
}

// The file is written whole under a temporary name and takes its own only
// at the end, so a failed write leaves no half file. CURE exports start in
// the database's folder: there are no client drives to keep to. The name
// proposed is the query's, or a new query's tables: an opened query's FROM
// text holds its joins' conditions, whose "<" or "*" no file name may hold.
void CQueryDesignerDlg::OnCreateFile()
{
    if (NothingShown() || !BuildSql(false, false))
        return;
    // Every way out after a successful BuildSql must go through this, or the recordset stays open
    // and DesignColumnCount keeps the compacted number.
    const auto finish = [this] {
        FreeResultColumns();
        DesignColumnCount = SavedColumnCount;
    };
    if (!CompactShownColumns()) {
        MsgBox(kNoShownFields, kb::vbInformation);
        finish();
        return;
    }
    kb::FileDialog dialog;
    dialog.Filter = QStringLiteral("CSV Files {*.csv}|*.csv|Text Files{*.txt}|*.txt");
    dialog.FileName = kb::FileDialog::safeName(QueryName.isEmpty() ? workspace_.SourceTableName : QueryName);
    dialog.InitDir = workspace_.DatabaseFolder;
    dialog.Flags = kb::cdlOFNHideReadOnly | kb::cdlOFNOverwritePrompt;
    if (!dialog.ShowSave()) {
        finish();
        return;
    }
    QString path = dialog.FileName;
    // An ending the user typed is kept: "sales.dat" stays as it is, while "sales" becomes
    // "sales.txt" under the second filter and "sales.CSV" otherwise.
    if (QFileInfo(path).suffix().isEmpty())
        path += dialog.FilterIndex == 2 ? QStringLiteral(".txt") : QStringLiteral(".CSV");
    if (WriteExport(path))
        QApplication::beep();
    finish();
}

// Written whole or not at all, in the code page of every export (a
// character it lacks becomes "?").
bool CQueryDesignerDlg::WriteExport(const QString& path)
{
    kb::WholeFile file(path, kb::OwnerOnly, QStringLiteral("WriteExport"));
    try {
        // Tried apart from the writing below: when creation fails there is nothing to discard and
        // the message differs.
        file.create();
    } catch (const kb::Error&) {
        MsgBox(QStringLiteral("Unable to create:\n") + path, kb::vbCritical);
        return false;
    }
    const auto write = [&](const QString& record) { file.put(kb::encodeWindows1252(record) + '\n'); };
    try {
        if (MsgBox(QStringLiteral("Create column header record\nusing field names?"), kb::vbYesNo | kb::vbQuestion)
            == kb::vbYes) {
            QStringList names;
            for (const ResultColumn& column : Results) {
                QString name = column.alias.isEmpty() ? column.outputName : column.alias;
                // Quotes already around a name are taken off first, so that Total and "Total" both
                // come out with exactly one pair.
                while (name.startsWith(u'"'))
                    name.remove(0, 1);
                while (name.endsWith(u'"'))
                    name.chop(1);
                names << u'"' + name + u'"';
            }
            write(names.join(u','));
        }
        jet::Recordset& rs = *workspace_.QueryRecordset;
        // The export starts from the first row wherever the recordset stands; an empty one has no
        // row to move to, and moving would be an error.
        if (!(rs.BOF() && rs.EOF_()))
            rs.MoveFirst();
        while (!rs.EOF_()) {
            QString record;
            for (size_t n = 0; n < Results.size(); ++n) {
                // Position n in Results must be field n of the recordset, which is why
                // CompactShownColumns has to run before the export.
                const ResultColumn& column = Results[n];
                QString value = FormatVariant(
                    rs.Fields(int(n)).Value(), ColumnDecimals(column.fieldType, column.validationText));
                while (value.endsWith(u' '))
                    value.chop(1);
                if (!value.isEmpty())
                    record += u'"' + value + u'"';
                // An empty value leaves just its comma, so later values keep their place. The
                // commas at the end are then cut: a row of A and two empty values goes from "A",,,
                // to "A", and a row of three empty values becomes an empty line.
                record += u',';
            }
            // An empty record of one column stays a lone comma.
            if (record != QLatin1String(","))
                while (record.endsWith(u','))
                    record.chop(1);
            write(record);
            rs.MoveNext();
        }
        file.commit();
    } catch (const kb::Error&) {
        file.discard();
        MsgBox(QStringLiteral("Write error creating ") + path, kb::vbCritical);
        return false;
    }
    return true;
}

void CQueryDesignerDlg::OnSaveQuery()
{
    SaveQuery();
}

// Asks for a name, runs the query as a check, then stores its text under that name. False means
// nothing was saved, whether by cancel or failure, and makes reject keep the designer open.
bool CQueryDesignerDlg::SaveQuery()
{
    CSaveAsDlg name(tabulo::SaveQuery, workspace_, QueryName, this);
    name.MakesTable = MakeTable ? TargetTable : QString();
    // Preset so that only an explicit acceptance counts; closing the box any other way reads as a
    // cancel.
    name.setResult(QDialog::Rejected);
    kb::showModal(&name);
    if (name.result() != QDialog::Accepted)
        return false;
    QueryName = name.Name();
    if (NothingShown() || !BuildSql(false, true))
        return false;
    bool shown = CompactShownColumns();
    QString text;
    // The text is copied before the results are released and before a make-table query's
    // definition is reset below.
    if (shown && workspace_.TempQueryDef)
        text = workspace_.TempQueryDef->SQL();
    FreeResultColumns();
    DesignColumnCount = SavedColumnCount;
    if (!shown) {
        MsgBox(kNoShownFields, kb::vbInformation);
        return false;
    }
    if (MakeTable)
        workspace_.TempQueryDef.reset();
    if (!workspace_.SaveQueryDef(text, QueryName, name.Overlaid()))
        return false;
    workspace_.RefreshDataSources();
    CancelButton->setText(QStringLiteral("Close"));
    DesignChanged = 0;
    return true;
}

// Switches on the MakeTable member, not on the state of the check box. Turning it on needs a table
// name; without one the box is unchecked again.
void CQueryDesignerDlg::OnMakeTable()
{
    if (MakeTableGuard)
        return;
    if (MakeTable) {
        MakeTable = false;
        TableBuilt->hide();
    } else {
        CSaveAsDlg name(SaveTable, workspace_, QueryName, this);
        name.setResult(QDialog::Rejected);
        kb::showModal(&name);
        if (name.result() != QDialog::Accepted) {
            // Unchecking the box can call this handler again through its signal. With MakeTable
            // still false, that nested call would ask for a name a second time, so the guard makes
            // it return at once.
            MakeTableGuard = true;
            MakeTableCheck->setChecked(false);
        } else {
            TargetTable = name.Name();
            TableBuilt->setText(QStringLiteral("Table built: ") + TargetTable);
            TableBuilt->show();
            MakeTable = true;
        }
    }
    MakeTableGuard = false;
    // Only a choice that differs from the workspace's MakeTableQuery marks the design as changed.
    if (MakeTable != workspace_.MakeTableQuery)
        SetChanged();
    // The choice and the target table go into the text through TextInput, so a visible SQL box has
    // to be rebuilt.
    OnShowSql();
}

void CQueryDesignerDlg::OnShowRelations()
{
    // Created on the heap because show returns at once and the window has to outlive this call.
    auto* relations = new CRelationshipsDlg(workspace_);
    if (relations->Fill())
        relations->show();
    else
        relations->close();
}

// A make-table query saved in this session builds its table afresh when the
// designer closes.
void CQueryDesignerDlg::reject()
{
    // Cancel keeps the designer open, No closes it without saving, and Yes closes it only if
    // SaveQuery succeeds.
    if (DesignChanged) {
        const int answer = MsgBox(QStringLiteral("Do you want to save changes to the design of the query?"),
            kb::vbYesNoCancel | kb::vbQuestion);
        if (answer == kb::vbCancel)
            return;
        if (answer == kb::vbYes && !SaveQuery())
            return;
    }
    if (MakeTable && !LastMakeTableSql.isEmpty())
        workspace_.RunMakeTable(LastMakeTableSql, TargetTable, true);
    FreeResultColumns();
    // Ends with Accepted even though this is the cancel path; the base class's reject, which would
    // give Rejected, is not called.
    done(QDialog::Accepted);
}

} // namespace tabulo
