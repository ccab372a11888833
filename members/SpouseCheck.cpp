#include "members/SpouseCheck.h"

namespace kb {

void SpouseCrossCheck()
{
}

} // namespace kb
