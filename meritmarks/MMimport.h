#pragma once

#include <QDialog>

namespace kb {

// Import of a merit-mark file into the worksheet. Shown modally from the
// worksheet's File menu, which refills itself when it returns.
class MMimport : public QDialog {
    Q_OBJECT
public:
    explicit MMimport(QWidget* parent = nullptr);
};

} // namespace kb
