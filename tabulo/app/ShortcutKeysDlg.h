#pragma once

// The list of the designer's special key strokes, a window of its own that
// stays open beside Tabulo until the user closes it.

#include <QWidget>

namespace tabulo {

class CShortcutKeysDlg : public QWidget {
    Q_OBJECT
public:
    explicit CShortcutKeysDlg(QWidget* parent = nullptr);
};

} // namespace tabulo
