#pragma once

#include <QDialog>

namespace kb {

// The next-watch officer editor. Shown modally from the main window's
// Forms menu; leaves gDB open for its opener and sets gODChanged when it
// queued changes in ODupload.
class OD_Nextwatch : public QDialog {
    Q_OBJECT
public:
    explicit OD_Nextwatch(QWidget* parent = nullptr);
};

} // namespace kb
