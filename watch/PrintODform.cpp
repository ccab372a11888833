#include "watch/PrintODform.h"

namespace kb {

PrintODform::PrintODform(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintODform"));
    setWindowTitle(QStringLiteral("Print OD form"));
}

} // namespace kb
