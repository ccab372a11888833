#pragma once

// Help topics of the add-in's help file (gHelpFile).

class QWidget;

namespace kbaddin {

// Shows topic `context` of gHelpFile, parented to `parent`.
void ShowHelpTopic(QWidget* parent, long context);

} // namespace kbaddin
