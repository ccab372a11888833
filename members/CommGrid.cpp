#include "members/CommGrid.h"

namespace kb {

CommGrid::CommGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CommGrid"));
    setWindowTitle(QStringLiteral("Communications"));
}

void CommGrid::MouseWheel(long)
{
}

} // namespace kb
