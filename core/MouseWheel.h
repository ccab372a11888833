#pragma once

// Keelbook's grid forms scroll by the wheel as the program's Mouse setting
// (gMouseWheel) says; the scrolling itself is platform/ui's.

#include "platform/ui/MouseWheel.h"

class QWidget;

namespace kb {

// Hooks the form when gMouseWheel is on (unhooking any other first).
void HookWheel(QWidget* form);

// Unhooks the form when it is the hooked one.
void UnhookWheel(QWidget* form);

} // namespace kb
