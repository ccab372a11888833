#pragma once

#include <QDialog>

namespace kb {

// Grades. Shown modally from the main window; may raise gDBchanged.
class GradeGrid : public QDialog {
    Q_OBJECT
public:
    explicit GradeGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
