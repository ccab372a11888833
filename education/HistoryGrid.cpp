#include "education/HistoryGrid.h"

namespace kb {

HistoryGrid::HistoryGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HistoryGrid"));
    setWindowTitle(QStringLiteral("History"));
}

void HistoryGrid::MouseWheel(long)
{
}

} // namespace kb
