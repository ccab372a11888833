#pragma once

#include <QDialog>

namespace kb {

// The K-604 form saved changes to its reports.
inline bool gK604Saved = false;

// The name-change and death report form. Shown modally from the main
// window's Forms menu; leaves gDB open for its opener and sets gK604Saved
// when it saved.
class K604 : public QDialog {
    Q_OBJECT
public:
    explicit K604(QWidget* parent = nullptr);
};

} // namespace kb
