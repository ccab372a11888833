#pragma once

// Database helpers of the query builder and the CSV export: one transaction
// around a change, and closing the recordsets a window keeps.

#include "platform/Error.h"
#include "platform/jet/Dao.h"

#include <initializer_list>

namespace kb {

// Runs body in one transaction of the default workspace: all of its changes
// are kept, or none.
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

// Closes each recordset that is open, ignoring failures, and lets it go.
inline void closeRecordsets(std::initializer_list<jet::RecordsetPtr*> recordsets)
{
    for (jet::RecordsetPtr* rs : recordsets) {
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
        rs->reset();
    }
}

} // namespace kb
