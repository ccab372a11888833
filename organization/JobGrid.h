#pragma once

#include <QDialog>

namespace kb {

// Organization. Shown modally from the main window; may raise gDBchanged.
class JobGrid : public QDialog {
    Q_OBJECT
public:
    explicit JobGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
