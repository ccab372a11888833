// The workspace's database connection: closing, storing and reading a saved
// query, running a query text, the data source list and the relation
// look-ups (see Workspace.h).
#include "tabulo/workspace/Workspace.h"

#include "platform/Error.h"
#include "platform/Installation.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "tabulo/querytext/SavedQueryStore.h"
#include "tabulo/report/CReport.h"

#include <QApplication>
#include <QFileInfo>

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
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, true, CWorkspace::ConnectString());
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

CWorkspace::CWorkspace(CLaunchFlags& launch)
    : launch_(launch)
{
}

CWorkspace::~CWorkspace() = default;

QString CWorkspace::ConnectString()
{
    return QStringLiteral(";PWD=") + kb::installSetting(QStringLiteral("DatabasePassword"));
}

QString CWorkspace::EngineText(const std::exception& error)
{
    if (const auto* e = dynamic_cast<const kb::Error*>(&error))
        return e->Description();
    return QString::fromLocal8Bit(error.what());
}

void CWorkspace::CloseDatabase()
{
    if (!Database)
        return;
    FreePrintSetup();
    TempQueryDef.reset();
    SourceTableDef.reset();
    for (jet::RecordsetPtr* rs : {&QueryRecordset, &JoinRecordset, &ReportRecordset})
        rs->reset();
    DataSources.clear();
    Database->Close();
    Database.reset();
    launch_.DatabasePath.clear();
}

bool CWorkspace::ReopenDatabase(const QString& done)
{
    Database->Close();
    try {
        Database = jet::OpenDatabase(launch_.DatabasePath, false, false, ConnectString());
        return true;
    } catch (const kb::Error& e) {
        const QString path = launch_.DatabasePath;
        CloseDatabase();
        launch_.DatabasePath = path;
        MsgBox(done + QStringLiteral("\nThe database could not be opened again:\n") + e.Description(),
            kb::vbCritical);
        return false;
    }
}

// The database is opened again at once, so every collection read after
// sees the new query.
bool CWorkspace::SaveQueryDef(const QString& sql, const QString& name, const QString& replacing)
{
    try {
        StoreQueryText(*Database, sql, name, replacing);
    } catch (const kb::Error& e) {
        Database->QueryDefs().Refresh();
        MsgBox(QStringLiteral("Unable to save query definition - SQL error Follows:\n") + e.Description(),
            kb::vbCritical);
        return false;
    }
    // Stored: a failed reopen is told as such, never as a failed save.
    ReopenDatabase(QStringLiteral("The query '%1' has been saved.").arg(name));
    QApplication::beep();
    return true;
}

jet::RecordsetPtr CWorkspace::OpenSqlRecordset(const QString& sql, jet::RecordsetPtr previous)
{
    if (previous)
        previous->Close();
    previous.reset();
    if (TempQueryDef)
        TempQueryDef->Close();
    TempQueryDef.reset();
    try {
        TempQueryDef = Database->CreateQueryDef(QString(), sql);
        return TempQueryDef->OpenRecordset(jet::dbOpenDynaset);
    } catch (const kb::Error& e) {
        MsgBox(QStringLiteral("Unable to create record set - SQL error Follows:\n") + e.Description(),
            kb::vbCritical);
        TempQueryDef.reset();
        return {};
    }
}

void CWorkspace::CloseQueryRecordset()
{
    if (!QueryRecordset)
        return;
    try {
        QueryRecordset->Close();
    } catch (const kb::Error&) {
        // Already closed with its database.
    }
    QueryRecordset.reset();
}

void CWorkspace::AddDataSource(const QString& name, const jet::TableDefPtr& tableDef)
{
    DataSources.push_back(std::make_unique<DataSourceEntry>(name, true, tableDef));
}

DataSourceEntry* CWorkspace::FindDataSource(const QString& name) const
{
    for (const auto& entry : DataSources)
        if (entry->Name == name)
            return entry.get();
    return nullptr;
}

DataSourceEntry* CWorkspace::GetDataSource(int index) const
{
    return index >= 0 && index < GetDataSourceCount() ? DataSources[size_t(index)].get() : nullptr;
}

void CWorkspace::ForEachRelation(const std::function<void(const jet::Relation&)>& visit) const
{
    if (!Database)
        return;
    for (const jet::RelationPtr& relation : Database->Relations())
        visit(*relation);
}

std::optional<QStringList> CWorkspace::GetRelatedTables(const QString& table) const
{
    QStringList related;
    ForEachRelation([&](const jet::Relation& r) {
        if (r.Table() == table)
            related << r.ForeignTable();
        else if (r.ForeignTable() == table)
            related << r.Table();
    });
    if (related.isEmpty())
        return std::nullopt;
    ForEachRelation([&](const jet::Relation& r) {
        if (r.Table() == table || r.ForeignTable() == table)
            return;
        if (related.contains(r.Table()) && !related.contains(r.ForeignTable()))
            related << r.ForeignTable();
        else if (related.contains(r.ForeignTable()) && !related.contains(r.Table()))
            related << r.Table();
    });
    return related;
}

