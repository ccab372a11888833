#pragma once

// ImportRoster: the import window of the downloaded roster, course modules
// and job codes (gRosterBytes, gModuleBytes, gJobCodeBytes), shown modally
// by the finished download. This body only tells what arrived; the import
// itself is built with the roster import.

#include <QDialog>

class QLabel;
class QPushButton;

namespace kb {

class ImportRoster : public QDialog {
    Q_OBJECT
public:
    explicit ImportRoster(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace kb
