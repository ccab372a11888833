#pragma once

#include <QDialog>

namespace kb {

// Review and submission of the recommendations to headquarters. Shown
// modally from the worksheet's "R / S" button, which refills itself when it
// returns.
class MMSubmit : public QDialog {
    Q_OBJECT
public:
    explicit MMSubmit(QWidget* parent = nullptr);
};

} // namespace kb
