#include "members/MemberFlags.h"

namespace kb {

void AddressFlags::Resize(long bound)
{
    for (std::vector<bool>* flags : {&home, &away, &homeStreet, &awayStreet})
        flags->assign(static_cast<size_t>(bound) + 1, false);
}

} // namespace kb
