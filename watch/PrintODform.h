#pragma once

#include <QDialog>

namespace kb {

// Preview and print of the officer-listing form. gFormResult chooses the
// watch: "1" the current watch, "2" the next.
class PrintODform : public QDialog {
    Q_OBJECT
public:
    explicit PrintODform(QWidget* parent = nullptr);
};

} // namespace kb
