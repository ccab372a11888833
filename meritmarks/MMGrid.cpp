#include "meritmarks/MMGrid.h"

namespace kb {

MMGrid::MMGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMGrid"));
    setWindowTitle(QStringLiteral("Merit Mark Recommendations"));
}

void MMGrid::MouseWheel(long)
{
}

} // namespace kb
