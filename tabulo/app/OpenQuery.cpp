// The workspace window's side of the query designer: New Query and File >
// Open > Query open it, a saved query's text read back into query columns
// and data sources.
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/query/QueryDesignerDlg.h"

namespace tabulo {

using kb::MsgBox;

void CWorkspaceWnd::OpenQueryDesigner()
{
    ClearQueryColumns();
    QStringList names;
    for (const auto& source : DataSources)
        names << source->Name;
    SourceTableName = names.join(QStringLiteral(" INNER JOIN "));
    CQueryDesignerDlg designer(*this, window());
    designer.Run();
}

void CWorkspaceWnd::OnOpenQuery()
{
    QString text;
    if (!ChooseSavedQuery(text, &MakeTableQuery))
        return;
    MakeTableName = MakeTableQuery ? SourceQueryName : QString();
    ClearQueryColumns();
    DecomposeHooks hooks;
    hooks.convertMembers = [this] { return OpenJoinRecordset() && RebuildEnhancedMembers(); };
    hooks.expandStar = [this] { return ExpandStar(); };
    DecomposedQuery query = DecomposeQuery(text, MakeTableQuery, hooks);
    if (!query.read) {
        if (!query.error.isEmpty())
            MsgBox(query.error, kb::vbCritical);
        return;
    }
    SourceTableName = query.from;
    if (!app_.CureMode) {
        if (query.from == QLatin1String("Join_Members_UserFields") && !CreateJoinQuery())
            return;
        if (query.from == QLatin1String("EnhancedMembers")) {
            if (!OpenJoinRecordset())
                return;
            if (!RebuildEnhancedMembers()) {
                MsgBox(QStringLiteral("Unable to convert Members table"), kb::vbCritical);
                return;
            }
            SourceTableName = query.from;
        }
    }
    if (!LoadSourcesFromFrom(query.sources))
        return;
    QueryColumnList = std::move(query.columns);
    CQueryDesignerDlg designer(*this, window());
    designer.QueryName = SourceQueryName;
    designer.TargetTable = query.into;
    designer.Run();
    ClearQueryColumns();
}

} // namespace tabulo
