#include "watch/OD_Currentwatch.h"

#include "core/DBcommon.h"

namespace kb {

OD_Currentwatch::OD_Currentwatch(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OD_Currentwatch"));
    setWindowTitle(QStringLiteral("Current Watch"));
    bool unprotected = false;
    OpenCurrentDB(unprotected);
}

} // namespace kb
