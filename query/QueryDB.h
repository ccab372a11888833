#pragma once

#include <QDialog>

namespace kb {

// The query builder. Shown modally from the main window's Reports menu;
// the opener gives it nothing and relies on nothing afterwards.
class QueryDB : public QDialog {
    Q_OBJECT
public:
    explicit QueryDB(QWidget* parent = nullptr);
};

} // namespace kb
