#pragma once

#include <QDialog>

namespace kb {

// The organization CSV export. gFormResult tells who opened it: "M" the
// main window, "O" the organization grid.
class CSVorg : public QDialog {
    Q_OBJECT
public:
    explicit CSVorg(QWidget* parent = nullptr);
};

} // namespace kb
