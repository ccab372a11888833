#pragma once

#include <QDialog>

namespace kb {

// History. Shown modally from the main window; may raise gDBchanged.
class HistoryGrid : public QDialog {
    Q_OBJECT
public:
    explicit HistoryGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
