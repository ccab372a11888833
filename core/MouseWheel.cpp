// Keelbook's wheel hook on its own setting (see MouseWheel.h).
#include "core/MouseWheel.h"

#include "core/DBcommon.h"

namespace kb {

void HookWheel(QWidget* form)
{
    HookWheel(form, gMouseWheel);
}

void UnhookWheel(QWidget* form)
{
    UnhookWheel(form, gMouseWheel);
}

} // namespace kb
