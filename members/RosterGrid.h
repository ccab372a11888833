#pragma once

#include <QDialog>

namespace kb {

// Roster. Shown modally from the main window; may raise gDBchanged.
class RosterGrid : public QDialog {
    Q_OBJECT
public:
    explicit RosterGrid(QWidget* parent = nullptr);

    // Scrolls the grid by a wheel rotation.
    void MouseWheel(long rotation);
};

} // namespace kb
