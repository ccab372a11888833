#include "query/ExportCSV.h"

namespace kb {

ExportCSV::ExportCSV(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportCSV"));
    setWindowTitle(QStringLiteral("Make comma delimited file for other applications."));
}

} // namespace kb
