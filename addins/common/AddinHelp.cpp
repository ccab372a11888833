// Context help of the add-ins through the platform's help viewer.
#include "addins/common/AddinHelp.h"

#include "addins/common/AddinGlobals.h"
#include "platform/help/HtmlHelp.h"

namespace kbaddin {

void ShowHelpTopic(QWidget* parent, long context)
{
    kb::HtmlHelp(parent, gHelpFile, kb::HH_HELP_CONTEXT, context);
}

} // namespace kbaddin
