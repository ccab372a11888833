#include "organization/Disband.h"

namespace kb {

Disband::Disband(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Disband"));
    setWindowTitle(QStringLiteral("Squadron data / disband"));
}

} // namespace kb
