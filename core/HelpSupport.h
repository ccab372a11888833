#pragma once

#include "core/RoboHelp_CSH.h"

#include <memory>

class QWidget;

namespace kb {

// Made on the first help request and kept to the end of the program, so a
// help file that failed is not tried again in this run.
inline std::unique_ptr<RoboHelp_CSH> gHelp;

// Shows a topic of the program's help file by context number (the forms'
// F1 and the Help menu). Nothing is shown to the user when help fails.
void ShowHelpTopic(QWidget* window, long context);

} // namespace kb
