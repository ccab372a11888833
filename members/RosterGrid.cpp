#include "members/RosterGrid.h"

namespace kb {

RosterGrid::RosterGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RosterGrid"));
    setWindowTitle(QStringLiteral("Roster"));
}

void RosterGrid::MouseWheel(long)
{
}

} // namespace kb
