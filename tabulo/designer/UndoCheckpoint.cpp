// Undo and checkpoint: snapshots of the whole report before each design
// change (at most eleven kept), and one checkpoint the user sets. Undoing
// rebuilds the report from a snapshot and the designer's panes from it;
// the rebuilt report counts as changed, so closing it still asks to save.
#include "tabulo/designer/DesignerWorkspace.h"

#include "platform/Error.h"
#include "tabulo/querytext/QuerySql.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/ReportFile.h"
#include "tabulo/report/ReportSnapshot.h"

namespace tabulo {

namespace {

constexpr size_t kMaxUndo = 11;

// A report saved over a make-table query names the query. Like a report
// opened from its file it reads the table the query built (not built again
// here). A query that cannot be read is left for the binding to report.
void readMakeTableSource(jet::Database& database, CReport& report)
{
    if (report.DataSourceKind != 1)
        return;
    QString table;
    kb::skipErrors([&] {
        const jet::QueryDefPtr query = database.QueryDefs(report.DataSourceName);
        if (query->Type() == jet::dbQMakeTable)
            table = MakeTableTarget(query->SQL());
    });
    if (!table.isEmpty())
        report.SetDataSource(table, 0);
}

} // namespace

bool CDesignerWorkspace::BuildSnapshot(ReportSnapshot& snapshot)
{
    if (!CurrentReport)
        return false;
    CurrentReport->DatabasePath = App().DatabasePath;
    return MakeSnapshot(*CurrentReport, snapshot, logicalDpiX(), logicalDpiY());
}

bool CDesignerWorkspace::SaveUndoState(bool checkpoint)
{
    ReportSnapshot snapshot;
    if (!BuildSnapshot(snapshot))
        return false;
    auto entry = std::make_unique<CUndoEntry>();
    entry->Block1 = std::move(snapshot.RecordBlock);
    entry->Block2 = std::move(snapshot.TextBlock);
    entry->MakeTableName = MakeTableQuery ? MakeTableName : QString();
    if (checkpoint) {
        Checkpoint = std::move(entry);
    } else {
        if (UndoList.size() >= kMaxUndo)
            UndoList.pop_front();
        UndoList.push_back(std::move(entry));
    }
    UpdateCommandUI();
    return true;
}

void CDesignerWorkspace::DiscardLastUndo()
{
    if (!UndoList.empty())
        UndoList.pop_back();
    UpdateCommandUI();
}

void CDesignerWorkspace::ClearUndoList()
{
    UndoList.clear();
}

void CDesignerWorkspace::DiscardCheckpoint()
{
    Checkpoint.reset();
}

// The report read back from a snapshot, with the section and page areas
// its record block holds, and the panes built anew without binding again.
// A snapshot taken before a change of data source brings its source back
// with it (recordset, field list, title); when that source cannot be opened
// the report stays as it is and false is returned.
bool CDesignerWorkspace::RebuildFromEntry(const CUndoEntry& entry)
{
    auto restored = std::make_unique<CReport>();
    restored->DatabasePath = CurrentReport ? CurrentReport->DatabasePath : App().DatabasePath;
    restored->AddStoredAreas(entry.GetBlock1());
    restored->ReadBlocks(entry.GetBlock1(), entry.GetBlock2(), 0, 0);
    if (Database)
        readMakeTableSource(*Database, *restored);
    const bool otherSource = CurrentReport
        && (restored->DataSourceName != CurrentReport->DataSourceName
            || restored->DataSourceKind != CurrentReport->DataSourceKind);
    if (otherSource && !BindReportSource(restored->DataSourceName, restored->DataSourceKind))
        return false;
    DestroyPanes();
    CurrentReport = std::move(restored);
    MakeTableQuery = !entry.MakeTableName.isEmpty();
    MakeTableName = entry.MakeTableName;
    LayoutFromReport(ReportFileName, true);
    // The report now differs from what was saved (or was never saved).
    CurrentReport->SetModified(true);
    UpdateTitle();
    return true;
}

void CDesignerWorkspace::OnUndo()
{
    if (UndoList.empty())
        return;
    if (RebuildFromEntry(*UndoList.back()))
        UndoList.pop_back();
}

void CDesignerWorkspace::OnCheckpoint()
{
    ClearUndoList();
    SaveUndoState(true);
}

void CDesignerWorkspace::OnRestoreCheckpoint()
{
    if (!Checkpoint || !RebuildFromEntry(*Checkpoint))
        return;
    ClearUndoList();
    UpdateCommandUI();
}

} // namespace tabulo
