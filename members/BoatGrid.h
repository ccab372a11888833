#pragma once

#include <QDialog>

namespace kb {

// Boats. Shown modally from the main window; may raise gDBchanged.
class BoatGrid : public QDialog {
    Q_OBJECT
public:
    explicit BoatGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
