#include "meritmarks/MMprint.h"

namespace kb {

MMprint::MMprint(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMprint"));
    setWindowTitle(QStringLiteral("Print Merit Mark Submittal"));
}

} // namespace kb
