#pragma once

#include <QDialog>

namespace kb {

// Preview and print of the merit-mark report. Shown modally from the main
// window's Reports menu; it takes nothing from its opener.
class MMprint : public QDialog {
    Q_OBJECT
public:
    explicit MMprint(QWidget* parent = nullptr);
};

} // namespace kb
