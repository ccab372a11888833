#include "hqexchange/K604.h"

#include "core/DBcommon.h"

namespace kb {

K604::K604(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("K604"));
    setWindowTitle(QStringLiteral("KORV Form K 604"));
    bool unprotected = false;
    OpenCurrentDB(unprotected);
}

} // namespace kb
