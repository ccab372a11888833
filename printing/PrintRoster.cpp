#include "printing/PrintRoster.h"

namespace kb {

PrintRoster::PrintRoster(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintRoster"));
    setWindowTitle(QStringLiteral("Improved Down & Dirty Roster Printer."));
}

} // namespace kb
