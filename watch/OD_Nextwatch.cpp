#include "watch/OD_Nextwatch.h"

#include "core/DBcommon.h"

namespace kb {

OD_Nextwatch::OD_Nextwatch(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OD_Nextwatch"));
    setWindowTitle(QStringLiteral("Next Watch"));
    bool unprotected = false;
    OpenCurrentDB(unprotected);
}

} // namespace kb
