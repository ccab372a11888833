#pragma once

// Database helper of the query builder and the CSV export: closing the
// recordsets a window keeps.

#include "platform/Error.h"
#include "platform/jet/Dao.h"

#include <initializer_list>

namespace kb {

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
