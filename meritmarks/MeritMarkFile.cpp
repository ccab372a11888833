#include "meritmarks/MeritMarkFile.h"

#include "core/DBcommon.h"

namespace kb {

void MakeMMfile(bool, const QString&, bool)
{
    CloseDBObjects();
}

} // namespace kb
