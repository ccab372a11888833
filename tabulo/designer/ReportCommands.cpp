// The File menu's report commands on the workspace window: New Report
// through its dialogs into the designer, Close Report, Save and Save As,
// Print Setup with the paper table, Preview, Change Report Data Source, and
// the Detail compression test the preview asks.
#include "platform/Error.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterTarget.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/CNewReportDlg.h"
#include "tabulo/report/CReport.h"

#include <QPrinter>
#include <QScopeGuard>
#include <cmath>

namespace tabulo {

using kb::MsgBox;

namespace {

// Paper sizes in inches by paper code; the metric sizes are their
// millimetres divided by 25, as the printers' tables have them.
struct PaperEntry {
    int codes[3]; // unused places are 0
    double width, height;
};

// Sizes that several codes share stand in one entry, so 9, 10 and 55 all give 8.4 by 11.88. No
// code stands in two entries; keep it so, because GetPaperSize does not stop at its first match
// and a later entry would win.
const PaperEntry kPapers[] = {
    {{3, 17}, 11, 17}, {{4}, 17, 11}, {{5}, 8.5, 14}, {{6}, 5.5, 8.5}, {{7}, 7.25, 10.5}, {{8, 67}, 11.88, 16.8},
    {{9, 10, 55}, 8.4, 11.88}, {{11, 61}, 5.92, 8.4}, {{12}, 10, 14.16}, {{13, 62}, 7.28, 10.28}, {{14, 41}, 8.5, 13},
    {{15}, 8.6, 11}, {{16}, 10, 14}, {{19}, 3.875, 8.875}, {{20}, 4.125, 9.5}, {{21}, 4.5, 10.375}, {{22}, 4.75, 11},
    {{23}, 5, 11.5}, {{24}, 17, 22}, {{25}, 22, 34}, {{26}, 34, 44}, {{27}, 4.4, 8.8}, {{28}, 6.48, 9.16},
    {{29}, 12.96, 18.32}, {{30}, 9.16, 12.96}, {{31}, 4.56, 6.48}, {{32}, 4.56, 9.16}, {{33, 42}, 10, 14.12},
    {{34}, 7.04, 10}, {{35}, 7.04, 5}, {{36}, 4.4, 9.2}, {{37}, 3.875, 7.5}, {{38}, 3.625, 6.5}, {{39}, 14.875, 11},
    {{40}, 8.5, 12}, {{44}, 9, 11}, {{45}, 10, 11}, {{46}, 15, 11}, {{47}, 8.8, 8.8}, {{50, 56}, 9.275, 12},
    {{51}, 9.275, 15}, {{52}, 11.69, 18}, {{53}, 9.27, 12.69}, {{54}, 8.275, 11}, {{57}, 9.08, 14.24},
    {{58}, 12.2, 19.48}, {{59}, 8.5, 12.69}, {{60}, 8.4, 13.2}, {{63, 68}, 12.88, 17.8}, {{64}, 6.96, 9.4},
    {{65}, 8.04, 11.04}, {{66}, 16.8, 23.76}, {{261}, 3, 5},
};

} // namespace

// Gives the page size in device pixels for a paper code. The table holds upright sizes in inches,
// and the orientation decides which side is multiplied by which resolution.
void CWorkspaceWnd::GetPaperSize(int paperCode, int orientation, int dpiX, int dpiY, int& width, int& height)
{
    // A code that the table lacks, such as 1, keeps this 8.5 by 11.
    double w = 8.5, h = 11;
    // The test for 0 skips the unused places. Without it a paper code of 0 would match nearly
    // every entry and end with the last one, 3 by 5, in place of the default.
    for (const PaperEntry& paper : kPapers)
        for (int code : paper.codes)
            if (code != 0 && code == paperCode) {
                w = paper.width;
                h = paper.height;
            }
    // Orientation 1 is upright, and any other value swaps the sides. Code 5 (8.5 by 14) at 300 dpi
    // gives 2550 by 4200 upright and 4200 by 2550 otherwise. Fractions are cut off, not rounded:
    // 8.275 inches at 96 dpi is 794.4 and becomes 794.
    if (orientation == 1) {
        width = int(std::trunc(w * dpiX));
        height = int(std::trunc(h * dpiY));
    } else {
        width = int(std::trunc(h * dpiX));
        height = int(std::trunc(w * dpiY));
    }
}

// ---------------------------------------------------------------- New Report

void CWorkspaceWnd::OnNewReport()
{
    // ReportOpen stays false until the field selection is finished below, so every early way out
    // leaves the workspace with no report open.
    ReportOpen = false;
    MakeTableQuery = false;
    MakeTableName.clear();
    DestroyPanes();
    DeleteCurrentReport();
    CurrentReport = std::make_unique<CReport>();
    CurrentReport->DatabasePath = App().DatabasePath;
    if (!EnsureDatabaseOpen()) {
        DeleteCurrentReport();
        return;
    }
    // Set a second time so that the report has the path as it stands after EnsureDatabaseOpen.
    CurrentReport->DatabasePath = App().DatabasePath;
    // False only when a database path was given and CureMode is off; the source is then fixed to
    // Members.
    const bool allSources = !App().DatabasePathGiven || App().CureMode;
    // Each round starts again at the first dialog. Leaving the loop with break drops the new
    // report below; only the finished layout returns from inside it.
    for (;;) {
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
        // The three steps run in order and stop at the first that fails, since each is tried only
        // when the one before succeeded. The hourglass goes off before the result is looked at, so
        // the error message never appears under it.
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
            // The label wizard belongs to the labels part of the designer.
            RunLabelLoop();
            break;
        }
        // An empty table name is what marks the source as a query, so whoever sets SourceQueryName
        // as the source must clear SourceTableName, as OnChangeReportSource does.
        const bool query = SourceTableName.isEmpty();
        CFieldSelectionDlg fields(*this, App().DatabasePath, query ? SourceQueryName : SourceTableName, query,
            NewReportKind, window());
        const int chosen = fields.Run();
        // Done whatever the answer was, so the next Print Setup starts with a new dialog and not
        // with settings made for an earlier report.
        FreePrintSetup();
        // An answer of 2 gives up the new report and 1 goes on with it. Any other answer leads
        // back to the New Report dialog with the same CurrentReport.
        if (chosen == 2)
            break;
        if (chosen != 1)
            continue;
        if (NewReportKind != 0) {
            ReportRecordset.reset();
            break;
        }
        ReportOpen = true;
        // A new report has no file yet, so a name left from an earlier report must not stay.
        ReportFileName.clear();
        LayoutNewReport();
        UpdateTitle();
        UpdateCommandUI();
        return;
    }
    // No report came of it.
    DeleteCurrentReport();
    UpdateCommandUI();
}

