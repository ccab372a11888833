#pragma once

namespace kb {

// Recomputes the filled user fields of every member on the open gDB.
void RefreshUserFields();

} // namespace kb
