#include "organization/JobGrid.h"

namespace kb {

JobGrid::JobGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("JobGrid"));
    setWindowTitle(QStringLiteral("Organization"));
}

void JobGrid::MouseWheel(long)
{
}

} // namespace kb
