#pragma once

// Tests on a recordset that programs of the system share.

#include "platform/jet/Dao.h"

namespace jet {

// True when the recordset has no rows: at BOF and at EOF at once. It only
// reads the two flags. A recordset variable that holds nothing is the
// runtime's error 91.
bool IsEmptyRS(const RecordsetPtr& rs);

} // namespace jet
