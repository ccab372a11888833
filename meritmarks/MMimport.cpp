#include "meritmarks/MMimport.h"

namespace kb {

MMimport::MMimport(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMimport"));
    setWindowTitle(QStringLiteral("Import Merit Mark File"));
}

} // namespace kb
