#pragma once

#include <QDialog>

namespace kb {

// User Fields. Shown modally from the main window; may raise gDBchanged.
class UserGrid : public QDialog {
    Q_OBJECT
public:
    explicit UserGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
