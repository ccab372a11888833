#pragma once

// Tabulo's main window: the workspace window as its client area, the
// status bar, the title, and the menus of the workspace's command table.

#include <QMainWindow>

class QLabel;

namespace tabulo {

class CTabuloApp;
class CWorkspaceWnd;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CTabuloApp& app);

    CWorkspaceWnd* Workspace() const { return workspace_; }
    // Status pane 1, the designer's text; a beep type other than 0 beeps.
    void SetStatusText(const QString& text, int beep = 0);
    void ClearStatusText(int beep = 0);
    QString StatusText() const;
    void SetReportModified(bool flag);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildStatusBar();
    CTabuloApp& app_;
    CWorkspaceWnd* workspace_;
    QLabel* pane1_ = nullptr;
};

} // namespace tabulo
