#pragma once

// The scratch field that TouchMembersTable adds to Members and removes
// again; a program stopped between the two left it behind in older files.

#include "platform/jet/Dao.h"

#include <QString>

namespace kb {

inline const QString ScratchField = QStringLiteral("Temp");

// Drops a scratch field left on Members; true when there was one.
bool DropScratchField(jet::Database& db);

} // namespace kb
