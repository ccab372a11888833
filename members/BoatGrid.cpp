#include "members/BoatGrid.h"

namespace kb {

BoatGrid::BoatGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BoatGrid"));
    setWindowTitle(QStringLiteral("Boats"));
}

void BoatGrid::MouseWheel(long)
{
}

} // namespace kb
