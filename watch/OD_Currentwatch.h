#pragma once

#include <QDialog>

namespace kb {

// The current-watch officer editor. Shown modally from the main window's
// Forms menu; leaves gDB open for its opener and sets gODChanged when it
// queued changes in ODupload.
class OD_Currentwatch : public QDialog {
    Q_OBJECT
public:
    explicit OD_Currentwatch(QWidget* parent = nullptr);
};

} // namespace kb
