// The workspace window's command table: the menus with their accelerators
// and prompts, when each command is enabled or checked, and which handler
// runs it.
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/app/AboutDlg.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/ShortcutKeysDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/report/CReport.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QWhatsThis>

namespace tabulo {

namespace {

// When a command is enabled.
enum Rule { Always, NoReport, Report, ReportSaved, UndoKept, CheckpointOn };

struct CommandInfo {
    int id;
    const char* menu; // "File/&New " and so on; "" for none
    const char* text;
    const char* key;
    Rule rule;
    const char* prompt;
    // The handler; none for the commands that OnCommand runs itself and
    // for the two that do nothing (Export and Import Report).
    void (CWorkspaceWnd::*handler)() = nullptr;
};

const CommandInfo kCommands[] = {
    {ID_FILE_NEW_QUERY, "&File/&New ", "&Query", "", NoReport, "Design a new query.",
        &CWorkspaceWnd::OnNewQuery},
    {ID_FILE_NEW_REPORT, "&File/&New ", "&Report", "", NoReport, "Design a new report.",
        &CWorkspaceWnd::OnNewReport},
    {ID_FILE_OPEN_QUERY, "&File/&Open", "&Query\tCtrl+Q", "Ctrl+Q", NoReport, "Open an existing query",
        &CWorkspaceWnd::OnOpenQuery},
    {ID_FILE_OPEN_REPORT, "&File/&Open", "&Report\tCtrl+R", "Ctrl+R", NoReport, "Open an existing report",
        &CWorkspaceWnd::OnOpenReport},
    {ID_FILE_CLOSE_REPORT, "&File", "&Close Report", "", Report, "Close the report in the design window",
        &CWorkspaceWnd::OnCloseReport},
    {ID_FILE_CHANGE_SOURCE, "&File", "C&hange Report Data Source", "", Report,
        "Change a reports data source query", &CWorkspaceWnd::OnChangeReportSource},
    {ID_FILE_SAVE, "&File", "&Save", "", Report, "Save the report in the design window",
        &CWorkspaceWnd::OnSaveReport},
    {ID_FILE_SAVE_AS, "&File", "Save &as", "", ReportSaved,
        "Save the report in the design window as a new name", &CWorkspaceWnd::OnSaveReportAs},
    {ID_FILE_DELETE_QUERY, "&File", "&Delete Query", "", NoReport, "Delete a query",
        &CWorkspaceWnd::OnDeleteQuery},
    {ID_FILE_EXPORT_QUERY, "&File/&Export", "&Query", "", NoReport, "Export a saved query",
        &CWorkspaceWnd::OnExportQuery},
    {ID_FILE_EXPORT_REPORT, "&File/&Export", "&Report", "", NoReport, "Export a saved report"},
    {ID_FILE_IMPORT_QUERY, "&File/&Import", "&Query", "", NoReport, "Import a query from an external file",
        &CWorkspaceWnd::OnImportQuery},
    {ID_FILE_IMPORT_REPORT, "&File/&Import", "&Report", "", NoReport,
        "Import a report from an external file"},
    {ID_FILE_PRINT_SETUP, "&File/&Print", "&Setup\tCtrl+U", "Ctrl+U", Always,
        "Select the printer, paper, orientation", &CWorkspaceWnd::OnPrintSetup},
    {ID_FILE_PRINT_PREVIEW, "&File/&Print", "&Preview\tCtrl+P", "Ctrl+P", Report,
        "Preview the report in the design window", &CWorkspaceWnd::OnPrintPreview},
    {ID_FILE_UPDATE_MEMBERS, "&File", "&Update 'Members'", "", NoReport, "", &CWorkspaceWnd::OnUpdateMembers},
    {ID_FILE_REBUILD_ENHANCED, "&File", "&Rebuild 'EnhancedMembers'", "", NoReport, "",
        &CWorkspaceWnd::OnRebuildEnhancedMembers},
    {ID_APP_EXIT, "&File", "E&xit", "", Always, "", &CWorkspaceWnd::OnExit},
    {ID_VIEW_STATUS_BAR, "&View", "Status &Bar", "", Always, ""},
    {ID_VIEW_RULER_SIXTEENTHS, "&View", "Rulers &Inches Sixteenths", "", Always,
        "Set the design view rulers to inches"},
    {ID_VIEW_RULER_TENTHS, "&View", "Rulers Inches &Tenths", "", Always, ""},
    {ID_VIEW_RULER_CM, "&View", "Rulers &Centimeters", "", Always, "Set the design view rulers to metric"},
    {ID_EDIT_UNDO, "&Edit", "&Undo\tCtrl+Z", "Ctrl+Z", UndoKept, "Undo last design change",
        &CWorkspaceWnd::OnUndo},
    {ID_EDIT_CHECKPOINT, "&Edit", "&Checkpoint\tCtrl+S", "Ctrl+S", UndoKept,
        "Set current report status as restore checkpoint status", &CWorkspaceWnd::OnCheckpoint},
    {ID_EDIT_RESTORE, "&Edit", "&Restore Checkpoint\tCtrl+Y", "Ctrl+Y", CheckpointOn,
        "Set report status to last checkpoint", &CWorkspaceWnd::OnRestoreCheckpoint},
    {ID_TOOLS_FONT_DIAGNOSTIC, "&Tools", "&Font Diagnostic", "", Always, "Toggle the font diagnostic"},
    {ID_HELP_FINDER, "&Help", "&Help Topics", "", Always, ""},
    {ID_CONTEXT_HELP, "&Help", "Context Help", "", Always, ""},
    {ID_HELP_SHORTCUTS, "&Help", "Shortcut Help", "", Always, "Lists the function of special key strokes.",
        &CWorkspaceWnd::OnShortcutHelp},
    {ID_APP_ABOUT, "&Help", "&About Tabulo...", "", Always, "", &CWorkspaceWnd::OnAbout},
};

const CommandInfo* commandInfo(int command)
{
    for (const CommandInfo& info : kCommands)
        if (info.id == command)
            return &info;
    return nullptr;
}

bool isMemberCommand(int id)
{
    return id == ID_FILE_UPDATE_MEMBERS || id == ID_FILE_REBUILD_ENHANCED;
}

} // namespace

// The File menu ends: ..., Print, separator, [Update 'Members', Rebuild
// 'EnhancedMembers', separator in main-program mode], Exit.
void CWorkspaceWnd::BuildMenus(QMenuBar* bar)
{
    QHash<QString, QMenu*> menus;
    const auto menuOf = [&](const QString& path) {
        QMenu*& menu = menus[path];
        if (!menu) {
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            menu = slash < 0 ? bar->addMenu(path)
                             : menus.value(path.left(slash))->addMenu(path.mid(slash + 1));
            connect(menu, &QMenu::aboutToShow, this, &CWorkspaceWnd::UpdateCommandUI);
        }
        return menu;
    };
    for (const char* top : {"&File", "&Edit", "&View", "&Tools", "&Help"})
        menuOf(QString::fromLatin1(top));
    for (const CommandInfo& info : kCommands) {
        if (isMemberCommand(info.id) && !app_.MainProgramMode())
            continue;
        QMenu* menu = menuOf(QString::fromLatin1(info.menu));
        if (info.id == ID_FILE_DELETE_QUERY || info.id == ID_FILE_UPDATE_MEMBERS || (info.id == ID_APP_EXIT))
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromLatin1(info.text).section(u'\t', 0, 0));
        action->setObjectName(QStringLiteral("ID_%1").arg(info.id));
        action->setData(info.id);
        if (*info.key) {
            action->setShortcut(QKeySequence(QString::fromLatin1(info.key)));
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        action->setStatusTip(QString::fromLatin1(info.prompt));
        action->setCheckable(info.id == ID_VIEW_STATUS_BAR || info.id == ID_VIEW_RULER_SIXTEENTHS
            || info.id == ID_VIEW_RULER_TENTHS || info.id == ID_VIEW_RULER_CM
            || info.id == ID_TOOLS_FONT_DIAGNOSTIC);
        connect(action, &QAction::triggered, this, [this, id = info.id] { OnCommand(id); });
        actions_.push_back(action);
    }
    UpdateCommandUI();
}

QAction* CWorkspaceWnd::Action(int command) const
{
    for (QAction* action : actions_)
        if (action->data().toInt() == command)
            return action;
    return nullptr;
}

bool CWorkspaceWnd::IsCommandEnabled(int command) const
{
    const CommandInfo* info = commandInfo(command);
    if (!info)
        return false;
    switch (info->rule) {
    case Always:
        return true;
    case NoReport:
        return !ReportOpen;
    case Report:
        return ReportOpen;
    case ReportSaved:
        return ReportOpen && !ReportFileName.isEmpty();
    case UndoKept:
        return ReportOpen && !UndoList.empty();
    case CheckpointOn:
        return ReportOpen && !UndoList.empty() && Checkpoint;
    }
    return false;
}

bool CWorkspaceWnd::IsCommandChecked(int command) const
{
    switch (command) {
    case ID_VIEW_STATUS_BAR: {
        auto* frame = qobject_cast<QMainWindow*>(parentWidget());
        return frame && !frame->statusBar()->isHidden();
    }
    case ID_VIEW_RULER_SIXTEENTHS:
        return RulerUnit == RulerSixteenths;
    case ID_VIEW_RULER_TENTHS:
        return RulerUnit == RulerTenths;
    case ID_VIEW_RULER_CM:
        return RulerUnit == RulerCentimetres;
    case ID_TOOLS_FONT_DIAGNOSTIC:
        return FontDiagnostic;
    default:
        return false;
    }
}

QString CWorkspaceWnd::CommandPrompt(int command) const
{
    const CommandInfo* info = commandInfo(command);
    return info ? QString::fromLatin1(info->prompt) : QString();
}

void CWorkspaceWnd::UpdateCommandUI()
{
    for (QAction* action : actions_) {
        const int id = action->data().toInt();
        action->setEnabled(IsCommandEnabled(id));
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(id));
    }
}

