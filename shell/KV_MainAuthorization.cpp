#include "shell/KV_Main.h"

namespace kb {

void KV_Main::mnuSettingsPW_Click() { }

} // namespace kb
