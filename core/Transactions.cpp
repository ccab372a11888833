// One transaction around a piece of work (see Transactions.h).
#include "core/Transactions.h"

#include "platform/Error.h"
#include "platform/jet/Dao.h"

namespace kb {

void InOneTransaction(const std::function<void()>& work)
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    try {
        work();
        ws.CommitTrans();
    } catch (...) {
        skipErrors([&] { ws.Rollback(); });
        throw;
    }
}

} // namespace kb
