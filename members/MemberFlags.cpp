// The member forms' run state: sizing and marking the address-change flags.
#include "members/MemberFlags.h"

namespace kb {

void AddressFlags::Resize(long bound)
{
    for (std::vector<bool>* flags : {&home, &away, &homeStreet, &awayStreet})
        flags->assign(static_cast<size_t>(bound) + 1, false);
}

void AddressFlags::Mark(std::vector<bool>& flags, long memId)
{
    if (memId < 1)
        return;
    const size_t needed = static_cast<size_t>(memId) + 1;
    for (std::vector<bool>* all : {&home, &away, &homeStreet, &awayStreet}) {
        if (all->size() < needed)
            all->resize(needed, false);
    }
    flags[static_cast<size_t>(memId)] = true;
}

void AddressFlags::MarkAll(long memId)
{
    for (std::vector<bool>* flags : {&home, &away, &homeStreet, &awayStreet})
        Mark(*flags, memId);
}

} // namespace kb
