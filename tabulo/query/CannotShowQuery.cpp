// A saved query the designer cannot show (see CannotShowQuery.h).
#include "tabulo/query/CannotShowQuery.h"

#include "platform/ui/MsgBox.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/querytext/QueryDecompose.h"
#include "tabulo/workspace/Workspace.h"

namespace tabulo {

using kb::MsgBox;

// A make-table query is not run for a look at its rows: running it builds
// its table.
void CannotShowQuery(CWorkspace& workspace, const QString& reason, QWidget* parent)
{
    const bool offerRows = !workspace.MakeTableQuery;
    const QString message = CannotShowMessage(workspace.SourceQueryName, reason, offerRows);
    if (!offerRows) {
        MsgBox(message, kb::vbCritical);
        return;
    }
    QString text;
    if (MsgBox(message, kb::vbYesNo | kb::vbCritical) != kb::vbYes
        || !workspace.ReadSavedQuery(workspace.SourceQueryName, text))
        return;
    workspace.QueryRecordset = workspace.OpenSqlRecordset(text, workspace.QueryRecordset);
    if (!workspace.QueryRecordset)
        return;
    CDataViewDlg view(workspace, workspace.SourceQueryName, parent);
    view.Run();
    workspace.CloseQueryRecordset();
}

} // namespace tabulo