bool CWorkspace::HasRelation(const QString& table, const QString& foreignTable) const
{
    bool found = false;
    ForEachRelation([&](const jet::Relation& r) {
        found = found || (r.Table() == table && r.ForeignTable() == foreignTable);
    });
    return found;
}

bool CWorkspace::IsRelatedEitherWay(const QString& a, const QString& b) const
{
    return HasRelation(a, b) || HasRelation(b, a);
}

bool CWorkspace::GetRelationFields(
    const QString& table, const QString& foreignTable, QString& field, QString& foreignField) const
{
    bool found = false;
    ForEachRelation([&](const jet::Relation& r) {
        if (found || r.Table() != table || r.ForeignTable() != foreignTable)
            return;
        auto& pair = const_cast<jet::Relation&>(r).Fields(0);
        field = pair.Name();
        foreignField = pair.ForeignName();
        found = true;
    });
    return found;
}

bool CWorkspace::HasRelations() const
{
    return Database && Database->Relations().Count() > 0;
}

void CWorkspace::DeleteCurrentReport()
{
    CurrentReport.reset();
}

bool CWorkspace::ReadSavedQuery(const QString& name, QString& text, bool* makesTable)
{
    try {
        text = ReadQueryText(*Database, name, makesTable);
        return true;
    } catch (const kb::Error& e) {
        MsgBox(e.Description(), kb::vbCritical);
        return false;
    }
}

// Only tables are data sources: a name that is no table ends the opening.
bool CWorkspace::LoadSourcesFromFrom(const QStringList& names)
{
    ClearDataSources();
    try {
        for (const QString& name : names)
            AddDataSource(name, Database->TableDefs(name));
        return true;
    } catch (const kb::Error& e) {
        ClearDataSources();
        MsgBox(e.Description(), kb::vbCritical);
        return false;
    }
}

void CWorkspace::RefreshDataSources()
{
    QStringList names;
    for (const auto& source : DataSources)
        names << source->Name;
    ClearDataSources();
    for (const QString& name : std::as_const(names))
        AddDataSource(name, Database->TableDefs(name));
}

QString CWorkspace::ExpandStar()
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

bool CWorkspace::IsTemplateTable(const QString& name) const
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

bool CWorkspace::HasUserTable(const QString& name) const
{
    for (const jet::TableDefPtr& table : Database->TableDefs())
        if (!(table->Attributes() & jet::dbSystemObject) && table->Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString CWorkspace::EnhancedMembersMissing(const QString& query, const kb::Error& error) const
{
    const QString table = QStringLiteral("EnhancedMembers");
    // 3078: the engine found no input table or query of the name it quotes.
    if (error.Number() != 3078 || !error.Description().contains(u'\'' + table + u'\'', Qt::CaseInsensitive)
        || (Database && HasUserTable(table)))
        return {};
    const QString missing
        = QStringLiteral("The query '%1' reads the table '%2', which has not been built yet.\n")
              .arg(query, table);
    // The command is on the File menu only when Keelbook started Tabulo.
    return missing
        + (launch_.MainProgramMode()
                ? QStringLiteral("Use File > Rebuild 'EnhancedMembers' and try again.")
                : QStringLiteral(
                    "Start Tabulo from Keelbook (Reports > Tabulo), use File > Rebuild 'EnhancedMembers' "
                    "and try again."));
}

// The old table goes only with a run that succeeds.
void CWorkspace::RunReplacing(jet::QueryDef& query, const QString& table, bool deleteFirst)
{
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    workspace.BeginTrans();
    try {
        if (deleteFirst)
            Database->TableDefs().Delete(table);
        query.Execute(jet::dbFailOnError);
        workspace.CommitTrans();
    } catch (...) {
        workspace.Rollback();
        Database->TableDefs().Refresh();
        throw;
    }
}

// Replacing deletes the old table and makes the new one in one
// transaction, so a failing run keeps the old table; a table of Keelbook
// itself is never replaced.
bool CWorkspace::RunMakeTable(const QString& sql, const QString& target, bool replace)
{
    if (TempQueryDef)
        kb::skipErrors([&] { TempQueryDef->Close(); });
    TempQueryDef.reset();
    try {
        const bool exists = HasUserTable(target);
        if (exists && replace && IsTemplateTable(target))
            throw kb::Error(
                3211, QStringLiteral("'%1' is a table of Keelbook and is never replaced.").arg(target));
        TempQueryDef = Database->CreateQueryDef(QString(), sql);
        if (!exists) {
            TempQueryDef->Execute(jet::dbFailOnError);
        } else if (replace) {
            RunReplacing(*TempQueryDef, target, true);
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
