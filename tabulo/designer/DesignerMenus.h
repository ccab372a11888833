#pragma once

// Running the designer's context menus at the pointer, in one place so that
// tests can choose an item in place of a user.

#include <QPoint>
#include <functional>

class QAction;
class QMenu;

namespace tabulo {

// When set, chooses the item in place of the user (tests); else the menu
// runs at the point.
inline std::function<QAction*(QMenu&, QPoint)> MenuChooser;

QAction* RunMenu(QMenu& menu, QPoint screen);

} // namespace tabulo
