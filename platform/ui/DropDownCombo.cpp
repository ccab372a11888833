#include "platform/ui/DropDownCombo.h"

namespace kb {

void DropDownCombo::showPopup()
{
    emit DropDown();
    QComboBox::showPopup();
}

} // namespace kb
