// The workspace window's database connection: opening on demand, choosing
// the file, closing at program end, and the title (see WorkspaceWnd.h).
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/ProgressDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/report/CReport.h"

#include <QDir>

namespace tabulo {

using kb::MsgBox;

namespace {

// The part after the last "/" when that is not the first character.
QString afterLastSlash(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path whose only slash comes first is returned whole: "/data/club.mdb" gives "club.mdb",
    // while "/club.mdb" and "club.mdb" come back unchanged.
    return slash > 0 ? path.mid(slash + 1) : path;
}

} // namespace

CWorkspaceWnd::CWorkspaceWnd(CTabuloApp& app, QWidget* parent)
    : CDesignerWorkspace(app, parent)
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
    // CloseAll writes app_.DatabasePath, so the application object must outlive this window.
    CloseAll();
}

void CWorkspaceWnd::ShowHelp(long context)
{
    theApp().WinHelp(context, HELP_CONTEXT);
}

// Returns true at once when a database is already open. With no path known it asks for a file, and
// a cancelled dialog gives false without a message; a failed open shows one.
bool CWorkspaceWnd::EnsureDatabaseOpen()
{
    if (Database)
        return true;
    if (app_.DatabasePath.isEmpty() && !PickDatabaseFile())
        return false;
    try {
        Database = jet::OpenDatabase(app_.DatabasePath, false, false, ConnectString());
        const QString name = Database->Name();
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        // The folder keeps its trailing slash, so "/data/club.mdb" gives "/data/". A name without
        // a slash leaves DatabaseFolder as it was.
        if (slash >= 0)
            DatabaseFolder = name.left(slash + 1);
        return true;
    } catch (const kb::Error& e) {
        // Name() can throw after Database is assigned. Without the reset, the test at the top
        // would take that connection as open on the next call.
        Database.reset();
        QString message = QStringLiteral("Open for database '") + app_.DatabasePath + QStringLiteral("' failed");
        if (!e.Description().isEmpty())
            message += QStringLiteral(", Reason:\n") + e.Description();
        MsgBox(message, kb::vbCritical);
        return false;
    }
}

// Only records the path and shows it in the title; opening is left to EnsureDatabaseOpen.
// Cancelling keeps the previous path.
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

void CWorkspaceWnd::CloseAll()
{
    if (Database) {
        const QString path = app_.DatabasePath;
        CloseDatabase();
        // The path is put back so that it is the same after closing as before, whatever
        // CloseDatabase does to it.
        app_.DatabasePath = path;
    }
}

void CWorkspaceWnd::UpdateTitle()
{
    QString title = app_.DatabasePath.isEmpty() ? QStringLiteral("Tabulo")
                                                : QStringLiteral("Tabulo ") + afterLastSlash(app_.DatabasePath);
    if (!ReportFileName.isEmpty()) {
        title += QStringLiteral(" - Report: ") + afterLastSlash(ReportFileName);
        // Drops a three-letter extension from the report name, as in "Dues.abc" to "Dues". The
        // size test guards at(), and the database name keeps its extension.
        if (title.size() >= 4 && title.at(title.size() - 4) == QLatin1Char('.'))
            title.chop(4);
    }
    // A report over a make-table query reads the table the query built but
    // is named by the query, as its file names it.
    if (CurrentReport && !CurrentReport->DataSourceName.isEmpty())
        title += QStringLiteral(" - Source: ")
            + (MakeTableQuery ? MakeTableName : CurrentReport->DataSourceName);
    if (auto* frame = qobject_cast<QWidget*>(parent()))
        frame->setWindowTitle(title);
}

} // namespace tabulo
