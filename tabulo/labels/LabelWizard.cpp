// The label wizard's steps one after another: for a new label report
// (LabelWizard.h), and the stock-and-preview loop of a saved one.
#include "tabulo/labels/LabelWizard.h"

#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/labels/CLabelDesignDlg.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/labels/CLabelTypeDlg.h"
#include "tabulo/print/FontDiagnostic.h"
#include "tabulo/report/CReport.h"
#include "tabulo/workspace/Workspace.h"

namespace tabulo {

int RunLabelWizard(CWorkspace& workspace)
{
    CReport& report = *workspace.CurrentReport;
    for (;;) {
        CLabelTypeDlg stock(workspace.DialogParent());
        stock.Report = &report;
        stock.Mode = CLabelTypeDlg::WizardMode;
        const int chosen = stock.Run();
        if (chosen != 1)
            return chosen == IDBACK ? IDBACK : 2;
        stock.ApplyTo(report);
        workspace.ReportFileName.clear();
        const bool query = workspace.SourceTableName.isEmpty();
        CLabelDesignDlg design(workspace, workspace.DialogParent());
        design.SourceName = query ? workspace.SourceQueryName : workspace.SourceTableName;
        design.SourceIsQuery = query;
        if (design.Run() != IDBACK) {
            // The wizard leaves no report behind, nor its file's name.
            workspace.ReportFileName.clear();
            return 2;
        }
    }
}

// The saved report's stock and font step and its sheet preview take turns
// until the preview closes or the step is cancelled.
void RunLabelLoop(CWorkspace& workspace)
{
    CReport& report = *workspace.CurrentReport;
    for (;;) {
        CLabelTypeDlg stock(workspace.DialogParent());
        stock.Report = &report;
        stock.Mode = CLabelTypeDlg::PreviewMode;
        if (stock.Run() != 1)
            return;
        stock.ApplyTo(report);
        report.FontCharSet = IsFontInstalled(workspace.DialogParent(), report.FontName);
        CLabelPreviewDlg preview(
            &workspace, &report, workspace.ReportRecordset.get(), true, report.HasBarCodeFont(), workspace.DialogParent());
        if (preview.Run() != 1)
            return;
    }
}

} // namespace tabulo
