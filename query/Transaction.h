#pragma once

// One transaction of the default workspace around a change of the query
// builder or the CSV export: all of it is kept, or none.

#include "platform/Error.h"
#include "platform/jet/Dao.h"

namespace kb {

template<class F> void inTransaction(F&& body)
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    try {
        body();
    } catch (...) {
        skipErrors([&] { ws.Rollback(); });
        throw;
    }
    ws.CommitTrans();
}

} // namespace kb
