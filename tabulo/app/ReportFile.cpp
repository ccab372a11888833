// The report file on the workspace window: File > Save (written beside the
// database, see tabulo/report/ReportFile.h), and File > Open > Report:
// checking and reading the file, opening its data source (running a
// make-table source after its question), validating and measuring the
// fields, and handing the report to the designer or the label wizard.
#include "platform/Error.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/labels/LabelWizard.h"
#include "tabulo/querytext/QuerySql.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/ReportFile.h"
#include "tabulo/report/ReportSnapshot.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace tabulo {

using kb::MsgBox;

namespace {

const QString reportFilter = QStringLiteral("Tabulo Report Files{*.tbr}|*.tbr");

} // namespace

bool CWorkspaceWnd::SaveReport(bool askName)
{
    // A label report is saved from its sheet preview, with no designer open.
    if (!CurrentReport || (!ReportOpen && !CurrentReport->LabelReport()))
        return false;
    QString path = ReportFileName;
    if (askName || CurrentReport->AskNameOnSave || path.isEmpty()) {
        kb::FileDialog dialog;
        dialog.DialogTitle = QStringLiteral("Save Tabulo report");
        dialog.Filter = reportFilter;
        dialog.InitDir = DatabaseFolder;
        dialog.FileName = ReportFileName;
        dialog.Flags = kb::cdlOFNOverwritePrompt | kb::cdlOFNHideReadOnly | kb::cdlOFNNoChangeDir;
        if (!dialog.ShowSave())
            return false;
        // Reports live beside their database, whatever folder was chosen.
        path = DatabaseFolder + QFileInfo(dialog.FileName).completeBaseName() + QStringLiteral(".tbr");
    }
    ReportSnapshot snapshot;
    if (!BuildFileSnapshot(snapshot)) {
        MsgBox(QStringLiteral("Unable to save:\n") + path + QStringLiteral("\nMemory Allocation Error"), kb::vbCritical);
        return false;
    }
    switch (WriteReportFile(path, snapshot)) {
    case ReportFileResult::CannotOpen:
        MsgBox(QStringLiteral("Unable to save:\n") + path, kb::vbCritical);
        return false;
    case ReportFileResult::Damaged:
        MsgBox(QStringLiteral("Write error saving ") + path, kb::vbCritical);
        return false;
    case ReportFileResult::Done:
        break;
    }
    QApplication::beep();
    ReportFileName = path;
    MsgBox(path + QStringLiteral(" has been saved."), kb::vbInformation);
    CurrentReport->SetModified(false);
    CurrentReport->AskNameOnSave = 0;
    UpdateTitle();
    UpdateCommandUI();
    return true;
}

// The file names the make-table query a report came from, so that opening
// it builds the table again; the open report goes on reading the table.
bool CWorkspaceWnd::BuildFileSnapshot(ReportSnapshot& snapshot)
{
    CReport& report = *CurrentReport;
    if (!MakeTableQuery)
        return BuildSnapshot(snapshot);
    const QString table = report.DataSourceName;
    const int kind = report.DataSourceKind;
    report.SetDataSource(MakeTableName, 1);
    const bool built = BuildSnapshot(snapshot);
    report.SetDataSource(table, kind);
    return built;
}

void CWorkspaceWnd::OpenReport()
{
    MakeTableQuery = false;
    MakeTableName.clear();
    if (!EnsureDatabaseOpen())
        return;
    kb::FileDialog dialog;
    dialog.DialogTitle = QStringLiteral("Open Tabulo report");
    dialog.Filter = reportFilter;
    dialog.InitDir = DatabaseFolder;
    dialog.Flags = kb::cdlOFNNoChangeDir | kb::cdlOFNFileMustExist | kb::cdlOFNHideReadOnly;
    if (!dialog.ShowOpen() || dialog.FileName.isEmpty())
        return;
    const QString path = dialog.FileName;
    QByteArray buffer;
    qsizetype textStart = 0;
    switch (ReadReportFile(path, buffer, textStart)) {
    case ReportFileResult::CannotOpen:
        MsgBox(QStringLiteral("Unable to open:\n") + path, kb::vbCritical);
        return;
    case ReportFileResult::Damaged:
        MsgBox(QStringLiteral("Error reading ") + path, kb::vbCritical);
        return;
    case ReportFileResult::Done:
        break;
    }

    DeleteCurrentReport();
    ReportOpen = false;
    ReportFileName.clear();
    SourceFields.clear();
    CurrentReport = std::make_unique<CReport>();
    CReport& report = *CurrentReport;
    report.DatabasePath = App().DatabasePath;
    LoadReport(report, std::move(buffer), textStart, logicalDpiX(), logicalDpiY());

    if (App().MainProgramMode() && CreateJoinQuery() && OpenJoinRecordset()) {
        kb::setHourglass(true);
        RebuildEnhancedMembers();
        kb::setHourglass(false);
    }
    if (!OpenReportSource())
        return;
    if (report.LabelReport()) {
        // The label wizard's loop (tabulo/labels) saves it under its own name.
        ReportFileName = path;
        RunLabelLoop(*this);
        SourceTableDef.reset();
        SourceQueryDef.reset();
        ReportRecordset.reset();
        DeleteCurrentReport();
        ReportFileName.clear();
        UpdateTitle();
        return;
    }
    BuildSourceFieldList();
    const int validated = ValidateReportFields(report);
    if (validated > 0)
        MsgBox(QStringLiteral("A change in the layout of the data source\nhas been detected. A resolution has been "
                              "attempted"),
            kb::vbInformation);
    if (validated != 0)
        report.SetModified(true);
    SetUpDesigner(path);
}

