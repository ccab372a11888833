// How Tabulo was started (see LaunchFlags.h).
#include "tabulo/workspace/LaunchFlags.h"

namespace tabulo {

bool CLaunchFlags::HidesField(const QString& source, bool sourceIsQuery, const QString& field) const
{
    return MainProgramMode() && !sourceIsQuery && source == QLatin1String("EnhancedMembers")
        && (field == QLatin1String("PinNumber") || field == QLatin1String("PinQuest")
            || field == QLatin1String("PinAns"));
}

} // namespace tabulo
