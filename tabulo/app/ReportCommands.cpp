// The File menu's report commands on the workspace window: New Report
// through its dialogs into the designer, Close Report, Save and Save As,
// Print Setup, Preview and Change Report Data Source.
#include "platform/Error.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/PrinterTarget.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/CFieldSubstitutionDlg.h"
#include "tabulo/designer/CNewReportDlg.h"
#include "tabulo/labels/LabelWizard.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/report/CReport.h"

#include <QPrinter>
#include <QScopeGuard>
#include <cmath>

namespace tabulo {

using kb::MsgBox;

// ---------------------------------------------------------------- New Report

void CWorkspaceWnd::OnNewReport()
{
    ReportOpen = false;
    DestroyPanes();
    DeleteCurrentReport();
    CurrentReport = std::make_unique<CReport>();
    CurrentReport->DatabasePath = App().DatabasePath;
    if (!EnsureDatabaseOpen()) {
        DeleteCurrentReport();
        return;
    }
    CurrentReport->DatabasePath = App().DatabasePath;
    const bool allSources = !App().DatabasePathGiven || App().CureMode;
    for (;;) {
        // Forget a pending make-table query, also the one a field selection
        // ran before "< Back": the file names the query this pass reads.
        MakeTableQuery = false;
        MakeTableName.clear();
        if (!allSources) {
            SourceTableName = QStringLiteral("Members");
            SourceQueryName.clear();
        }
        CNewReportDlg newReport(*this, allSources, window());
        const int result = newReport.Run();
        if (result == IDNOQUERIES) {
            MsgBox(QStringLiteral("Members and/or UserFields are not in selected Database."), kb::vbCritical);
            break;
        }
        if (result != 1)
            break;
        if (SourceTableName == QLatin1String("Members") && !App().CureMode) {
            kb::setHourglass(true);
            const bool made = CreateJoinQuery() && OpenJoinRecordset() && RebuildEnhancedMembers();
            kb::setHourglass(false);
            if (!made) {
                MsgBox(QStringLiteral("Unable to convert Members table"), kb::vbCritical);
                break;
            }
        }
        if (NewReportKind == 3) {
            if (RunLabelWizard(*this) == IDBACK)
                continue;
            break;
        }
        const bool query = SourceTableName.isEmpty();
        CFieldSelectionDlg fields(
            *this, query ? SourceQueryName : SourceTableName, query, NewReportKind, window());
        const int chosen = fields.Run();
        FreePrintSetup();
        if (chosen == 2)
            break;
        if (chosen != 1)
            continue;
        if (NewReportKind != 0) {
            ReportRecordset.reset();
            break;
        }
        ReportOpen = true;
        ReportFileName.clear();
        LayoutNewReport();
        UpdateTitle();
        UpdateCommandUI();
        return;
    }
    // No report came of it.
    DeleteCurrentReport();
    UpdateTitle();
    UpdateCommandUI();
}

// ---------------------------------------------------------------- Close, Save

bool CWorkspaceWnd::CloseReport()
{
    if (CurrentReport && CurrentReport->IsModified()) {
        const int answer = MsgBox(
            QStringLiteral("Do you want to save changes to the report?"), kb::vbYesNoCancel | kb::vbQuestion);
        if (answer == kb::vbCancel)
            return false;
        // A save that did not complete keeps the report open, so nothing is
        // lost by an Exit that would go on.
        if (answer == kb::vbYes && !SaveReport(false))
            return false;
    }
    FreePrintSetup();
    ReportFileName.clear();
    DestroyPanes();
    DeleteCurrentReport();
    ReportRecordset.reset();
    SourceFields.clear();
    ClearUndoList();
    DiscardCheckpoint();
    ReportOpen = false;
    ResetScrolling();
    UpdateTitle();
    UpdateCommandUI();
    return true;
}

void CWorkspaceWnd::OnCloseReport()
{
    CloseReport();
}

void CWorkspaceWnd::OnSaveReport()
{
    SaveReport(false);
}

// The writer asks for the name; a save that does not complete keeps the
// name the report had.
void CWorkspaceWnd::OnSaveReportAs()
{
    const QString remembered = ReportFileName;
    if (!SaveReport(true))
        ReportFileName = remembered;
}

// ---------------------------------------------------------------- printer

void CWorkspaceWnd::OnPrintSetup()
{
    if (!ShowPrintSetup())
        return;
    if (ReportOpen && CurrentReport) {
        kb::SurfaceTarget& printer = PrinterDC->target();
        printer.setOrientation(CurrentReport->Landscape() ? kb::vbPRORLandscape : kb::vbPRORPortrait);
        if (CurrentReport->Duplex())
            printer.setDuplex(kb::DMDUP_HORIZONTAL);
        else if (printer.duplex() == kb::DMDUP_HORIZONTAL)
            printer.setDuplex(kb::DMDUP_SIMPLEX);
    }
}

void CWorkspaceWnd::OnPrintPreview()
{
    OpenReportPreview(*this, this);
}

// ---------------------------------------------------------------- data source

void CWorkspaceWnd::OnChangeReportSource()
{
    CReport& report = *CurrentReport;
    // The selection dialog names its choice in SourceQueryName; a change
    // that does not happen leaves the old name there.
    const QString previous = SourceQueryName;
    const auto keep = qScopeGuard([&] {
        if (report.DataSourceName != SourceQueryName || report.DataSourceKind != 1)
            SourceQueryName = previous;
    });
    for (;;) {
        CSelectQueryDlg select(*this, window());
        if (select.Run() != QDialog::Accepted)
            return;
        const QString name = SourceQueryName;
        jet::QueryDefPtr def;
        try {
            def = Database->QueryDefs(name);
        } catch (const kb::Error& e) {
            MsgBox(e.Description(), kb::vbCritical);
            continue;
        }
        if (def->Type() == jet::dbQMakeTable) {
            MsgBox(QStringLiteral("You can't change the datasource of a report\nto a Make-Table query!"),
                kb::vbCritical);
            return;
        }
        if (report.DataSourceKind == 1 && report.DataSourceName == name) {
            MsgBox(QStringLiteral("The query '%1'\nis already the source of the report.").arg(name), kb::vbCritical);
            continue;
        }
        jet::RecordsetPtr recordset;
        try {
            recordset = def->OpenRecordset(jet::dbOpenDynaset);
        } catch (const kb::Error& e) {
            QString message = QStringLiteral("Unable to create record set from the query\n'") + name
                + QStringLiteral("'.\n");
            const QString missing = EnhancedMembersMissing(name, e);
            if (e.Number() == 3011)
                message += QStringLiteral("The query no longer exists.");
            else if (!missing.isEmpty())
                message += missing;
            else
                message += QStringLiteral("Database engine error message follows:\n") + e.Description();
            MsgBox(message, kb::vbCritical);
            return;
        }
        SaveUndoState(false);
        std::swap(ReportRecordset, recordset);
        BuildSourceFieldList();
        if (recordset)
            recordset->Close();
        const int validated = ValidateReportFields(report);
        if (validated > 0)
            MsgBox(QStringLiteral("A change in the structure of the data source\nhas been detected. A resolution has "
                                  "been attempted"),
                kb::vbInformation);
        report.SetDataSource(name, 1);
        SourceTableName.clear();
        // The report no longer reads a make-table query's table: Save names
        // the query it now shows.
        MakeTableQuery = false;
        MakeTableName.clear();
        report.SetModified(true);
        report.AskNameOnSave = 1;
        UpdateTitle();
        RepaintDesigner();
        return;
    }
}

bool CWorkspaceWnd::BindReportSource(const QString& name, int kind)
{
    jet::RecordsetPtr recordset;
    try {
        recordset = kind == 1 ? Database->QueryDefs(name)->OpenRecordset(jet::dbOpenDynaset)
                              : Database->TableDefs(name)->OpenRecordset(jet::dbOpenTable);
    } catch (const kb::Error& e) {
        MsgBox(QStringLiteral("Unable to create record set from the ")
                + (kind == 1 ? QStringLiteral("query '") : QStringLiteral("table '")) + name
                + QStringLiteral("'\nDatabase engine error message follows:\n") + e.Description().left(255),
            kb::vbCritical);
        return false;
    }
    std::swap(ReportRecordset, recordset);
    BuildSourceFieldList();
    if (recordset)
        recordset->Close();
    if (kind == 1) {
        SourceQueryName = name;
        SourceTableName.clear();
    } else {
        SourceTableName = name;
    }
    return true;
}

// Whatever made the report (a file, New Report, an undo step, a
// checkpoint), a field that its source no longer has is offered for
// substitution before its objects go.
int CWorkspaceWnd::ValidateReportFields(CReport& report)
{
    report.SubstituteField = [this](CReportObject& object, const FieldList& fields) {
        CFieldSubstitutionDlg substitution(object, fields, window());
        return substitution.Run() == 1;
    };
    return report.ValidateFields(SourceFields);
}

} // namespace tabulo
