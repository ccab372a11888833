#include "hqexchange/ScriptHook.h"

namespace kb {

void ServerPing(KV_Main&)
{
}

} // namespace kb
