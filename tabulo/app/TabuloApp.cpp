// Tabulo's application object (see TabuloApp.h).
#include "tabulo/app/TabuloApp.h"

#include "platform/Error.h"
#include "platform/help/HtmlHelp.h"
#include "platform/ui/MsgBox.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/shell/FileLookup.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/WorkspaceWnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace tabulo {

CTabuloApp& theApp()
{
    static CTabuloApp app;
    return app;
}

bool CTabuloApp::InitInstance(const QStringList& arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("Tabulo"));
    DatabasePath.clear();
    ParseCommandLine(arguments);
    CureTest(arguments);
    DatabasePathGiven = !DatabasePath.isEmpty();
    if (!DatabasePathGiven)
        DiscoverDatabase();
    frame_ = new CMainFrame(*this);
    frame_->showMaximized();
    return true;
}

void CTabuloApp::ExitInstance()
{
    delete frame_;
    frame_ = nullptr;
}

// The first argument that is not a switch names the database; the main
// program passes it as one argument, blanks and all.
void CTabuloApp::ParseCommandLine(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-'))) {
            DatabasePath = argument;
            return;
        }
    }
}

// A command line ending in " CURE" (case-sensitive) serves a remote
// application server: the database's lock file, left behind by a session
// that ended badly, is deleted, unless an open of the database holds it.
void CTabuloApp::CureTest(const QStringList& arguments)
{
    CureMode = arguments.join(QLatin1Char(' ')).endsWith(QLatin1String(" CURE"));
    if (CureMode && !DatabasePath.isEmpty())
        jet::DeleteUnusedLockFile(DatabasePath);
}

void CTabuloApp::DiscoverDatabase()
{
    const QStringList found = kb::FindFiles(QDir::currentPath(), QStringLiteral("*.MDB*"));
    if (found.size() == 1)
        DatabasePath = QDir::current().absoluteFilePath(found.first());
}

void CTabuloApp::WinHelp(long data, long command)
{
    if (command == HELP_CONTEXT && data == HelpMainFrame && frame_ && frame_->Workspace()->ReportOpen)
        data = HelpDesigner;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return;
    const QString helpFile = documents + QStringLiteral("/Keelbookv3/Tabulo.chm");
    const long viewerCommand = command == HELP_CONTEXT ? kb::HH_HELP_CONTEXT : kb::HH_DISPLAY_TOC;
    const long context = command == HELP_CONTEXT ? data : 0;
    if (kb::HtmlHelp(frame_, helpFile, viewerCommand, context) != 0)
        return;
    // A page that is there but that no browser shows: the user is told, as
    // Keelbook tells, with the page to open by hand.
    const QString page = kb::HelpPage(helpFile, viewerCommand, context);
    if (!page.isEmpty())
        kb::MsgBox(QStringLiteral("No web browser could be started.\nOpen this address in your browser:\n\n") + page,
            kb::vbExclamation, QStringLiteral("Cannot open browser"));
}

void ReportHandlerError()
{
    QString what;
    try {
        throw;
    } catch (const kb::Error& e) {
        what = QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    }
    kb::MsgBox(QStringLiteral("Tabulo could not finish the last command:\n") + what
            + QStringLiteral("\nYour reports and queries stay open."),
        kb::vbOKOnly | kb::vbExclamation, QStringLiteral("Tabulo"));
}

} // namespace tabulo
