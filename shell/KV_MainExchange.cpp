#include "shell/KV_Main.h"

#include <QAction>

namespace kb {

void KV_Main::connectExchangeMenus()
{
}

} // namespace kb
