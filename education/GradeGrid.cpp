#include "education/GradeGrid.h"

namespace kb {

GradeGrid::GradeGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GradeGrid"));
    setWindowTitle(QStringLiteral("Grades"));
}

void GradeGrid::MouseWheel(long)
{
}

} // namespace kb
