#include "userfields/UserFieldFills.h"

namespace kb {

void RefreshUserFields()
{
}

} // namespace kb
