#include "meritmarks/MMSubmit.h"

namespace kb {

MMSubmit::MMSubmit(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMSubmit"));
    setWindowTitle(QStringLiteral("Merit Mark Submission"));
}

} // namespace kb
