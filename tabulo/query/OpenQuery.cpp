// The workspace's side of the query designer: New Query and File > Open >
// Query open it, a saved query's text is read back into query columns and
// data sources, and a make-table query's table is built.
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/Installation.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/query/QueryDesignerDlg.h"


namespace tabulo {

using kb::MsgBox;

namespace {

// The tables of Keelbook itself, read from its template database; without
// the template at least the member tables.
QStringList templateTables(const QString& path)
{
    QStringList names {QStringLiteral("Members"), QStringLiteral("UserFields")};
    if (!QFileInfo::exists(path))
        return names;
    try {
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, true,
            QStringLiteral(";PWD=") + kb::installSetting(QStringLiteral("DatabasePassword")));
        for (const jet::TableDefPtr& table : db->TableDefs())
            if (!(table->Attributes() & jet::dbSystemObject))
                names << table->Name();
        db->Close();
    } catch (const kb::Error&) {
        // An unreadable template leaves the member tables.
    }
    return names;
}

} // namespace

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
    if (!EnsureDatabaseOpen())
        return;
    CSelectQueryDlg select(*this, window());
    if (select.Run() != QDialog::Accepted)
        return;
    QString text;
    if (!ReadSavedQuery(SourceQueryName, text, &MakeTableQuery))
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
    if (!LoadSourcesFromFrom(query.from))
        return;
    QueryColumnList = std::move(query.columns);
    CQueryDesignerDlg designer(*this, window());
    designer.QueryName = SourceQueryName;
    designer.TargetTable = query.into;
    designer.Run();
    ClearQueryColumns();
}

// Only tables are data sources: a name that is no table ends the opening.
bool CWorkspaceWnd::LoadSourcesFromFrom(const QString& from)
{
    ClearDataSources();
    try {
        for (const QString& name : SourceNamesOfFrom(from))
            AddDataSource(name, Database->TableDefs(name));
        return true;
    } catch (const kb::Error& e) {
        ClearDataSources();
        MsgBox(e.Description(), kb::vbCritical);
        return false;
    }
}

void CWorkspaceWnd::RefreshDataSources()
{
    QStringList names;
    for (const auto& source : DataSources)
        names << source->Name;
    ClearDataSources();
    for (const QString& name : std::as_const(names))
        AddDataSource(name, Database->TableDefs(name));
}

QString CWorkspaceWnd::ExpandStar()
{
    try {
        const jet::RecordsetPtr rs = Database->QueryDefs(SourceQueryName)->OpenRecordset(jet::dbOpenDynaset);
        QStringList names;
        jet::FieldCollection& fields = rs->Fields();
        for (int i = 0; i < fields.Count(); ++i)
            if (!(fields(i)->Attributes() & jet::dbAutoIncrField))
                names << fields(i)->Name();
        rs->Close();
        return names.join(u',');
    } catch (const kb::Error& e) {
        MsgBox(e.Description(), kb::vbCritical);
        return {};
    }
}

bool CWorkspaceWnd::IsTemplateTable(const QString& name) const
{
    // The template beside the installation's settings, where every program
    // of the system finds it.
    const QString path = TemplateDatabasePath.isEmpty()
        ? QFileInfo(kb::installSettingsPath()).absolutePath() + QStringLiteral("/KeelbookMT.mdb")
        : TemplateDatabasePath;
    for (const QString& table : templateTables(path))
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Replacing deletes the old table and makes the new one in one
// transaction, so a failing run keeps the old table; a table of Keelbook
// itself is never replaced.
bool CWorkspaceWnd::RunMakeTable(const QString& sql, const QString& target, bool replace)
{
    if (TempQueryDef)
        kb::skipErrors([&] { TempQueryDef->Close(); });
    TempQueryDef.reset();
    try {
        bool exists = false;
        for (const jet::TableDefPtr& table : Database->TableDefs())
            if (!(table->Attributes() & jet::dbSystemObject)
                && table->Name().compare(target, Qt::CaseInsensitive) == 0)
                exists = true;
        if (exists && replace && IsTemplateTable(target))
            throw kb::Error(
                3211, QStringLiteral("'%1' is a table of Keelbook and is never replaced.").arg(target));
        TempQueryDef = Database->CreateQueryDef(QString(), sql);
        if (!exists) {
            TempQueryDef->Execute(jet::dbFailOnError);
        } else if (replace) {
            jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
            workspace.BeginTrans();
            try {
                Database->TableDefs().Delete(target);
                TempQueryDef->Execute(jet::dbFailOnError);
                workspace.CommitTrans();
            } catch (...) {
                workspace.Rollback();
                Database->TableDefs().Refresh();
                throw;
            }
            TempQueryDef.reset();
        }
        return true;
    } catch (const kb::Error& e) {
        MsgBox(QStringLiteral("Error deleting and recreating table '%1'\nError reported: %2")
                   .arg(target, e.Description()),
            kb::vbCritical);
        TempQueryDef.reset();
        return false;
    }
}

} // namespace tabulo