// ---------------------------------------------------------------- Close, Save

bool CWorkspaceWnd::CloseReport()
{
    // Only a modified report asks. Cancel returns false before anything is torn down, while No
    // falls through and lets the changes go. Callers must take false to mean that the report is
    // still open.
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
    // The panes go before the report whose areas they show, the same order as in OnNewReport and
    // RebuildFromEntry.
    DestroyPanes();
    DeleteCurrentReport();
    ReportRecordset.reset();
    SourceFields.clear();
    // The undo entries and the checkpoint are snapshots of the report being closed. Left in place,
    // an Undo would build that report again through RebuildFromEntry.
    ClearUndoList();
    DiscardCheckpoint();
    ReportOpen = false;
    ResetScrolling();
    UpdateTitle();
    UpdateCommandUI();
    return true;
}

// The command has nothing to do after the close, so the result is dropped; a caller that goes on
// afterwards must test it.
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
    // A copy, taken first because SaveReport may change ReportFileName before it fails or is
    // cancelled.
    const QString remembered = ReportFileName;
    if (!SaveReport(true))
        ReportFileName = remembered;
}

// ---------------------------------------------------------------- printer

void CWorkspaceWnd::FreePrintSetup()
{
    // The surface draws on the printer that the dialog hands out, so it must go before the dialog.
    PrinterDC.reset();
    PrintSetupDialog.reset();
}

void CWorkspaceWnd::OnPrintSetup()
{
    // The dialog is kept between calls and its settings with it; the defaults here apply only to
    // the first call after FreePrintSetup.
    if (!PrintSetupDialog) {
        PrintSetupDialog = std::make_unique<kb::PrintDialog>();
        PrintSetupDialog->PrinterDefault = false;
        PrintSetupDialog->Flags = kb::cdlPDNoSelection | kb::cdlPDNoPageNums | kb::cdlPDPrintSetup | kb::cdlPDReturnDC
            | kb::cdlPDHidePrintToFile | kb::cdlPDNoNetworkButton;
    }
    // Cancelling also drops a surface and dialog left from an earlier, accepted setup.
    if (!PrintSetupDialog->ShowPrinter()) {
        FreePrintSetup();
        return;
    }
    QPrinter& printer = PrintSetupDialog->printer();
    // An open report overrules the orientation and short-side duplex chosen in the dialog. Duplex
    // is switched off only when it is the short-side kind, so a long-side choice survives for a
    // report without duplex.
    if (ReportOpen && CurrentReport) {
        const QPageLayout::Orientation wanted
            = CurrentReport->Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait;
        if (printer.pageLayout().orientation() != wanted)
            printer.setPageOrientation(wanted);
        if (CurrentReport->Duplex())
            printer.setDuplex(QPrinter::DuplexShortSide);
        else if (printer.duplex() == QPrinter::DuplexShortSide)
            printer.setDuplex(QPrinter::DuplexNone);
    }
    PrinterDC = std::make_unique<kb::PrintSurface>(std::make_unique<kb::PrinterTarget>(printer));
}

