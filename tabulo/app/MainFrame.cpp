// Tabulo's main window (see MainFrame.h).
#include "tabulo/app/MainFrame.h"

#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/report/CReport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace tabulo {

CMainFrame::CMainFrame(CTabuloApp& app)
    : app_(app)
    , workspace_(new CWorkspaceWnd(app, this))
{
    setObjectName(QStringLiteral("CMainFrame"));
    setCentralWidget(workspace_);
    BuildStatusBar();
    workspace_->BuildMenus(menuBar());
    // F1: help on the current context, the frame's topic (or the
    // designer's while a report is open).
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, [this] { app_.WinHelp(HelpMainFrame, HELP_CONTEXT); });
    addAction(help);
    // Named as every later title names the database: by its file name.
    workspace_->UpdateTitle();
    ClearStatusText(1);
    resize(900, 650);
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->showMessage(QStringLiteral("Ready"));
    pane1_ = new QLabel(this);
    pane1_->setObjectName(QStringLiteral("pane1"));
    pane1_->setMinimumWidth(pane1_->fontMetrics().horizontalAdvance(QString(53, u'x')));
    bar->addPermanentWidget(pane1_);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* label = new QLabel(QString::fromLatin1(indicator), this);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        bar->addPermanentWidget(label);
    }
    // The idle prompt comes back when a menu prompt goes.
    connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& message) {
        if (message.isEmpty())
            bar->showMessage(QStringLiteral("Ready"));
    });
}

void CMainFrame::SetStatusText(const QString& text, int beep)
{
    pane1_->setText(text);
    if (beep != 0)
        QApplication::beep();
}

void CMainFrame::ClearStatusText(int beep)
{
    SetStatusText(QString(), beep);
}

QString CMainFrame::StatusText() const
{
    return pane1_->text();
}

void CMainFrame::SetReportModified(bool flag)
{
    if (workspace_->CurrentReport)
        workspace_->CurrentReport->Modified = flag;
}

// A modified open report is offered for saving; Cancel keeps Tabulo open.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (workspace_->ReportOpen && workspace_->CurrentReport && workspace_->CurrentReport->Modified
        && !workspace_->CloseReport()) {
        event->ignore();
        return;
    }
    workspace_->CloseAll();
    event->accept();
}

// Alt with an arrow key resizes the selected objects of the current area of
// an open report; otherwise it goes its normal way. Context help is taken
// here too.
bool CMainFrame::event(QEvent* event)
{
    // In context-help mode a click anywhere in the frame asks for its topic.
    if (event->type() == QEvent::QueryWhatsThis)
        return true;
    if (event->type() == QEvent::WhatsThis) {
        app_.WinHelp(HelpMainFrame, HELP_CONTEXT);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier && workspace_->HandleAltArrow(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::event(event);
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier && workspace_->HandleAltArrow(event->key(), event->modifiers()))
        return;
    QMainWindow::keyPressEvent(event);
}

} // namespace tabulo
