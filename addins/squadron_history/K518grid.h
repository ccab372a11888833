#pragma once

// The squadron report window: it loads the report when first shown, offers
// "Preview and Print", and when it closes saves the report, refreshes the
// backup, compacts the report database and ends the program.

#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;

namespace kbaddin {

class K518grid : public QMainWindow {
    Q_OBJECT
public:
    explicit K518grid(QWidget* parent = nullptr);
    ~K518grid() override;

    QAction* mnuPrintPreview = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuHelpHow = nullptr;
    QLabel* lblReport = nullptr;
    QPushButton* cmdPreview = nullptr;

    // Loads the officer list, the recognition lists and the report values.
    void LoadFormData(bool archive);
    void Form_Activate();
    void Form_Unload();
    void mnuPrintPreview_Click();
    void mnuFileClose_Click();
    void mnuHelpHow_Click();
    void PaintControls();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool loaded_ = false;
    bool unloaded_ = false;
};

// The report window while the program runs.
inline K518grid* gReportWindow = nullptr;

} // namespace kbaddin
