// The saved-query commands: Delete Query, Export Query and Import Query
// with the query file (".tbq", the query's text in Windows-1252), and New
// Query up to the query designer.
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/app/QueryInfoDlg.h"
#include "tabulo/app/SelectDataSourcesDlg.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/query/SaveAsDlg.h"
#include "tabulo/querytext/QueryKind.h"
#include "tabulo/querytext/QuerySql.h"
#include "tabulo/querytext/SavedQueryStore.h"

#include <QApplication>
#include <QFileInfo>

namespace tabulo {

using kb::MsgBox;

namespace {

const QString kQueryFilter = QStringLiteral("Tabulo Query Files{*.tbq}|*.tbq");

} // namespace

bool CWorkspaceWnd::ChooseSavedQuery(QString& text, bool* makesTable)
{
    if (!EnsureDatabaseOpen())
        return false;
    CSelectQueryDlg select(*this, window());
    return select.Run() == QDialog::Accepted && ReadSavedQuery(SourceQueryName, text, makesTable);
}

void CWorkspaceWnd::OnDeleteQuery()
{
    if (!EnsureDatabaseOpen())
        return;
    CSelectQueryDlg select(*this, window());
    while (select.Run() == QDialog::Accepted) {
        QString text;
        if (!ReadSavedQuery(SourceQueryName, text))
            return;
        CQueryInfoDlg info(*this, text, window());
        kb::showModal(&info);
        if (info.result() != IDDELETEQUERY)
            continue;
        try {
            Database->QueryDefs().Delete(SourceQueryName);
            MsgBox(SourceQueryName + QStringLiteral(" has been deleted."), kb::vbInformation);
        } catch (const kb::Error& e) {
            MsgBox(e.Description(), kb::vbCritical);
        }
    }
}

// The file is written whole under a temporary name and then takes the
// chosen one, so a failed write leaves no half file. CURE exports start in
// the database's folder: there are no client drives to keep to. A query's
// name may hold what no file name may ("Dues>100").
void CWorkspaceWnd::OnExportQuery()
{
    QString text;
    if (!ChooseSavedQuery(text))
        return;
    kb::FileDialog dialog;
    dialog.DialogTitle = QStringLiteral("Export Query - Specify external file.");
    dialog.Filter = kQueryFilter;
    dialog.FileName = kb::FileDialog::safeName(SourceQueryName) + QStringLiteral(".tbq");
    dialog.InitDir = DatabaseFolder;
    dialog.Flags = kb::cdlOFNHideReadOnly | kb::cdlOFNOverwritePrompt | kb::cdlOFNNoChangeDir;
    if (!dialog.ShowSave())
        return;
    QString path = dialog.FileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tbq");
    kb::WholeFile file(path, kb::OwnerOnly, QStringLiteral("OnExportQuery"));
    try {
        file.create();
    } catch (const kb::Error&) {
        MsgBox(QStringLiteral("Unable to create:\n") + path, kb::vbCritical);
        return;
    }
    try {
        file.put(QueryFileBytes(text));
        file.commit();
    } catch (const kb::Error&) {
        file.discard();
        MsgBox(QStringLiteral("Write error creating ") + path, kb::vbCritical);
        return;
    }
    QApplication::beep();
    MsgBox(QStringLiteral("Created ") + path, kb::vbInformation);
}

void CWorkspaceWnd::OnImportQuery()
{
    if (!EnsureDatabaseOpen())
        return;
    kb::FileDialog dialog;
    dialog.DialogTitle = QStringLiteral("Import Query - Identify external file.");
    dialog.Filter = kQueryFilter;
    dialog.Flags = kb::cdlOFNHideReadOnly | kb::cdlOFNNoChangeDir;
    if (!dialog.ShowOpen())
        return;
    QFile file(dialog.FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Unable to open:\n") + dialog.FileName, kb::vbCritical);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        MsgBox(QStringLiteral("Error reading ") + dialog.FileName, kb::vbCritical);
        return;
    }
    file.close();
    const QString title = QFileInfo(dialog.FileName).completeBaseName();
    const QString text = QueryFileText(bytes);
    // Told before a name is asked, which may be one to overlay.
    if (const QString kind = QueryKindNotTaken(text); !kind.isEmpty()) {
        MsgBox(QueryNotImported(title, kind), kb::vbCritical);
        return;
    }
    CSaveAsDlg name(SaveQuery, *this, title, window());
    name.MakesTable = MakeTableTarget(text);
    kb::showModal(&name);
    if (name.result() != QDialog::Accepted)
        return;
    if (!SaveQueryDef(text, name.Name(), name.Overlaid()))
        return;
    QString message = title + QStringLiteral(" successfully imported");
    if (name.Name() != title)
        message += QStringLiteral(" as ") + name.Name();
    MsgBox(message, kb::vbInformation);
}

void CWorkspaceWnd::OnNewQuery()
{
    MakeTableQuery = false;
    MakeTableName.clear();
    DeleteCurrentReport();
    if (!EnsureDatabaseOpen())
        return;
    DataSources.clear();
    CSelectDataSourcesDlg sources(*this, app_.MainProgramMode(), window());
    if (sources.Run() != QDialog::Accepted) {
        if (!app_.DatabasePathGiven)
            CloseDatabase();
        return;
    }
    QStringList tables = sources.Chosen();
    if (app_.MainProgramMode() && MemberTablesPresent && tables.value(0) == QLatin1String("Members")) {
        if (!OpenJoinRecordset())
            return;
        if (!RebuildEnhancedMembers()) {
            MsgBox(QStringLiteral("Unable to convert Members table"), kb::vbCritical);
            return;
        }
        tables[0] = SourceTableName;
    }
    for (const QString& table : std::as_const(tables))
        AddDataSource(table, Database->TableDefs(table));
    OpenQueryDesigner();
    DataSources.clear();
}

} // namespace tabulo
