#include "userfields/UserGrid.h"

namespace kb {

UserGrid::UserGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UserGrid"));
    setWindowTitle(QStringLiteral("User Fields"));
}

void UserGrid::MouseWheel(long)
{
}

} // namespace kb
