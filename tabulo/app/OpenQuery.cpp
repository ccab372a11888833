// The workspace window's side of the query designer: New Query and File >
// Open > Query open it, a saved query's text read back into query columns
// and data sources.
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/query/CannotShowQuery.h"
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

// The query opened is never another query: what the designer cannot show
// as it is, it says so of and leaves as saved; what it shows, it writes
// back with the FROM clause as it was read.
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
        if (!query.cannotShow.isEmpty())
            CannotShowQuery(*this, query.cannotShow, window());
        else if (!query.error.isEmpty())
            MsgBox(query.error, kb::vbCritical);
        return;
    }
    if (!app_.CureMode) {
        if (query.from == QLatin1String("Join_Members_UserFields") && !CreateJoinQuery())
            return;
        // A query joining EnhancedMembers to other tables reads the members
        // as they are now, as one over EnhancedMembers alone does.
        if (query.sources.contains(QLatin1String("EnhancedMembers"), Qt::CaseInsensitive)) {
            if (!OpenJoinRecordset())
                return;
            if (!RebuildEnhancedMembers()) {
                MsgBox(QStringLiteral("Unable to convert Members table"), kb::vbCritical);
                return;
            }
        }
    }
    // After the rebuild, which names EnhancedMembers the current source.
    SourceTableName = query.from;
    for (const QString& name : std::as_const(query.sources)) {
        if (!HasUserTable(name)) {
            CannotShowQuery(*this, name + QStringLiteral(" in its FROM clause is not a table of this database"),
                window());
            return;
        }
    }
    if (!LoadSourcesFromFrom(query.sources))
        return;
    QueryColumnList = std::move(query.columns);
    CQueryDesignerDlg designer(*this, window());
    designer.QueryName = SourceQueryName;
    designer.TargetTable = query.into;
    designer.OpenedFrom = query.fromClause;
    designer.Run();
    ClearQueryColumns();
}

} // namespace tabulo
