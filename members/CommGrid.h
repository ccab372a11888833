#pragma once

#include <QDialog>

namespace kb {

// Communications. Shown modally from the main window; may raise gDBchanged.
class CommGrid : public QDialog {
    Q_OBJECT
public:
    explicit CommGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
