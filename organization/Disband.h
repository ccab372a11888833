#pragma once

#include <QDialog>

namespace kb {

// Marks squadrons of the district disbanded. Shown modally from the main
// window's Settings menu; the caller then runs the set-up again.
class Disband : public QDialog {
    Q_OBJECT
public:
    explicit Disband(QWidget* parent = nullptr);
};

} // namespace kb