// A command that the enabling rules refuse does nothing, as a greyed item.
void CWorkspaceWnd::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return;
    try {
        const CommandInfo* info = commandInfo(command);
        if (info && info->handler) {
            (this->*info->handler)();
        } else {
            switch (command) {
            case ID_VIEW_STATUS_BAR: {
                auto* frame = qobject_cast<QMainWindow*>(parentWidget());
                frame->statusBar()->setVisible(frame->statusBar()->isHidden());
                break;
            }
            case ID_VIEW_RULER_SIXTEENTHS:
                RulerUnit = RulerSixteenths;
                InvalidateRulers();
                break;
            case ID_VIEW_RULER_TENTHS:
                RulerUnit = RulerTenths;
                InvalidateRulers();
                break;
            case ID_VIEW_RULER_CM:
                RulerUnit = RulerCentimetres;
                InvalidateRulers();
                break;
            case ID_TOOLS_FONT_DIAGNOSTIC:
                FontDiagnostic = !FontDiagnostic;
                break;
            case ID_HELP_FINDER:
                app_.WinHelp(0, HELP_FINDER);
                break;
            case ID_CONTEXT_HELP:
                QWhatsThis::enterWhatsThisMode();
                break;
            default:
                break;
            }
        }
    } catch (const std::exception& e) {
        // No error of a command ends the program.
        kb::MsgBox(EngineText(e), kb::vbCritical);
    }
    UpdateCommandUI();
}

void CWorkspaceWnd::OnExit()
{
    QWidget* frame = parentWidget();
    if (frame && (!ReportOpen || CloseReport()))
        QMetaObject::invokeMethod(
            frame, [frame] { frame->close(); }, Qt::QueuedConnection);
}

void CWorkspaceWnd::OnShortcutHelp()
{
    auto* keys = new CShortcutKeysDlg;
    keys->setAttribute(Qt::WA_DeleteOnClose);
    keys->show();
}

void CWorkspaceWnd::OnAbout()
{
    CAboutDlg about(window());
    kb::showModal(&about);
}

void CWorkspaceWnd::OnOpenReport()
{
    OpenReport();
}

} // namespace tabulo
