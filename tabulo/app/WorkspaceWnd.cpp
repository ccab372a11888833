// The workspace window's database connection: opening on demand, closing,
// storing a query, running a query text, the data source list, the
// relation look-ups and the title (see WorkspaceWnd.h).
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/Installation.h"
#include "platform/print/PrintFonts.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/ProgressDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/designer/DesignerPane.h"
#include "tabulo/report/CReport.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace tabulo {

using kb::MsgBox;

namespace {

QString connectString()
{
    return QStringLiteral(";PWD=") + kb::installSetting(QStringLiteral("DatabasePassword"));
}

// The part after the last "/" when that is not the first character.
QString afterLastSlash(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.mid(slash + 1) : path;
}

} // namespace

CWorkspaceWnd::CWorkspaceWnd(CTabuloApp& app, QWidget* parent)
    : QWidget(parent)
    , app_(app)
{
    setObjectName(QStringLiteral("CWorkspaceWnd"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
}

CWorkspaceWnd::~CWorkspaceWnd()
{
    CloseAll();
}

QString CWorkspaceWnd::EngineText(const std::exception& error)
{
    if (const auto* e = dynamic_cast<const kb::Error*>(&error))
        return e->Description();
    return QString::fromLocal8Bit(error.what());
}

bool CWorkspaceWnd::EnsureDatabaseOpen()
{
    if (Database)
        return true;
    if (app_.DatabasePath.isEmpty() && !PickDatabaseFile())
        return false;
    try {
        Database = jet::OpenDatabase(app_.DatabasePath, false, false, connectString());
        const QString name = Database->Name();
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            DatabaseFolder = name.left(slash + 1);
        return true;
    } catch (const kb::Error& e) {
        Database.reset();
        QString message = QStringLiteral("Open for database '") + app_.DatabasePath + QStringLiteral("' failed");
        if (!e.Description().isEmpty())
            message += QStringLiteral(", Reason:\n") + e.Description();
        MsgBox(message, kb::vbCritical);
        return false;
    }
}

bool CWorkspaceWnd::PickDatabaseFile()
{
    kb::FileDialog dialog;
    dialog.DialogTitle = QStringLiteral("Open Tabulo Database");
    dialog.Filter = QStringLiteral("MDB Files {*.mdb}|*.mdb");
    dialog.InitDir = QDir::currentPath();
    dialog.Flags = kb::cdlOFNFileMustExist | kb::cdlOFNHideReadOnly;
    if (!dialog.ShowOpen())
        return false;
    app_.DatabasePath = dialog.FileName;
    UpdateTitle();
    return true;
}

void CWorkspaceWnd::CloseDatabase()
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
    app_.DatabasePath.clear();
}

bool CWorkspaceWnd::ReopenDatabase(const QString& done)
{
    Database->Close();
    try {
        Database = jet::OpenDatabase(app_.DatabasePath, false, false, connectString());
        return true;
    } catch (const kb::Error& e) {
        const QString path = app_.DatabasePath;
        CloseDatabase();
        app_.DatabasePath = path;
        MsgBox(done + QStringLiteral("\nThe database could not be opened again:\n") + e.Description(), kb::vbCritical);
        return false;
    }
}

void CWorkspaceWnd::CloseAll()
{
    if (Database) {
        const QString path = app_.DatabasePath;
        CloseDatabase();
        app_.DatabasePath = path;
    }
}

// The database is opened again at once, so every collection read after
// sees the new query.
bool CWorkspaceWnd::SaveQueryDef(const QString& sql, const QString& name, const QString& replacing)
{
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    try {
        workspace.BeginTrans();
        try {
            if (!replacing.isEmpty())
                Database->QueryDefs().Delete(replacing);
            Database->CreateQueryDef(name, sql);
            workspace.CommitTrans();
        } catch (...) {
            workspace.Rollback();
            throw;
        }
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

jet::RecordsetPtr CWorkspaceWnd::OpenSqlRecordset(const QString& sql, jet::RecordsetPtr previous)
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

void CWorkspaceWnd::UpdateTitle()
{
    QString title = app_.DatabasePath.isEmpty() ? QStringLiteral("Tabulo")
                                                : QStringLiteral("Tabulo ") + afterLastSlash(app_.DatabasePath);
    if (!ReportFileName.isEmpty()) {
        title += QStringLiteral(" - Report: ") + afterLastSlash(ReportFileName);
        if (title.size() >= 4 && title.at(title.size() - 4) == QLatin1Char('.'))
            title.chop(4);
    }
    if (CurrentReport && !CurrentReport->DataSourceName.isEmpty())
        title += QStringLiteral(" - Source: ") + CurrentReport->DataSourceName;
    if (auto* frame = qobject_cast<QWidget*>(parent()))
        frame->setWindowTitle(title);
}

void CWorkspaceWnd::AddDataSource(const QString& name, const jet::TableDefPtr& tableDef)
{
    DataSources.push_back(std::make_unique<DataSourceEntry>(name, true, tableDef));
}

DataSourceEntry* CWorkspaceWnd::FindDataSource(const QString& name) const
{
    for (const auto& entry : DataSources)
        if (entry->Name == name)
            return entry.get();
    return nullptr;
}

DataSourceEntry* CWorkspaceWnd::GetDataSource(int index) const
{
    return index >= 0 && index < GetDataSourceCount() ? DataSources[size_t(index)].get() : nullptr;
}

void CWorkspaceWnd::ForEachRelation(const std::function<void(const jet::Relation&)>& visit) const
{
    if (!Database)
        return;
    for (const jet::RelationPtr& relation : Database->Relations())
        visit(*relation);
}

std::optional<QStringList> CWorkspaceWnd::GetRelatedTables(const QString& table) const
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

bool CWorkspaceWnd::HasRelation(const QString& table, const QString& foreignTable) const
{
    bool found = false;
    ForEachRelation([&](const jet::Relation& r) {
        found = found || (r.Table() == table && r.ForeignTable() == foreignTable);
    });
    return found;
}

bool CWorkspaceWnd::IsRelatedEitherWay(const QString& a, const QString& b) const
{
    return HasRelation(a, b) || HasRelation(b, a);
}

bool CWorkspaceWnd::GetRelationFields(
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

bool CWorkspaceWnd::HasRelations() const
{
    return Database && Database->Relations().Count() > 0;
}

void CWorkspaceWnd::DeleteCurrentReport()
{
    CurrentReport.reset();
}

int IsFontInstalled(QWidget*, const QString& faceName)
{
    QString face = faceName;
    if (!QFontDatabase::hasFamily(face))
        face = kb::resolveFontFamily(faceName);
    if (!QFontDatabase::hasFamily(face))
        return 0;
    return QFontDatabase::writingSystems(face).contains(QFontDatabase::Symbol) ? 2 : 0;
}

} // namespace tabulo