// The designed-report preview belongs to the printing part of the designer;
// until it comes the command shows nothing.
void CWorkspaceWnd::OnPrintPreview() {}

// ---------------------------------------------------------------- data source

void CWorkspaceWnd::OnChangeReportSource()
{
    CReport& report = *CurrentReport;
    // The selection dialog names its choice in SourceQueryName; a change
    // that does not happen leaves the old name there.
    const QString previous = SourceQueryName;
    // Runs at every return. The new name stays only if the report now has it as its source with
    // kind 1, which is so after SetDataSource. If the user picks another query and it cannot be
    // opened, the previous name comes back.
    const auto keep = qScopeGuard([&] {
        if (report.DataSourceName != SourceQueryName || report.DataSourceKind != 1)
            SourceQueryName = previous;
    });
    // A query that cannot be found, or that is already the source, opens the dialog again;
    // cancelling, a make-table query or a failed open ends the command.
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
        // Opened into a local first, so that a failure leaves the report with its old recordset
        // and field list.
        try {
            recordset = def->OpenRecordset(jet::dbOpenDynaset);
        } catch (const kb::Error& e) {
            QString message = QStringLiteral("Unable to create record set from the query\n'") + name
                + QStringLiteral("'.\n");
            message += e.Number() == 3011 ? QStringLiteral("The query no longer exists.")
                                          : QStringLiteral("Database engine error message follows:\n") + e.Description();
            MsgBox(message, kb::vbCritical);
            return;
        }
        // After the swap the local holds the old recordset, or null if there was none. The field
        // list is built from the new one before the old one is closed.
        std::swap(ReportRecordset, recordset);
        BuildSourceFieldList();
        if (recordset)
            recordset->Close();
        // The report's fields are checked against the list just built, so this must follow
        // BuildSourceFieldList.
        const int validated = report.ValidateFields(SourceFields);
        if (validated > 0)
            MsgBox(QStringLiteral("A change in the structure of the data source\nhas been detected. A resolution has "
                                  "been attempted"),
                kb::vbInformation);
        report.SetDataSource(name, 1);
        SourceTableName.clear();
        report.SetModified(true);
        report.AskNameOnSave = 1;
        UpdateTitle();
        RepaintDesigner();
        return;
    }
}

// ---------------------------------------------------------------- compress

bool CWorkspaceWnd::CanCompressDetail()
{
    CReport& report = *CurrentReport;
    // Each of these rules out compression for the whole report, before a single object is looked
    // at.
    if (report.RulesOutCompress() || report.GetObjectCount(AreaControlTotal) > 0 || report.HasExtraAreas()
        || report.PageCount() > 0)
        return false;
    // A footer that has height but is not on every page rules compression out too; one of height 0
    // does no harm.
    for (int type : {AreaPageFooter, AreaReportFooter}) {
        const CReportArea* area = report.GetArea(type);
        if (area->Height > 0 && !area->EveryPage)
            return false;
    }
    auto& objects = report.GetArea(AreaDetail)->Objects;
    bool any = false;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        CReportObject& o = **it;
        o.ShiftUp = 0;
        if (!(o.DesignFlags & DF_CompressIfEmpty))
            continue;
        // The answer of an earlier call is cleared, because objects may have moved since.
        o.DesignFlags &= ~DF_CanCompress;
        bool overlapped = false;
        for (auto& other : objects) {
            if (other.get() == &o)
                continue;
            // Only vertical positions count. With a from 10 to 30, an object from 20 to 40 blocks
            // it, and one from 30 to 50 merely touches and does not. An object with exactly the
            // same top and bottom blocks only if it is not itself marked to compress when empty,
            // so two marked objects side by side can both qualify.
            const ObjRect a = o.Rect, b = other->Rect;
            const bool inside = (b.top > a.top && b.top < a.bottom) || (a.top > b.top && a.top < b.bottom);
            const bool same = a.top == b.top && a.bottom == b.bottom && !(other->DesignFlags & DF_CompressIfEmpty);
            overlapped = overlapped || inside || same;
        }
        if (!overlapped) {
            o.DesignFlags |= DF_CanCompress;
            any = true;
        }
    }
    return any;
}

} // namespace tabulo
