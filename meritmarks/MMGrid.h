#pragma once

#include <QDialog>

namespace kb {

// Merit Mark Recommendations. Shown modally from the main window; may raise gDBchanged.
class MMGrid : public QDialog {
    Q_OBJECT
public:
    explicit MMGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