// Opens the report's table or saved query and the recordset on it; false
// (with the report given up) when it cannot.
bool CWorkspaceWnd::OpenReportSource()
{
    CReport& report = *CurrentReport;
    const bool query = report.DataSourceKind == 1;
    try {
        if (query) {
            jet::QueryDefPtr def = Database->QueryDefs(report.DataSourceName);
            if (def->Type() == jet::dbQMakeTable) {
                const QString table = MakeTableTarget(def->SQL());
                if (table.isEmpty()) {
                    // Nothing to open: the new report counts as none.
                    MsgBox(NoMakeTableTarget(report.DataSourceName), kb::vbCritical);
                    DeleteCurrentReport();
                    return false;
                }
                if (IsTemplateTable(table))
                    throw kb::Error(3010, QStringLiteral("The table '") + table
                            + QStringLiteral("' belongs to Keelbook and is not replaced by a query."),
                        QStringLiteral("Tabulo"));
                const bool exists = HasUserTable(table);
                if (exists
                    && MsgBox(QStringLiteral("The data source of this report will recreate the table '%1'\nwhich "
                                             "first has to be deleted.\n\nDo you want to delete '%1'?")
                                  .arg(table),
                           kb::vbYesNo | kb::vbQuestion)
                        != kb::vbYes) {
                    DeleteCurrentReport();
                    return false;
                }
                RunReplacing(*def, table, exists);
                MakeTableQuery = true;
                MakeTableName = report.DataSourceName;
                def->Close();
                def.reset();
                if (!ReopenDatabase(QStringLiteral("The table '%1' has been built.").arg(table))) {
                    DeleteCurrentReport();
                    return false;
                }
                report.SetDataSource(table, 0);
            }
        }
        if (report.DataSourceKind == 1) {
            SourceQueryDef = Database->QueryDefs(report.DataSourceName);
            ReportRecordset = SourceQueryDef->OpenRecordset(jet::dbOpenDynaset);
        } else {
            SourceTableDef = Database->TableDefs(report.DataSourceName);
            ReportRecordset = SourceTableDef->OpenRecordset(jet::dbOpenTable);
        }
        return true;
    } catch (const kb::Error& e) {
        QString message = QStringLiteral("Unable to create record set from the ")
            + (query ? QStringLiteral("query '") : QStringLiteral("table '")) + report.DataSourceName
            + QStringLiteral("'\n");
        const QString missing = EnhancedMembersMissing(report.DataSourceName, e);
        if (e.Number() == 3011 || e.Number() == 3265)
            message += (query ? QStringLiteral("The query: ") : QStringLiteral("The table: ")) + report.DataSourceName
                + QStringLiteral(" no longer exists.");
        else if (!missing.isEmpty())
            message += missing;
        else
            message += QStringLiteral("Database engine error message follows:\n") + e.Description().left(255);
        MsgBox(message, kb::vbCritical);
        SourceTableDef.reset();
        SourceQueryDef.reset();
        ReportRecordset.reset();
        DeleteCurrentReport();
        return false;
    }
}

void CWorkspaceWnd::BuildSourceFieldList()
{
    SourceFields.clear();
    jet::FieldCollection& fields = ReportRecordset->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const jet::FieldPtr field = fields(i);
        auto object = std::make_unique<CReportObject>(KindField, field->Name());
        object->FieldIndex = i;
        object->FieldType = field->Type();
        object->DecimalPlaces = 0;
        switch (field->Type()) {
        case 3:
        case 4:
            object->SetNumberFormat(NF_General);
            break;
        case 5:
        case 6:
        case 7:
        case 19:
        case 20: {
            object->SetNumberFormat(NF_General);
            object->DecimalPlaces = 2;
            if (const int declared = DeclaredDecimals(field->ValidationText()); declared >= 0) {
                object->DecimalPlaces = declared;
                object->SourceDecimalPlaces = declared;
            }
            break;
        }
        default:
            break;
        }
        object->TextLength = 2;
        SourceFields.push_back(std::move(object));
    }
    SourceTableDef.reset();
    SourceQueryDef.reset();
    MeasureSourceFields();
}

// The widest value of every field, in characters and in pixels of Arial
// 10 points on this window's screen.
void CWorkspaceWnd::MeasureSourceFields()
{
    if (!ReportRecordset)
        return;
    jet::Recordset& rs = *ReportRecordset;
    if (rs.EOF_() && rs.BOF())
        return;
    rs.MoveLast();
    rs.MoveFirst();
    MeasureFieldValues(rs, SourceFields, logicalDpiX(), logicalDpiY());
    rs.MoveFirst();
}

// The opened report goes into the designer; it starts with a checkpoint.
void CWorkspaceWnd::SetUpDesigner(const QString& path)
{
    DestroyPanes();
    ClearUndoList();
    LayoutFromReport(path, false);
    SaveUndoState(true);
    UpdateTitle();
    UpdateCommandUI();
}

} // namespace tabulo
