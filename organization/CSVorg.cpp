#include "organization/CSVorg.h"

namespace kb {

CSVorg::CSVorg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CSVorg"));
    setWindowTitle(QStringLiteral("Make CSV File"));
}

} // namespace kb
