// Spell check of the worksheet's service memos.
#include "meritmarks/MMGrid.h"

namespace kb {

bool MMGrid::IsWord()
{
    return false;
}

void MMGrid::mnuEditSpell_Click()
{
}

} // namespace kb
